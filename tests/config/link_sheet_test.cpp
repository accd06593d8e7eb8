// The Link sheet on real shortcut files written through the shell's link
// object: a directory menu lists them, a copy of the listed entry is edited
// as the list's F5 edits it, and the files are compared byte for byte.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <map>
#include <string>
#include "SheetScript.h"
#include "app/Application.h"
#include "base/FileBasics.h"
#include "config/ItemSheet.h"
#include "config/LinkSheet.h"
#include "app/AppConfig.h"
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "items/ItemTree.h"
#include "menuview/ItemListModel.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "shell/Shortcuts.h"
#include "tests/support/TestSupport.h"
#include "items/HotkeyEdit.h"

using namespace sheetscript;

namespace {

// A missing file reads as "<missing>", so a comparison can tell it from an empty file, which gives
// an empty string.
std::string Bytes(const std::string& path) {
  bool exists = false;
  const std::string bytes = testsupport::ReadBytes(path, &exists);
  return exists ? bytes : "<missing>";
}

// Every file of a directory by name, with its bytes.
std::map<std::string, std::string> Files(const std::string& directory) {
  // The map is ordered by name, so two listings compare equal whatever order the search returns
  // the files in. A directory that cannot be searched gives an empty map.
  std::map<std::string, std::string> files;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    // Subdirectories are skipped, and with them the "." and ".." entries; only files take part in
    // the comparisons.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files[data.cFileName] = Bytes(directory + "\\" + data.cFileName);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return files;
}

// Each name is followed by a bar, so a directory holding just Notepad.lnk gives "Notepad.lnk|".
// Comparing with that string checks both the name and that no second file exists.
std::string Names(const std::map<std::string, std::string>& files) {
  std::string s;
  for (const auto& f : files) s += f.first + "|";
  return s;
}

// Each test starts with one shortcut, Editor.lnk, in a directory of its own, and edits it through
// EditListed or the new-shortcut dialog. Scripted steps drive the modal sheet, and message boxes
// are collected in boxes instead of being shown.
class LinkSheetTest : public ::testing::Test {
protected:
  testsupport::TempDir dir{"qllinksh"};
  std::string program, editor;
  long liveAtStart = 0;
  // Read when the fixture is constructed, before SetUp sets the flag to 1, so TearDown can put the
  // earlier value back.
  int savedWindows4 = App.isWindows4;

  void SetUp() override {
    App.hInstance = GetModuleHandleA(nullptr);
    App.isWindows4 = 1;
    LoadResourceLibrary(&App);
    // The shell's link object is a COM object, so this has to come before CreateShortcutFile
    // below.
    OleInitialize(nullptr);
    SetMessageBoxAnswerer(RecordBox);
    boxes.clear();
    // No is the default reply to a question. The missing program case relies on it to keep the
    // sheet open; a test that wants Yes sets it after SetUp.
    answer = IDNO;
    // A program with icons as the target: this test program.
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    program = self;
    editor = dir.File("Editor.lnk");
    ASSERT_TRUE(SUCCEEDED(CreateShortcutFile(program.c_str(), editor.c_str(), "")));
    // Counted last in the setup. Each test compares with it at its end, so an item left unreleased
    // by the test shows up as a difference.
    liveAtStart = GItem::LiveItems();
  }
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    FreeResourceLibrary(&App);
    OleUninitialize();
    App.isWindows4 = savedWindows4;
  }

  // Lists the directory as its menu does and edits a copy of the entry
  // of the file named so; the copy's command and label afterwards, and
  // whether the sheet was cancelled.
  struct Outcome {
    // Stays -1 unless EditProperties writes it. The tests expect 0 or 1, so an entry that was not
    // found or a sheet that never reported also fails them.
    int cancelled = -1;
    std::string label, cmd, tabs;
  };
  // Finds the entry by expanding a directory menu, clones it, runs the script on the clone's sheet
  // and reads the result from the clone before releasing it. The script is taken by value because
  // a step is added at its front.
  Outcome EditListed(const char* fileName, std::vector<Step> script) {
    Outcome out;
    auto* menu = new SubDirItem(dir.path.c_str());
    menu->Expand();
    GItem* entry = nullptr;
    // The directory must match first; only then is the offset into the path meaningful. With a
    // directory of 4 characters such as C:\T, the entry C:\T\Editor.lnk is compared from offset 5,
    // past the backslash, as Editor.lnk. Case is ignored in both parts.
    for (GItem* c = menu->FirstChild; c; c = c->Next)
      if (lstrcmpiA(DirectoryOfPath(c->Cmd.c_str()).c_str(), dir.path.c_str()) == 0 &&
          lstrcmpiA(c->Cmd.c_str() + dir.path.size() + 1, fileName) == 0)
        entry = c;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded, the block below is skipped and the menu is still released.
    EXPECT_NE(entry, nullptr) << fileName;
    if (entry) {
      GItem* copy = entry->Clone();
      // Goes in front of the caller's steps, so the tab labels are read before an edit or a
      // closing step runs.
      script.insert(script.begin(), [&out](HWND s) { out.tabs = TabLabels(s); });
      RunWith("Configuration Item", script, [&] {
        GItem* edited = copy->EditProperties(nullptr, &out.cancelled);
        EXPECT_EQ(edited, copy);
      });
      out.label = copy->Label.c_str();
      out.cmd = copy->Cmd.c_str();
      copy->DropLinks();
      copy->Release();
    }
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
    return out;
  }
};

}  // namespace

// The whole directory is compared before and after, so a rewritten shortcut with other bytes, a
// renamed file and a stray new file would all fail. The case described as "My Tool" checks that a
// description differing from the file name is not taken for an edit.
TEST_F(LinkSheetTest, OkWithoutChangesOrCancelWritesNothing) {
  // A second shortcut whose description is not its file's name.
  ASSERT_TRUE(SUCCEEDED(CreateShortcutFile(program.c_str(), dir.File("Tool.lnk").c_str(), "My Tool")));
  const struct {
    const char* what;
    const char* file;
    std::vector<Step> steps;
    int cancelled;
  } cases[] = {
      {"OK", "Editor.lnk", {Ok()}, 0},
      {"OK on a shortcut described otherwise", "Tool.lnk", {Ok()}, 0},
      {"Cancel after edits", "Editor.lnk", {Set(3102, "Other"), Set(3104, "-x"), Set(2007, ""), Cancel()}, 1},
      {"Cancel after an OK a page refused", "Editor.lnk", {Set(3104, "-x"), Set(3102, ""), Ok(), Cancel()}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    const auto before = Files(dir.path);
    const Outcome out = EditListed(c.file, c.steps);
    EXPECT_EQ(out.tabs, "Link|Position|Icon|Hotkey");
    EXPECT_EQ(out.cancelled, c.cancelled);
    EXPECT_EQ(lstrcmpiA(out.cmd.c_str(), dir.File(c.file).c_str()), 0) << out.cmd;
    EXPECT_TRUE(Files(dir.path) == before) << Names(Files(dir.path));
    // Boxes are only counted for the accepted sheets, since the case whose OK is refused for an
    // empty name shows a message on purpose.
    if (c.cancelled == 0) {
      EXPECT_EQ(boxes.size(), 0u);
    }
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// The extension is added unless the typed name already ends in it, in either case: Notepad becomes
// Notepad.lnk, Notepad.LNK stays as typed, and a.lnkfile becomes a.lnkfile.lnk because .lnk only
// occurs inside it.
TEST_F(LinkSheetTest, ANewNameMovesTheShortcutAndAChangeWritesOnlyIt) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    const char* file;  // the shortcut afterwards
    const char* arguments;
  } cases[] = {
      {"a new name", {Set(3102, "Notepad"), Ok()}, "Notepad.lnk", ""},
      {"a name ending in .LNK", {Set(3102, "Notepad.LNK"), Ok()}, "Notepad.LNK", ""},
      {"a name with another extension", {Set(3102, "a.lnkfile"), Ok()}, "a.lnkfile.lnk", ""},
      {"new parameters", {Set(3104, "-n x"), Ok()}, "Editor.lnk", "-n x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    // Each case starts from a newly written Editor.lnk, so parameters or names from the case
    // before cannot carry over.
    DeleteFileA(editor.c_str());
    ASSERT_TRUE(SUCCEEDED(CreateShortcutFile(program.c_str(), editor.c_str(), "")));
    const std::string original = Bytes(editor);
    const Outcome out = EditListed("Editor.lnk", c.steps);
    EXPECT_EQ(out.cancelled, 0);
    EXPECT_EQ(boxes.size(), 0u);
    const auto after = Files(dir.path);
    // The listing must hold exactly one name, which proves the old file is gone after a rename as
    // well as that the new one is there.
    EXPECT_EQ(Names(after), std::string(c.file) + "|") << "one shortcut, under its name";
    EXPECT_EQ(out.cmd, dir.File(c.file));
    ShortcutInfo read = {};
    ASSERT_EQ(ReadShortcut(&read, dir.File(c.file).c_str()), 1);
    // The link may give the target back in another spelling, so any path that exists is accepted
    // besides an exact match.
    EXPECT_TRUE(lstrcmpiA(read.target, program.c_str()) == 0 || GetFileAttributesA(read.target) != INVALID_FILE_ATTRIBUTES);
    EXPECT_STREQ(read.arguments, c.arguments);
    DeleteFileA(dir.File(c.file).c_str());
  }
  // The list shows the new name.
  ASSERT_TRUE(SUCCEEDED(CreateShortcutFile(program.c_str(), editor.c_str(), "")));
  EditListed("Editor.lnk", {Set(3102, "Notepad"), Ok()});
  // A new menu is expanded, so the labels come from the directory as it is now and not from the
  // edited copy.
  auto* menu = new SubDirItem(dir.path.c_str());
  menu->Expand();
  std::string labels;
  for (GItem* c = menu->FirstChild; c; c = c->Next) labels += std::string(c->Label.c_str()) + "|";
  // The bar after the name makes this match only a label that ends in Notepad; one shown as
  // Notepad.lnk would not be found.
  EXPECT_NE(labels.find("Notepad|"), std::string::npos) << labels;
  EXPECT_EQ(labels.find("Editor|"), std::string::npos) << labels;
  ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

TEST_F(LinkSheetTest, ARenameThatCannotBeDoneOrASaveThatFailsLeavesTheShortcut) {
  // A file of the new name exists: it is not replaced, nothing moves.
  const std::string other = dir.File("Notepad.lnk");
  ASSERT_TRUE(SUCCEEDED(CreateShortcutFile(dir.File("Editor.lnk").c_str(), other.c_str(), "")));
  auto before = Files(dir.path);
  // The name and the parameters change together, so the comparison below also proves that the
  // parameters are not written when the rename is refused.
  Outcome out = EditListed("Editor.lnk", {Set(3102, "Notepad"), Set(3104, "-n"), Ok()});
  // The script has no Cancel step: OK itself closes the sheet here, and the failure is reported to
  // the caller as cancelled.
  EXPECT_EQ(out.cancelled, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Text(IDL_LINK_MOVE_FAILED));
  EXPECT_TRUE(Files(dir.path) == before) << Names(Files(dir.path));
  // With the name free again the move can succeed, which leaves the save as the only step that
  // fails below.
  DeleteFileA(other.c_str());

  // The save fails after the move (the shortcut cannot be written): the
  // file goes back under its old name, as it was.
  boxes.clear();
  before = Files(dir.path);
  // The sheet saves through this static pointer, and 0 stands for failure. It is shared by all
  // sheets, so it is put back right after the edit, before an assertion could leave the test
  // early.
  LinkSheet::saveShortcut = [](ShortcutInfo*) { return 0; };
  out = EditListed("Editor.lnk", {Set(3102, "Notepad"), Set(3104, "-n"), Ok()});
  LinkSheet::saveShortcut = SaveShortcut;
  EXPECT_EQ(out.cancelled, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Text(IDL_LINK_SAVE_FAILED));
  // The copy must name Editor.lnk again too, not only the file on disk; otherwise the entry would
  // point at a shortcut that no longer exists.
  EXPECT_EQ(lstrcmpiA(out.cmd.c_str(), editor.c_str()), 0) << out.cmd;
  EXPECT_TRUE(Files(dir.path) == before) << Names(Files(dir.path));
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

TEST_F(LinkSheetTest, BadInputGetsItsMessageAndTheSheetStaysOpen) {
  // Neither path is ever created, so both are missing for certain.
  const std::string gone = dir.File("gone.exe"), noDir = dir.File("nodir");
  const struct {
    const char* what;
    std::vector<Step> edits;
    // The exact message expected. An empty string means the wording is not checked, only that one
    // box with the usual title appeared.
    std::string text;
  } cases[] = {
      {"empty name", {Set(3102, "")}, Text(IDL_LINK_NAME_EMPTY)},
      {"a name with a separator", {Set(3102, "a\\b")}, ""},
      {"empty command", {Set(3103, "")}, Text(IDL_LINK_COMMAND_EMPTY)},
      {"missing program", {Set(3103, gone)}, Text(IDL_LINK_TARGET_MISSING) + gone + Text(IDL_LINK_TARGET_MISSING2)},
      {"missing working directory", {Set(3105, noDir)},
       Text(IDL_ITEM_WORKDIR_MISSING) + noDir + Text(IDL_ITEM_WORKDIR_MISSING2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    const auto before = Files(dir.path);
    bool open = false;
    std::vector<Step> steps = c.edits;
    steps.push_back(Ok());
    // Has to stand between OK and Cancel: it records whether the sheet survived the OK, and Cancel
    // then ends the modal loop.
    steps.push_back(StillOpen(open));
    steps.push_back(Cancel());
    const Outcome out = EditListed("Editor.lnk", steps);
    EXPECT_TRUE(open) << "the sheet stays open";
    EXPECT_EQ(out.cancelled, 1);
    // Fatal, because the lines below index the first box.
    ASSERT_EQ(boxes.size(), 1u);
    if (!c.text.empty()) {
      EXPECT_EQ(boxes[0].text, c.text);
    }
    EXPECT_EQ(boxes[0].title, Text(IDL_TITLE));
    EXPECT_TRUE(Files(dir.path) == before);
  }
  // Yes to the missing program stores it as typed.
  boxes.clear();
  answer = IDYES;
  const Outcome out = EditListed("Editor.lnk", {Set(3103, gone), Ok()});
  EXPECT_EQ(out.cancelled, 0);
  EXPECT_EQ(boxes.size(), 1u);
  ShortcutInfo read = {};
  read.Clear();
  lstrcpyA(read.linkFile, editor.c_str());
  read.Load(nullptr);
  // Wine's link object keeps a missing target's path; the record reads it
  // as gone.
  EXPECT_NE(Bytes(editor).find("gone.exe"), std::string::npos);
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

TEST_F(LinkSheetTest, NewShortcutMakesOneThroughTheSheet) {
  DeleteFileA(editor.c_str());
  auto* menu = new SubDirItem(dir.path.c_str());
  // Tells the dialog which directory the shortcut belongs to; it is set again before the second
  // call further down.
  NewItemTargetMenu = menu;
  GItem* made = nullptr;
  RunWith("Configuration Item", {Set(3102, "Fresh"), Set(3103, program), Ok()},
      [&] { made = NewShortcutItemByDialog(nullptr); });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::string(made->Cmd.c_str()), dir.File("Fresh.lnk"));
  // Inserting the item into the menu of the directory it already lies in must not create a second
  // file, which the next check proves.
  EXPECT_EQ(menu->InsertChild(nullptr, made, 0), 1) << "the directory has it";
  EXPECT_EQ(Names(Files(dir.path)), "Fresh.lnk|") << "one shortcut";
  ShortcutInfo read = {};
  EXPECT_EQ(ReadShortcut(&read, dir.File("Fresh.lnk").c_str()), 1);
  made->DropLinks();
  made->Release();
  // Cancelled: nothing is made.
  NewItemTargetMenu = menu;
  RunWith("Configuration Item", {Set(3102, "Other"), Set(3103, program), Cancel()},
      [&] { made = NewShortcutItemByDialog(nullptr); });
  // Until the call assigns it, made still holds the item released above, so null here proves that
  // the cancelled dialog returned nothing.
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(Names(Files(dir.path)), "Fresh.lnk|");
  menu->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

// The item is a directory entry by class, yet its command names a shortcut file, and it is the
// command that has to decide which sheet opens.
TEST_F(LinkSheetTest, ADirectoryEntryNamingAShortcutOpensTheLinkSheet) {
  auto* entry = new SubDirItem;
  entry->Cmd = editor.c_str();
  entry->Label = "Editor";
  std::string tabs;
  int cancelled = -1;
  RunWith("Configuration Item", {[&](HWND s) { tabs = TabLabels(s); }, Cancel()},
          [&] { entry->EditProperties(nullptr, &cancelled); });
  EXPECT_EQ(tabs, "Link|Position|Icon|Hotkey");
  EXPECT_EQ(cancelled, 1);
  entry->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}


// ---------------------------------------------------------------- hotkeys and refused names

namespace {
constexpr int32_t kCtrlN = MakeHotkeyCode(kHotkeyCtrl, 'N');
constexpr int32_t kShiftF5 = MakeHotkeyCode(kHotkeyShift, VK_F5);
const char kViewer[] = "Type=0^Label=Viewer^Cmd=viewer.exe";

// Enters a hotkey on the Link sheet's Hotkey page.
Step Key(int32_t code) {
  // Sets the key on the sheet object directly instead of typing it. If the window is no LinkSheet
  // or has no hotkey control, nothing is set. The code is captured by value because the step runs
  // after this function has returned.
  return [code](HWND s) {
    auto* sheet = dynamic_cast<LinkSheet*>(DialogObjectOf(s));
    if (sheet && sheet->hotkey.global) sheet->hotkey.global->SetHotkey(code);
  };
}

// Adds a configuration directory with its own HOTKEYS.INI holding one foreign entry, so the tests
// can see both what a sheet stores and that the entry beside it is kept.
class LinkHotkeyTest : public LinkSheetTest {
protected:
  testsupport::TempDir cfg{"qllinkhk"};
  std::string hotkeys = cfg.File("HOTKEYS.INI");
  std::string savedDir;
  void SetUp() override {
    LinkSheetTest::SetUp();
    savedDir = Config.ConfigDir.c_str();
    Config.ConfigDir = cfg.path.c_str();
    Config.EnableHotkeys = 0;
    // Written before the table is created, and after ConfigDir points at the directory the file
    // lies in.
    testsupport::WriteBytes(hotkeys, std::string("[GlobalHotKeys]\r\n65652=") + kViewer + "\r\n");
    CreateGlobalHotkeyTable();
  }
  void TearDown() override {
    // The table goes while ConfigDir still names the temporary directory; the base fixture is
    // taken down last.
    DestroyGlobalHotkeyTable();
    Config.ConfigDir = savedDir.c_str();
    LinkSheetTest::TearDown();
  }
  std::string Key(int32_t code) {
    char value[1024];
    GetPrivateProfileStringA("GlobalHotKeys", std::to_string(code).c_str(), "<none>", value, sizeof value,
                             hotkeys.c_str());
    return value;
  }
};
}  // namespace

TEST_F(LinkHotkeyTest, AHotkeyIsStoredUnderTheShortcutsFinalPathOnlyOnceTheShortcutIsWritten) {
  const std::string notepad = dir.File("Notepad.lnk");
  // A rename: the hotkey runs the shortcut under its new name.
  Outcome out = EditListed("Editor.lnk", {Set(3102, "Notepad"), ::Key(kCtrlN), Ok()});
  EXPECT_EQ(out.cancelled, 0);
  EXPECT_NE(Key(kCtrlN).find(notepad), std::string::npos) << Key(kCtrlN);
  EXPECT_EQ(Key(kCtrlN).find("Editor.lnk"), std::string::npos) << Key(kCtrlN);
  EXPECT_EQ(Key(65652), kViewer);

  // A refused rename, a failed save or Cancel: HOTKEYS.INI as it was.
  ASSERT_TRUE(SUCCEEDED(CreateShortcutFile(program.c_str(), editor.c_str(), "")));
  // Taken after the successful rename, so it already contains the Ctrl+N entry. Notepad.lnk also
  // remains, which is what makes that name taken in the first case.
  const std::string before = Bytes(hotkeys);
  const struct {
    const char* what;
    std::vector<Step> steps;
    bool saveFails;
  } cases[] = {
      {"the new name is taken", {Set(3102, "Notepad"), ::Key(kShiftF5), Ok()}, false},
      {"the save fails", {Set(3102, "Other"), ::Key(kShiftF5), Ok()}, true},
      {"Cancel", {Set(3102, "Other"), ::Key(kShiftF5), Cancel()}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    if (c.saveFails) LinkSheet::saveShortcut = [](ShortcutInfo*) { return 0; };
    out = EditListed("Editor.lnk", c.steps);
    LinkSheet::saveShortcut = SaveShortcut;
    EXPECT_EQ(out.cancelled, 1);
    // Comparing the whole file also catches a hotkey that was written under the old path or stored
    // and then only partly removed.
    EXPECT_EQ(Bytes(hotkeys), before);
  }
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

TEST_F(LinkSheetTest, ANewShortcutNeverReplacesAFileOfItsName) {
  auto* menu = new SubDirItem(dir.path.c_str());
  NewItemTargetMenu = menu;
  const auto before = Files(dir.path);
  GItem* made = nullptr;
  RunWith("Configuration Item", {Set(3102, "Editor"), Set(3103, program), Ok()},
          [&] { made = NewShortcutItemByDialog(nullptr); });
  EXPECT_EQ(made, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Text(IDL_LINK_MOVE_FAILED));
  EXPECT_TRUE(Files(dir.path) == before) << Names(Files(dir.path));
  // Only reached with an item when the expectation above has failed; releasing it keeps the leak
  // check from failing as well.
  if (made) made->Release();
  menu->Release();
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}

TEST_F(LinkSheetTest, ANameTooLongForAPathIsToldAndTheSheetStaysOpen) {
  // Too long even before the extension is added: with a directory of 40 characters the name has
  // 220, and with the backslash the path has 261, while MAX_PATH allows 259 and the terminator.
  const std::string name(MAX_PATH - dir.path.size(), 'n');
  const auto before = Files(dir.path);
  bool open = false;
  const Outcome out = EditListed("Editor.lnk", {Set(3102, name), Ok(), StillOpen(open), Cancel()});
  EXPECT_TRUE(open);
  EXPECT_EQ(out.cancelled, 1);
  ASSERT_EQ(boxes.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test;
  // other text may follow the message.
  EXPECT_EQ(boxes[0].text.rfind(Text(IDL_DROPPED_PATH_TOO_LONG), 0), 0u) << boxes[0].text;
  EXPECT_TRUE(Files(dir.path) == before);
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}
