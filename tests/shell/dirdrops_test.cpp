// Files put into directory submenus, dropped on them and renamed through
// the file operations library, when something is in the way: every file
// still exists where it was or reached its target, the result says which,
// and a failure is told in a message box.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "items/DropRules.h"
#include "items/FileOperationSession.h"
#include "resources/FileManagerResources.h"
#include "shell/DirItems.h"

using namespace shelltest;

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether a source of the table is made as a file: not "missing", and not a
// wildcard, which names other files and no file of its own.
bool Made(const char* name) { return std::string(name) != "missing" && !std::strpbrk(name, "*?"); }

enum class Op { Insert, Drop, Rename };
enum class Target { Directory, ReadOnly, Drives, Missing };

class DirDrops : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    savedConfirm_ = Config.Confirm;
    savedExtension_ = Config.DLLExtension;
    Config.Confirm = 63;
    // The file manager's dialog library by the name the program finds at
    // start: the questions need its File-Action dialog.
    Config.DLLExtension = "E";
    source = work.File("SRC");
    target = work.File("DST");
  }
  void TearDown() override {
    Config.Confirm = savedConfirm_;
    Config.DLLExtension = savedExtension_;
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  testsupport::TempDir work{"qldrops"};
  std::string source, target;

private:
  int savedConfirm_ = 0;
  Char savedExtension_;
};

}  // namespace

TEST_F(DirDrops, BadInputLosesNothingAndTheResultSaysWhatHappened) {
  struct Case {
    const char* what;
    Op op;
    DWORD effect;                    // insert and drop: 1 copy, 2 move
    Target into;
    std::vector<const char*> files;  // the source files (made unless "missing")
    const char* inTheWay;            // a file of that name already at the target, or null
    int answer;                      // the button for each question, 0 none expected
    const char* newName;             // rename: the new name
    int result;
    DWORD effectAfter;               // insert and drop
    std::vector<bool> arrived;       // per source file
    int boxes;
  } cases[] = {
      {"insert: a copy", Op::Insert, DropCopy, Target::Directory, {"ONE.TXT"}, nullptr, 0, nullptr, 1, DropCopy,
       {true}, 0},
      {"insert: a move", Op::Insert, DropMove, Target::Directory, {"ONE.TXT", "TWO.TXT"}, nullptr, 0, nullptr, 1,
       DropMove, {true, true}, 0},
      {"insert: a move declined over an existing file", Op::Insert, DropMove, Target::Directory, {"ONE.TXT", "TWO.TXT"},
       "ONE.TXT", IDC_FILE_ACTION_NO, nullptr, 0, DropCopy, {false, true}, 0},
      {"insert: a move allowed over an existing file", Op::Insert, DropMove, Target::Directory, {"ONE.TXT"}, "ONE.TXT",
       IDC_FILE_ACTION_YES, nullptr, 1, DropMove, {true}, 0},
      {"insert: a missing source among others: each is tried", Op::Insert, DropCopy, Target::Directory,
       {"missing", "TWO.TXT"}, nullptr, 0, nullptr, 0, DropCopy, {false, true}, 1},
      {"insert: into the drives list", Op::Insert, DropMove, Target::Drives, {"ONE.TXT"}, nullptr, 0, nullptr, 0,
       DropNone, {false}, 0},
      {"insert: into a read-only directory", Op::Insert, DropMove, Target::ReadOnly, {"ONE.TXT"}, nullptr, 0, nullptr,
       -1, 0, {}, -1},
      {"insert: into a directory that is not there", Op::Insert, DropCopy, Target::Missing, {"ONE.TXT"}, nullptr, 0,
       nullptr, 0, DropNone, {false}, 1},
      {"drop: a move declined over an existing file", Op::Drop, DropMove, Target::Directory, {"ONE.TXT"}, "ONE.TXT",
       IDC_FILE_ACTION_NO, nullptr, 1, DropCopy, {false}, 0},
      {"drop: a missing source ends the drop", Op::Drop, DropMove, Target::Directory, {"missing", "TWO.TXT"}, nullptr,
       0, nullptr, 0, DropNone, {false, false}, 1},
      {"drop: onto the drives list", Op::Drop, DropCopy, Target::Drives, {"ONE.TXT"}, nullptr, 0, nullptr, 0, DropNone,
       {false}, 0},
      {"rename: to a free name", Op::Rename, 0, Target::Directory, {"ONE.TXT"}, nullptr, 0, "NEW.TXT", 1, 0, {true}, 0},
      {"rename: declined over an existing file", Op::Rename, 0, Target::Directory, {"ONE.TXT"}, "NEW.TXT",
       IDC_FILE_ACTION_NO, "NEW.TXT", 0, 0, {false}, 0},
      {"rename: a name with a separator", Op::Rename, 0, Target::Directory, {"ONE.TXT"}, nullptr, 0, "..\\NEW.TXT", 0,
       0, {false}, 1},
      {"rename: a name with a wildcard", Op::Rename, 0, Target::Directory, {"ONE.TXT"}, nullptr, 0, "*.TXT", 0, 0,
       {false}, 1},
      {"rename: the file is gone", Op::Rename, 0, Target::Directory, {"missing"}, nullptr, 0, "NEW.TXT", 0, 0, {false},
       1},
      // ';' separates the library's paths: a name that holds one is still
      // one name.
      {"insert: names with ';' arrive whole", Op::Insert, DropMove, Target::Directory, {"A;B.TXT", "C.TXT"}, nullptr,
       0, nullptr, 1, DropMove, {true, true}, 0},
      {"drop: a name with ';' between others", Op::Drop, DropMove, Target::Directory, {"ONE.TXT", "A;B.TXT", "C.TXT"},
       nullptr, 0, nullptr, 1, DropMove, {true, true, true}, 0},
      {"drop: a copy of a name with ';'", Op::Drop, DropCopy, Target::Directory, {"A;B;C.TXT"}, nullptr, 0, nullptr,
       1, DropCopy, {true}, 0},
      {"rename: to a name with ';'", Op::Rename, 0, Target::Directory, {"ONE.TXT"}, nullptr, 0, "A;B.TXT", 1, 0,
       {true}, 0},
      {"rename: a file whose name holds ';'", Op::Rename, 0, Target::Directory, {"A;B.TXT"}, nullptr, 0, "NEW.TXT", 1,
       0, {true}, 0},
      // A path that names other files is refused, and told, before any
      // file moves.
      {"drop: a wildcard after a file: nothing moves", Op::Drop, DropMove, Target::Directory, {"ONE.TXT", "*.TXT"},
       nullptr, 0, nullptr, 0, DropNone, {false, false}, 1},
      {"insert: a wildcard after a file: nothing moves", Op::Insert, DropMove, Target::Directory, {"ONE.TXT", "*.TXT"},
       nullptr, 0, nullptr, 0, DropNone, {false, false}, 1},
  };
  for (const Case& c : cases) {
    testsupport::RemoveTree(source);
    testsupport::RemoveTree(target);
    CreateDirectoryA(source.c_str(), nullptr);
    CreateDirectoryA(target.c_str(), nullptr);
    // A rename happens in the source directory.
    const std::string destination = c.op == Op::Rename ? source : target;
    if (c.into == Target::ReadOnly) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    std::vector<std::string> paths;
    for (const char* f : c.files) {
      paths.push_back(source + "\\" + f);
      if (Made(f)) WriteBytes(paths.back(), std::string("content of ") + f);
    }
    if (c.inTheWay) WriteBytes(destination + "\\" + c.inTheWay, "in the way");

    BoxCounter boxes;
    int result;
    DWORD effect = c.effect;
    {
      Answerer answerer(c.answer);
      if (c.op == Op::Rename) {
        GItem* item = NewDirItem(paths[0].c_str());
        result = item->Rename(c.newName);
        item->Release();
      } else {
        GItem* menu;
        if (c.into == Target::Drives) {
          menu = new DrivesItem;
        } else {
          menu = StoredDirMenu(c.into == Target::Missing ? work.File("NOWHERE") : target);
        }
        GItem* chain = nullptr;
        GItem* last = nullptr;
        for (const std::string& p : paths) {
          GItem* item = NewDirItem(p.c_str());
          if (!chain) chain = item;
          else {
            last->SetNext(item);
            item->Release();
          }
          last = item;
        }
        result = c.op == Op::Insert ? menu->InsertItemsAt(chain, 0, nullptr, &effect)
                                    : menu->DropItems(chain, nullptr, 0, &effect);
        chain->Release();
        menu->Release();
      }
      if (c.answer) {
        EXPECT_GE(answerer.asked(), 1) << c.what << ": the user was asked";
      }
    }
    // Every source file is in exactly one place for a move (its old one or
    // its new one); a copy leaves the source as it was.
    const bool move = c.op == Op::Rename || c.effect == DropMove;
    std::vector<bool> arrived;
    for (size_t i = 0; i < paths.size(); ++i) {
      if (!Made(c.files[i])) {
        arrived.push_back(false);
        continue;
      }
      const std::string content = std::string("content of ") + c.files[i];
      const std::string at = c.op == Op::Rename ? destination + "\\" + c.newName : destination + "\\" + c.files[i];
      const bool atSource = Exists(paths[i]) && ReadBytes(paths[i]) == content;
      const bool atTarget = Exists(at) && ReadBytes(at) == content;
      if (move) {
        EXPECT_NE(atSource, atTarget) << c.what << ": " << c.files[i] << " is in exactly one place";
      } else {
        EXPECT_TRUE(atSource) << c.what << ": " << c.files[i] << " is still there";
      }
      arrived.push_back(atTarget);
    }
    if (c.inTheWay && c.answer == IDC_FILE_ACTION_NO) {
      EXPECT_EQ(ReadBytes(destination + "\\" + c.inTheWay), "in the way") << c.what << ": nothing overwritten";
    }
    if (c.result == -1) {
      // The system decides whether the directory takes files (under Wine as
      // root it does): the result must say what happened.
      bool all = true;
      for (bool a : arrived) all = all && a;
      EXPECT_EQ(result, all ? 1 : 0) << c.what;
      continue;
    }
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(arrived, c.arrived) << c.what;
    if (c.op != Op::Rename) {
      EXPECT_EQ(effect, c.effectAfter) << c.what;
    }
    EXPECT_EQ(boxes.Count(), c.boxes) << c.what << ": " << boxes.LastText();
  }
}
