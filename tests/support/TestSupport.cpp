/*
 * Starts and stops the programs under test, waits for them and looks at the windows, files and
 * registry values they leave, with Unix tools brought in where Wine's own calls do not reach.
 * Waiting for another program is as a rule polling with a deadline while this thread's messages
 * are dispatched, because a blocked thread could hold up a program that sends to its windows. A
 * desktop is opened first, and programs are then started on it by name. Steps that can fail in
 * several ways return a problem text, empty on success.
 */
#include "tests/support/TestSupport.h"
#include <algorithm>
#include <vector>

namespace testsupport {

std::string BinDir() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  return s.substr(0, s.find_last_of('\\'));
}

// Works from the bottom up, since RemoveDirectoryA takes only empty folders. A missing folder is
// passed over quietly.
void RemoveTree(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = dir + "\\" + name;
      // A read-only file cannot be deleted, so the attribute is cleared first. The test below uses
      // the attributes found by the search, which still tell a folder from a file.
      SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(full);
      else
        DeleteFileA(full.c_str());
    } while (FindNextFileA(find, &fd));
    // Closed before the folder is removed, because an open search keeps a handle on it.
    FindClose(find);
  }
  SetFileAttributesA(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(dir.c_str());
}

TempDir::TempDir(const char* prefix) {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  static unsigned counter = 0;
  // A name left behind by an earlier run is skipped, never reused.
  for (;;) {
    // With prefix "sxhost" in process 312 the first name is "sxhost312_1". Only a name already
    // taken leads to another try; any other error ends the loop, which would otherwise never stop.
    path = std::string(base) + prefix + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
}

TempDir::~TempDir() { RemoveTree(path); }

void PumpFor(DWORD ms) {
  DWORD start = GetTickCount();
  // Runs at least once, even for 0 ms. The unsigned subtraction stays right when the tick count
  // wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(5);
  } while (GetTickCount() - start < ms);
}

// On success the caller owns both handles in pi. The program's path is quoted because it may
// contain blanks, and the command line is copied because CreateProcessA takes a writable one.
bool StartBinProgram(const std::string& exe, const std::string& args, PROCESS_INFORMATION* pi) {
  std::string bin = BinDir();
  std::string cmd = "\"" + bin + "\\" + exe + "\" " + args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  std::vector<char> buf(cmd.begin(), cmd.end());
  buf.push_back(0);
  return CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, bin.c_str(), &si, pi) != FALSE;
}

// Gives the exit code, or -99 when the time is up, with the process left running. The wait wakes
// for messages and at least every 50 ms, so the deadline is looked at regularly.
long WaitExitPumping(HANDLE process, DWORD ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, 50, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process, &code);
      return static_cast<long>(code);
    }
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  return -99;
}

// The request may be refused or take effect later, so success is judged by the window that really
// is in front.
bool ActivateAndWait(HWND window, DWORD ms) {
  SetForegroundWindow(window);
  return PumpUntil([&] { return GetForegroundWindow() == window; }, ms);
}

bool PlaceCursorAndWait(int x, int y, DWORD ms) {
  SetCursorPos(x, y);
  return PumpUntil(
      [&] {
        POINT p;
        return GetCursorPos(&p) && p.x == x && p.y == y;
      },
      ms);
}

// Wine maps Z: to the Unix root by default, so "Z:\tmp\a" becomes "/tmp/a". Other drives keep
// their letter and only have their slashes turned.
std::string UnixPath(std::string path) {
  if (path.size() > 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') path = path.substr(2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The command goes inside double quotes and so must not contain any itself. True means that it
// ended in time, whatever its exit status, because the marker file is touched after it either way.
// After a timeout it is left running.
bool RunUnixCommand(const std::string& command, DWORD ms) {
  static int serial = 0;
  const std::string done =
      BinDir() + "\\unix-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + ".done";
  DeleteFileA(done.c_str());
  std::string cmd = "/bin/sh -c \"" + command + "; touch '" + UnixPath(done) + "'\"";
  std::vector<char> buf(cmd.begin(), cmd.end());
  buf.push_back(0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  // For a Unix program Wine's process information holds no handles of this
  // process (closing what it holds would close some other handle): it is
  // left alone.
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  const bool ended = PumpUntil([&] { return GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, ms);
  DeleteFileA(done.c_str());
  return ended;
}

// True means started, not finished: a timeout is not reported. With keep the call returns at once,
// timeoutMs is not used, and the caller has to close the handles. A null desktop means the
// caller's own.
bool RunProgram(const std::string& commandLine, DWORD timeoutMs, const char* desktop, PROCESS_INFORMATION* keep) {
  std::string cmd = commandLine;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.lpDesktop = const_cast<char*>(desktop);
  PROCESS_INFORMATION pi;
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  if (keep) {
    *keep = pi;
    return true;
  }
  WaitExitPumping(pi.hProcess, timeoutMs);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return true;
}

std::string RunningInstanceValue() {
  char value[MAX_PATH] = "";
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\RunningInstance", value, &size) != ERROR_SUCCESS) return "";
  return value;
}

// The checks follow the program's start: message window, registry record, an answer to WM_NULL as
// proof that messages are being handled, then rest. After a failure the process is kept in pi_, so
// Stop can still end it.
std::string QlmxProcess::Start(const std::string& cfg, const char* desktop, const std::string& moreArgs) {
  Stop();
  std::string cmd = "\"" + BinDir() + "\\qlmx32.exe\" -d \"" + cfg + "\"";
  if (!moreArgs.empty()) cmd += " " + moreArgs;
  if (!RunProgram(cmd, 0, desktop, &pi_)) return "qlmx32 did not start";
  if (!PumpUntil([] { return FindWindowA("ZDLLMSG", nullptr) != nullptr; }, 20000)) return "qlmx32 made no message window";
  if (!PumpUntil([] { return RunningInstanceValue().find("qlmx32.exe") != std::string::npos; }, 15000))
    return "qlmx32 wrote no running-instance record";
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(FindWindowA("ZDLLMSG", nullptr), WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer))
    return "qlmx32 does not answer";
  if (!WaitIdle()) return "qlmx32 does not come to rest";
  return "";
}

bool QlmxProcess::WaitIdle(DWORD ms) const {
  // WaitForInputIdle is asked without waiting, so that this thread keeps
  // answering what the program sends to its windows meanwhile.
  return pi_.hProcess && PumpUntil([&] { return WaitForInputIdle(pi_.hProcess, 0) == 0; }, ms);
}

// True when nothing was running or the program ended by itself, false when it had to be killed.
// Clearing pi_ makes a second call do nothing.
bool QlmxProcess::Stop(DWORD ms) {
  if (!pi_.hProcess) return true;
  if (HWND messages = FindWindowA("ZDLLMSG", nullptr)) PostMessageA(messages, WM_CLOSE, 0, 0);
  const bool ended = PumpUntil([&] { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }, ms);
  if (!ended) {
    TerminateProcess(pi_.hProcess, 9);
    // TerminateProcess only starts the end; the wait keeps the next start from meeting the old
    // process.
    WaitForSingleObject(pi_.hProcess, 5000);
  }
  CloseHandle(pi_.hProcess);
  CloseHandle(pi_.hThread);
  pi_ = {};
  return ended;
}

// "#32768" is the system's window class for popup menus. A menu window can exist hidden, so only
// visible ones count.
HWND VisibleMenu() {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32768", nullptr); w; w = FindWindowExA(nullptr, w, "#32768", nullptr))
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

int VisibleMenuCount() {
  int n = 0;
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32768", nullptr); w; w = FindWindowExA(nullptr, w, "#32768", nullptr))
    n += IsWindowVisible(w) ? 1 : 0;
  return n;
}

void Xdotool(const std::string& args) { RunUnixCommand("/usr/bin/xdotool " + args); }

std::string VirtualDesktop::Open(const char* name) {
  if (!RunProgram(std::string("explorer.exe /desktop=") + name + ",1024x768", 0, nullptr, &explorer_))
    return "explorer did not start";
  HDESK desk = nullptr;
  // The desktop appears some time after explorer has started, so opening it is retried.
  // SetThreadDesktop fails on a thread that already has windows, so this must come before the test
  // creates any.
  PumpUntil([&] { return (desk = OpenDesktopA(name, 0, FALSE, GENERIC_ALL)) != nullptr; }, 15000);
  if (!desk || !SetThreadDesktop(desk)) return "the virtual desktop cannot be used";
  // The desktop window is up: shown, and the window under a point of it.
  if (!PumpUntil(
          [] {
            const POINT p = {300, 200};
            return IsWindowVisible(GetDesktopWindow()) && WindowFromPoint(p) == GetDesktopWindow();
          },
          15000))
    return "the virtual desktop's window did not come up";
  return "";
}

void VirtualDesktop::Close() {
  if (!explorer_.hProcess) return;
  TerminateProcess(explorer_.hProcess, 0);
  CloseHandle(explorer_.hProcess);
  CloseHandle(explorer_.hThread);
  explorer_ = PROCESS_INFORMATION{};
}

// Shares writing as well, so a file another program still has open can be read. exists tells an
// empty file from one that could not be opened.
std::string ReadBytes(const std::string& path, bool* exists) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (exists) *exists = h != INVALID_HANDLE_VALUE;
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string s;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) s.append(buf, n);
  CloseHandle(h);
  return s;
}

// Accepts both line ends: "a\r\nb\n" gives "a" and "b". Empty lines in the middle are kept, and a
// final newline adds none.
std::vector<std::string> FileLines(const std::string& path) {
  const std::string text = ReadBytes(path);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

// Ends in a blank so that further xdotool commands can be appended directly.
std::string XdoAt(POINT p) {
  return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.2 ";
}

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Takes a copy, since sorting changes the order. For an even count it is the upper of the two
// middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> figures) {
  if (figures.empty()) return 0;
  std::sort(figures.begin(), figures.end());
  return figures[figures.size() / 2];
}

RECT WindowRect(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}

// Adds a margin of 10 pixels on each side: a window 200 wide at x 100 is cropped 220 wide from 90.
// Near the left or top edge the start stops at 0, so the geometry gets no negative offset.
void Screenshot(HWND window, const std::string& name) {
  const RECT r = WindowRect(window);
  const std::string geometry = std::to_string(r.right - r.left + 20) + "x" + std::to_string(r.bottom - r.top + 20) +
                               "+" + std::to_string(r.left > 10 ? r.left - 10 : 0) + "+" +
                               std::to_string(r.top > 10 ? r.top - 10 : 0);
  RunProgram("/usr/bin/import -window root -crop " + geometry + " " + UnixPath(BinDir()) + "/../" + name, 5000);
}

int CountWindows(const char* cls) {
  int n = 0;
  for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w; w = FindWindowExA(nullptr, w, cls, nullptr)) ++n;
  return n;
}

// The messages are posted, so the loop does not wait for the windows to close; some may still be
// there on return.
void CloseWindows(const char* cls) {
  for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w; w = FindWindowExA(nullptr, w, cls, nullptr))
    PostMessageA(w, WM_CLOSE, 0, 0);
}

}  // namespace testsupport
