// The fixture of the installation library's tests: a temporary directory
// with its INSTALL.INI, the library's state reset around each test, message
// boxes recorded and answered from a list, diagnostics recorded.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <deque>
#include <string>
#include <vector>
#include "../support/TestSupport.h"
#include "setuplib/SetupLib.h"

struct RecordedBox {
  std::string title, text;
  UINT flags;
};

class SetupTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes INSTALL.INI and points INSTALL_INI at it.
  void WriteIni(const std::string& text);
  std::string ReadFileText(const std::string& path) const;
  void WriteFileText(const std::string& path, const std::string& text) const;
  // Runs a procedure of the INSTALL.INI written before.
  int Run(const char* name) { return SetupInstallSection(name, 0); }
  std::string Def(const char* name) { return Definition(name); }

  testsupport::TempDir dir{"sut"};
  std::string ini;

public:
  // The answers the next boxes get (else the first button), the boxes shown
  // and the diagnostics written.
  static std::deque<int> answers;
  static std::vector<RecordedBox> boxes;
  static std::string diagnostics;
};
