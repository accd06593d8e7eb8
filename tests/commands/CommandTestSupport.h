// Shared fixture of the internal command tests: the program's texts (its
// own string table in the test program, the language library), a
// configuration directory of its own, every message box recorded and
// answered from a queue, and the count of live items checked at the end.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

class GItem;

namespace cmdtest {

struct Box {
  HWND owner;
  std::string text, title;
  UINT flags;
};
// The boxes shown since the test began, and the answers the next questions
// get in order (a Yes/No question without one is answered No, any other
// box OK).
extern std::vector<Box> Boxes;
extern std::vector<int> Answers;

std::string Language(UINT id);
std::string Program(UINT id);
// The message of a capability still to come, as the user reads it.
std::string NotYet(UINT capabilityId);

// Writes bytes to a file as they are.
using testsupport::WriteBytes;
using testsupport::ReadBytes;

// A menu record: Type (empty: no Type key), Label, Cmd, Params.
struct Record {
  std::string type, label, cmd, params;
};
void WriteRecords(const std::string& file, const std::string& section, const std::vector<Record>& records);

// The labels of a chain, "|" between them.
std::string Labels(GItem* chain);
// Releases a built submenu as a view does: its entries, then itself.
void DropMenu(GItem* menu);

class CommandFixture : public ::testing::Test {
protected:
  CommandFixture();
  void SetUp() override;
  void TearDown() override;
  testsupport::TempDir dir;
  long liveAtStart_ = 0;
};

}  // namespace cmdtest
