/*
 * Gives command tests a controlled surrounding: message boxes go to a recorder that answers from a
 * queue, and menus come from files written on the spot. Setup clears the queue and the record and
 * notes the number of live items; teardown checks that the number is back and that no answer is
 * left. Boxes and Answers are globals shared by all tests, which is why setup has to clear them.
 */
#include "CommandTestSupport.h"
#include <fstream>
#include <sstream>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/NotYet.h"
#include "app/Texts.h"
#include "base/MsgBox.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"

namespace cmdtest {

std::vector<Box> Boxes;
std::vector<int> Answers;

namespace {
int Answer(HWND owner, const char* text, const char* title, UINT flags) {
  Boxes.push_back({owner, text, title, flags});
  if (!Answers.empty()) {
    const int answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  // The mask strips icon and default-button bits, so MB_YESNO with MB_ICONQUESTION still counts as
  // a Yes/No box.
  return (flags & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}
}  // namespace

std::string Language(UINT id) {
  char text[1024];
  return LoadLanguageText(id, text, sizeof text);
}

std::string Program(UINT id) {
  char text[1024];
  return LoadProgramText(id, text, sizeof text);
}

std::string NotYet(UINT capabilityId) { return NotYetText(capabilityId).c_str(); }

// Numbers records from 1, giving keys such as 1Label and 2Cmd. Label and Cmd are written even when
// empty; Type and Params are left out.
void WriteRecords(const std::string& file, const std::string& section, const std::vector<Record>& records) {
  std::string text = "[" + section + "]\r\n";
  int n = 0;
  for (const Record& r : records) {
    const std::string k = std::to_string(++n);
    if (!r.type.empty()) text += k + "Type=" + r.type + "\r\n";
    text += k + "Label=" + r.label + "\r\n" + k + "Cmd=" + r.cmd + "\r\n";
    if (!r.params.empty()) text += k + "Params=" + r.params + "\r\n";
  }
  WriteBytes(file, text);
}

std::string Labels(GItem* chain) {
  std::string s;
  for (GItem* it = chain; it; it = it->Next) {
    if (!s.empty()) s += "|";
    s += it->Label.c_str();
  }
  return s;
}

void DropMenu(GItem* menu) {
  if (!menu) return;
  if (menu->FirstChild) ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
}

CommandFixture::CommandFixture() : dir("qlcmds") {}

void CommandFixture::SetUp() {
  App.hInstance = GetModuleHandleA(nullptr);
  if (!App.hResourceLibrary) App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
  ASSERT_NE(App.hResourceLibrary, nullptr);
  App.DetectOS();
  Config.ConfigDir = dir.path.c_str();
  FlushMenuFileCache();
  Boxes.clear();
  Answers.clear();
  SetMessageBoxAnswerer(Answer);
  // Counted after the cache is flushed, so menus cached by an earlier test don't raise the
  // starting number.
  liveAtStart_ = GItem::LiveItems();
}

void CommandFixture::TearDown() {
  SetMessageBoxAnswerer(nullptr);
  // Cached menus hold live items, which would otherwise show up as leaks in the next check.
  FlushMenuFileCache();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart_) << "items leaked or freed twice";
  EXPECT_TRUE(Answers.empty()) << "answers left over: a question was not asked";
}

}  // namespace cmdtest
