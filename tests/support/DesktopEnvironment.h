// The Wine virtual desktop of an end-to-end test program: opened once
// before its first test, with a directory of its own below the temporary
// directory for the configuration files, both gone after the last test.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "tests/support/TestSupport.h"

namespace testsupport {

class DesktopEnvironment : public ::testing::Environment {
public:
  // name: the desktop's name, also the stem of the directory's name.
  explicit DesktopEnvironment(const char* name) : name_(name) {}
  void SetUp() override {
    problem = desktop_.Open(name_.c_str());
    if (!problem.empty()) return;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    cfg = std::string(temp) + name_ + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(cfg.c_str(), nullptr);
  }
  void TearDown() override {
    desktop_.Close();
    if (!cfg.empty()) RemoveTree(cfg);
  }
  // Empty when the desktop is up; else what went wrong.
  std::string problem;
  // The configuration directory.
  std::string cfg;

private:
  std::string name_;
  VirtualDesktop desktop_;
};

// Registers the environment of this test program.
inline DesktopEnvironment* AddDesktopEnvironment(const char* name) {
  return static_cast<DesktopEnvironment*>(::testing::AddGlobalTestEnvironment(new DesktopEnvironment(name)));
}

}  // namespace testsupport
