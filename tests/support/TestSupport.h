// Helpers shared by the test executables: the folder of the test program
// (where every deliverable lands), temporary directories removed with
// their contents, pumping this thread's messages, and starting a program
// of that folder and waiting for its end while messages keep flowing.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport {

// The folder of the running test executable, without a trailing "\".
std::string BinDir();

// Removes a directory with everything in it; read-only files included.
void RemoveTree(const std::string& dir);

// A whole file's bytes; "" when it cannot be read (exists, when given,
// says whether it could be opened).
std::string ReadBytes(const std::string& path, bool* exists = nullptr);
// A text file's lines, without their line ends (none when it cannot be read).
std::vector<std::string> FileLines(const std::string& path);
// Writes bytes as the whole content of a file; whether all were written.
bool WriteBytes(const std::string& path, const std::string& bytes);

// A fresh directory under the temporary directory, named after prefix,
// the process id and a serial number, removed with its contents at the end.
class TempDir {
public:
  explicit TempDir(const char* prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path + "\\" + name; }
  std::string path;
};

// Handles this thread's messages (translated and dispatched) for ms
// milliseconds.
void PumpFor(DWORD ms);

// Pumps until done() holds or ms passed; whether it held.
template <class Pred>
bool PumpUntil(Pred done, DWORD ms) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    PumpFor(10);
  }
  return true;
}

// Starts "<bin folder>\exe args" with the bin folder as its current
// directory; whether it started. pi receives the process and thread.
bool StartBinProgram(const std::string& exe, const std::string& args, PROCESS_INFORMATION* pi);

// Waits up to ms for the process to end while dispatching this thread's
// messages (a program that sends to a window of this thread must not
// block); its exit code, or -99 on time-out.
long WaitExitPumping(HANDLE process, DWORD ms);

// Asks for window as the foreground window and waits (handling messages)
// until the system reports it there; whether it got there.
bool ActivateAndWait(HWND window, DWORD ms = 2000);
// Places the cursor and waits until the system reports it there; whether
// it got there.
bool PlaceCursorAndWait(int x, int y, DWORD ms = 2000);

// A path of the Z: drive as Unix programs see it.
std::string UnixPath(std::string path);

// Runs a Unix command line (through /bin/sh) and waits up to ms for its end
// while this thread's messages are handled; whether it ended. Wine starts
// Unix programs outside its processes and hands back no process handle to
// wait on: the shell leaves a file in the bin folder when the command is
// done, and the wait is for that file.
bool RunUnixCommand(const std::string& command, DWORD ms = 10000);

// Runs a Windows program. With keep it only starts it (on desktop, when
// given) and hands back its process; otherwise it waits up to timeoutMs
// for its end while this thread's messages are handled (the program's
// global hooks call into the windows of this thread). Whether it started.
bool RunProgram(const std::string& commandLine, DWORD timeoutMs = 10000, const char* desktop = nullptr,
                PROCESS_INFORMATION* keep = nullptr);

// The program's RunningInstance value in the registry ("" when absent).
std::string RunningInstanceValue();

// The first visible popup menu window ("#32768"), or null; and how many
// are visible.
HWND VisibleMenu();
int VisibleMenuCount();

// xdotool with these arguments, waited for to its end.
void Xdotool(const std::string& args);
// The xdotool words that move the pointer to p and let it settle there.
std::string XdoAt(POINT p);

// Benchmarks: the performance counter in milliseconds, and the median of
// a run's figures (the upper middle one of an even count).
double NowMs();
double Median(std::vector<double> figures);

// A window's rectangle on the screen (empty for no window).
RECT WindowRect(HWND w);
// Saves the screen around a window, 10 pixels wider on each side, as a
// picture file name beside the bin folder (for the docs).
void Screenshot(HWND window, const std::string& name);
// Top-level windows of a class on this thread's desktop: how many there
// are, and posting each WM_CLOSE.
int CountWindows(const char* cls);
void CloseWindows(const char* cls);

// qlmx32.exe of the bin folder run for a test on a configuration directory.
// It is up once its message window exists, its running-instance record names
// it (the last start-up step), its message loop answers and its thread waits
// for input with nothing queued. Stop (also at destruction) posts WM_CLOSE to
// its message window and waits for its end, terminating it past the limit.
class QlmxProcess {
public:
  QlmxProcess() = default;
  QlmxProcess(const QlmxProcess&) = delete;
  QlmxProcess& operator=(const QlmxProcess&) = delete;
  ~QlmxProcess() { Stop(); }
  // "-d <cfg>" and any further arguments, on desktop when given. Empty when
  // the program came up; else what went wrong.
  std::string Start(const std::string& cfg, const char* desktop = nullptr, const std::string& moreArgs = "");
  // Whether it ended by itself within ms (true when it was not running).
  bool Stop(DWORD ms = 20000);
  // Waits, handling messages, until its thread is idle again; whether it is.
  bool WaitIdle(DWORD ms = 10000) const;
  HANDLE Process() const { return pi_.hProcess; }
  DWORD Id() const { return pi_.dwProcessId; }
  bool Running() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

private:
  PROCESS_INFORMATION pi_ = {};
};

// A Wine virtual desktop of 1024 x 768 run by explorer.exe, on which this
// thread lives from Open on (call it before the thread has any window).
class VirtualDesktop {
public:
  VirtualDesktop() = default;
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;
  ~VirtualDesktop() { Close(); }
  // Empty when the desktop is up and its window is the window under a
  // point of it; else what went wrong.
  std::string Open(const char* name);
  void Close();

private:
  PROCESS_INFORMATION explorer_ = {};
};

}  // namespace testsupport
