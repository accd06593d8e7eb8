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
