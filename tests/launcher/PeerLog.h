// The lines that the test peer (qlmx_peer.exe) writes: copies of the peer
// stand in for the programs a component starts, and the test reads back
// what each was started with.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

struct PeerStart {
  std::string commandLine;
  std::string directory;
};

class PeerLog {
public:
  explicit PeerLog(const testsupport::TempDir& dir) : path_(dir.File("peer.log")) {
    SetEnvironmentVariableA("QLMX_PEER_LOG", path_.c_str());
  }
  ~PeerLog() { SetEnvironmentVariableA("QLMX_PEER_LOG", nullptr); }
  // Copies the peer from the bin folder to path; whether it worked.
  static bool Install(const std::string& path) {
    return CopyFileA((testsupport::BinDir() + "\\qlmx_peer.exe").c_str(), path.c_str(), FALSE) != 0;
  }
  std::vector<PeerStart> Read() const {
    std::vector<PeerStart> starts;
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return starts;
    std::string text;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(file, buf, sizeof buf, &got, nullptr) && got) text.append(buf, got);
    CloseHandle(file);
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) break;
      std::string line = text.substr(pos, end - pos);
      size_t tab = line.rfind('\t');
      starts.push_back({line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
      pos = end + 2;
    }
    return starts;
  }
  // Waits (handling messages) until count starts are logged.
  std::vector<PeerStart> WaitFor(size_t count, DWORD ms = 10000) const {
    std::vector<PeerStart> starts;
    testsupport::PumpUntil([&] { return (starts = Read()).size() >= count; }, ms);
    return starts;
  }
  void Clear() const { DeleteFileA(path_.c_str()); }

private:
  std::string path_;
};

// Runs program with args (in directory) to its end, closing a message box
// titled title that it shows and keeping the box's text (and whether it
// shows an icon); the exit code, or
// -99 when it did not end, -98 when it did not start.
inline long RunClosingBox(const std::string& program, const std::string& args, const std::string& directory,
                          const char* title, std::string* boxText, bool* boxIcon = nullptr) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string cmd = "\"" + program + "\"" + (args.empty() ? "" : " " + args);
  if (!CreateProcessA(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &si, &pi))
    return -98;
  CloseHandle(pi.hThread);
  long code = -99;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 15000) {
    if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) {
      DWORD exit = 0;
      GetExitCodeProcess(pi.hProcess, &exit);
      code = static_cast<long>(exit);
      break;
    }
    HWND box = FindWindowA("#32770", title);
    char text[600] = "";
    // The box is taken once it shows, with its text in place.
    if (box && IsWindowVisible(box)) {
      for (HWND c = GetWindow(box, GW_CHILD); c && !text[0]; c = GetWindow(c, GW_HWNDNEXT)) {
        if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) GetWindowTextA(c, text, sizeof text);
        char cls[16] = "";
        GetClassNameA(c, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") != 0) text[0] = 0;
      }
    }
    if (text[0]) {
      if (boxText) *boxText = text;
      if (boxIcon) {
        *boxIcon = false;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && SendMessageA(c, STM_GETICON, 0, 0))
            *boxIcon = true;
        }
      }
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    testsupport::PumpFor(10);
  }
  CloseHandle(pi.hProcess);
  return code;
}
