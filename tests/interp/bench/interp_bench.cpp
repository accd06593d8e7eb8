// The executor's cost per line: a loop of 1,000,000 passes over an
// arithmetic and a string assignment, every line scanned and parsed each
// time it runs. Beside it, in the same run, the time to only scan the same
// lines, and the ratio of the two. Then the cost of a script call:
// 100,000 calls of a one-line function beside the same loop with the
// line inline; 1,000 calls of a declared library function beside a C loop
// that loads the library, finds the procedure, calls it and frees the
// library each time.
#include "interp/Builtins.h"
#include "interp/Module.h"
#include "interp/Scanner.h"
#include "interp/Loader.h"
#include "interp/Executor.h"
#include "tests/interp/InterpTestSupport.h"
#include <windows.h>
#include <cstdio>

namespace {

const int kPasses = 1000000;

const char kScript[] =
    "sub main()\n"
    "  dim n as long\n"
    "  dim s as string\n"
    "  for i = 1 to 1000000\n"
    "    n = n + i * 2 - 1\n"
    "    s = \"line \" + i + \": \" + n\n"
    "  next i\n"
    "end sub\n";

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

// Scans the lines in the order the executor runs them.
double ScanOnly(long* tokens) {
  const char* head[] = {"  dim n as long\n", "  dim s as string\n", "  for i = 1 to 1000000\n"};
  const char* body[] = {"    n = n + i * 2 - 1\n", "    s = \"line \" + i + \": \" + n\n", "  next i\n"};
  ExecContext scope;
  SourceLine lines[6];
  for (int i = 0; i < 3; ++i) {
    lines[i].text = head[i];
    lines[3 + i].text = body[i];
  }
  SetCurrentScope(&scope);
  ValueRef holder;
  long count = 0;
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  auto scan = [&](SourceLine* line) {
    scope.StartLine(line);
    while (ScanToken(holder)) ++count;
  };
  for (int i = 0; i < 3; ++i) scan(&lines[i]);
  for (int pass = 0; pass < kPasses; ++pass)
    for (int i = 3; i < 6; ++i) scan(&lines[i]);
  QueryPerformanceCounter(&end);
  SetCurrentScope(nullptr);
  *tokens = count;
  return Seconds(start, end);
}

const int kCalls = 100000;

const char kCallScript[] =
    "function addone(n as long) as long\n"
    "  addone = n + 1\n"
    "end function\n"
    "sub calls()\n"
    "  dim x as long\n"
    "  for i = 1 to 100000\n"
    "    x = addone(x)\n"
    "  next i\n"
    "  print x\n"
    "end sub\n"
    "sub inline()\n"
    "  dim x as long\n"
    "  for i = 1 to 100000\n"
    "    x = x + 1\n"
    "  next i\n"
    "  print x\n"
    "end sub\n";

// Runs the named sub of the call script; its time in seconds.
double RunSub(Module* module, const char* name) {
  ScriptFunction* f = FindFunction(module, name, false);
  if (!f) return 0;
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  RunFunction(f, &module->scope);
  QueryPerformanceCounter(&end);
  return Seconds(start, end);
}

void BenchCalls() {
  interptest::ConsoleCapture console;
  ZEnvironment environment;
  RegisterBuiltins(&environment);
  Module* module = environment.NewModule("calls.ZOT");
  LoadModuleText(module, "calls.ZOT", kCallScript);
  double called = RunSub(module, "calls");
  double inline_ = RunSub(module, "inline");
  std::string output = console.Take();
  std::printf("interp_bench: %d calls of a one-line function against the line inline\n", kCalls);
  if (output != "100000100000") std::printf("  unexpected: console \"%s\"\n", output.c_str());
  std::printf("  calls                    %.3f s, %.3f us per pass\n", called, called * 1e6 / kCalls);
  std::printf("  inline (baseline)        %.3f s, %.3f us per pass\n", inline_, inline_ * 1e6 / kCalls);
  std::printf("  ratio calls / inline     %.2f (goal: at most 8)\n", inline_ > 0 ? called / inline_ : 0.0);
}

const int kLibraryCalls = 1000;

const char kLibraryScript[] =
    "declare function GetTickCount lib \"kernel\" () as long\n"
    "sub ticks()\n"
    "  for i = 1 to 1000\n"
    "    t = GetTickCount()\n"
    "  next i\n"
    "end sub\n";

void BenchLibraryCalls() {
  interptest::ConsoleCapture console;
  ZEnvironment environment;
  RegisterBuiltins(&environment);
  Module* module = environment.NewModule("ticks.ZOT");
  LoadModuleText(module, "ticks.ZOT", kLibraryScript);
  double script = RunSub(module, "ticks");
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  DWORD sum = 0;
  for (int i = 0; i < kLibraryCalls; ++i) {
    HMODULE k = LoadLibraryA("kernel32");
    auto proc = reinterpret_cast<DWORD(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(k, "GetTickCount")));
    sum += proc();
    FreeLibrary(k);
  }
  QueryPerformanceCounter(&end);
  double c = Seconds(start, end);
  std::string output = console.Take();
  std::printf("interp_bench: %d declared GetTickCount calls against a C loop of load, find, call, free\n",
              kLibraryCalls);
  if (!output.empty()) std::printf("  unexpected: console \"%s\"\n", output.c_str());
  std::printf("  script                   %.3f s, %.3f us per call\n", script, script * 1e6 / kLibraryCalls);
  std::printf("  C loop (baseline)        %.3f s, %.3f us per call (%lu)\n", c, c * 1e6 / kLibraryCalls,
              static_cast<unsigned long>(sum & 1));
  std::printf("  ratio script / C         %.2f\n", c > 0 ? script / c : 0.0);
}

}  // namespace

int main() {
  interptest::ConsoleCapture console;
  ZEnvironment environment;
  Module* module = environment.NewModule("bench.ZOT");
  LoadModuleText(module, "bench.ZOT", kScript);
  ScriptFunction* main = FindFunctionAnywhere(&environment, "main");
  if (!main) {
    std::printf("main not found\n");
    return 1;
  }
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  int result = RunFunction(main, &module->scope);
  QueryPerformanceCounter(&end);
  double run = Seconds(start, end);
  std::string output = console.Take();
  // Executed: the two declarations and the "for" line once, then the two
  // assignments and "next" per pass, and "end sub".
  const double lines = 3.0 + 3.0 * kPasses + 1.0;
  long tokens = 0;
  double scan = ScanOnly(&tokens);
  std::printf("interp_bench: a for loop of %d passes, executed line by line\n", kPasses);
  if (result != 0 || !output.empty()) std::printf("  unexpected: result %d, console \"%s\"\n", result, output.c_str());
  std::printf("  lines executed           %.0f\n", lines);
  std::printf("  executor                 %.3f s, %.3f us per line (goal: under 5 us)\n", run, run * 1e6 / lines);
  std::printf("  scanning only (baseline) %.3f s, %.3f us per line, %ld tokens\n", scan, scan * 1e6 / lines, tokens);
  std::printf("  ratio executor / scan    %.2f\n", scan > 0 ? run / scan : 0.0);
  BenchCalls();
  BenchLibraryCalls();
  return 0;
}
