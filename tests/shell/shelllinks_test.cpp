// Shortcut files through the shell's link object under Wine, the shortcut
// helpers of directory items, the shell's own file operations and the
// icons of the notification area.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <commctrl.h>
#include <cstring>
#include <string>
#include "ShellTestSupport.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "base/Messages.h"
#include "items/INIItem.h"
#include "shell/DirItems.h"
#include "shell/ShellFiles.h"
#include "shell/Shortcuts.h"
#include "shell/TrayNotify.h"

using namespace shelltest;

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class ShellLinks : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    OleInitialize(nullptr);
    target = dir.File("Target File.txt");
    WriteSizedFile(target, 12);
  }
  testsupport::TempDir dir{"qllinks"};
  std::string target;
};

}  // namespace

TEST_F(ShellLinks, ALinkWrittenAndLoadedGivesBackEveryField) {
  ShortcutInfo out = {};
  out.Clear();
  lstrcpyA(out.linkFile, dir.File("round.lnk").c_str());
  lstrcpyA(out.target, target.c_str());
  lstrcpyA(out.workingDirectory, dir.path.c_str());
  lstrcpyA(out.arguments, "-a \"b c\"");
  lstrcpyA(out.description, "A description");
  lstrcpyA(out.iconFile, "C:\\windows\\system32\\shell32.dll");
  out.iconIndex = 4;
  out.hotkey = MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT);
  out.showCommand = SW_SHOWMAXIMIZED;
  ASSERT_TRUE(out.CreateLinkFile());

  ShortcutInfo in = {};
  ASSERT_EQ(ReadShortcut(&in, out.linkFile), 1);
  EXPECT_STREQ(in.linkFile, out.linkFile);
  EXPECT_EQ(lstrcmpiA(in.target, target.c_str()), 0) << in.target;
  EXPECT_STREQ(in.targetName, "Target File.txt");
  EXPECT_STREQ(in.workingDirectory, out.workingDirectory);
  EXPECT_STREQ(in.arguments, out.arguments);
  EXPECT_STREQ(in.description, out.description);
  EXPECT_STREQ(in.iconFile, out.iconFile);
  EXPECT_EQ(in.iconIndex, 4);
  EXPECT_EQ(in.hotkey, out.hotkey);
  // Wine's link object keeps no show command: it reads back as normal.
  EXPECT_TRUE(in.showCommand == SW_SHOWMAXIMIZED || in.showCommand == SW_SHOWNORMAL) << in.showCommand;

  // An update changes what it is told and keeps the hotkey when told none.
  lstrcpyA(in.description, "Changed");
  in.hotkey = 0;
  EXPECT_EQ(SaveShortcut(&in), 1);
  EXPECT_EQ(in.hotkey, 0xFFFF) << "a hotkey of 0 is saved as none";
  ShortcutInfo again = {};
  ASSERT_EQ(ReadShortcut(&again, out.linkFile), 1);
  EXPECT_STREQ(again.description, "Changed");
  EXPECT_EQ(again.hotkey, out.hotkey) << "the link's hotkey is left alone";
}

TEST_F(ShellLinks, ALinkWhoseTargetIsGoneLoadsWithoutTarget) {
  ASSERT_GE(CreateShortcutFor(target.c_str(), dir.path.c_str()), 0);
  const std::string link = dir.File("Target File.txt.lnk");
  ASSERT_TRUE(Exists(link));
  DeleteFileA(target.c_str());
  ShortcutInfo info = {};
  info.Clear();
  lstrcpyA(info.linkFile, link.c_str());
  BoxCounter boxes;
  const DWORD start = GetTickCount();
  EXPECT_EQ(info.Load(nullptr), 1) << "the link object was there";
  EXPECT_LT(GetTickCount() - start, 2000u);
  EXPECT_STREQ(info.target, "");
  EXPECT_EQ(ReadShortcut(&info, link.c_str()), 0);
  EXPECT_EQ(boxes.Count(), 0);
  // Nothing that is no link loads either.
  EXPECT_EQ(ReadShortcut(&info, target.c_str()), 0);
  EXPECT_EQ(ReadShortcut(&info, dir.File("missing.lnk").c_str()), 0);
}

TEST_F(ShellLinks, LinksAreNeverWrittenOverByNewOnes) {
  ShortcutInfo empty = {};
  empty.Clear();
  lstrcpyA(empty.linkFile, dir.File("empty.lnk").c_str());
  EXPECT_FALSE(empty.CreateLinkFile()) << "no target";
  EXPECT_FALSE(Exists(empty.linkFile));
  // Updating a file that is no link leaves it as it is.
  WriteBytes(dir.File("text.lnk"), "not a link");
  ShortcutInfo text = {};
  text.Clear();
  lstrcpyA(text.linkFile, dir.File("text.lnk").c_str());
  lstrcpyA(text.target, target.c_str());
  EXPECT_EQ(text.UpdateLinkFile(), 0);
  EXPECT_EQ(ReadBytes(dir.File("text.lnk")), "not a link");

  // Made for the same target twice: two links, named apart.
  ASSERT_GE(CreateShortcutFor(target.c_str(), dir.path.c_str()), 0);
  ASSERT_GE(CreateShortcutFor(target.c_str(), dir.path.c_str()), 0);
  ShortcutInfo info = {};
  EXPECT_EQ(ReadShortcut(&info, dir.File("Target File.txt.lnk").c_str()), 1);
  EXPECT_STREQ(info.description, "Target File.txt") << "described by the target's name";
  EXPECT_EQ(ReadShortcut(&info, dir.File("Target File.txt (2).lnk").c_str()), 1);
}

TEST_F(ShellLinks, DirectoryItemsWriteAndReadShortcuts) {
  SubDirItem* menu = StoredDirMenu(dir.path);
  // Only a new shortcut item is stored into a directory.
  INIItem* plain = new INIItem;
  plain->Label = "Plain";
  plain->Cmd = target.c_str();
  EXPECT_EQ(menu->InsertChild(nullptr, plain, 0), 0);
  plain->Release();
  struct Case {
    const char* label;
    const char* file;  // the link file it becomes
  } cases[] = {
      {"Notes", "Notes.lnk"},
      {"Notes", "Notes (2).lnk"},
      {"..\\Out/side:*?", "___Out_side___.lnk"},
  };
  for (const Case& c : cases) {
    DirItem* item = new DirItem;
    item->IsShortcut = 1;
    item->Label = c.label;
    item->Cmd = target.c_str();
    item->Params = "/x";
    EXPECT_EQ(menu->InsertChild(nullptr, item, 0), 1) << c.label;
    item->Release();
    ShortcutInfo info = {};
    EXPECT_EQ(ReadShortcut(&info, dir.File(c.file).c_str()), 1) << c.file;
    EXPECT_STREQ(info.arguments, "/x");
    EXPECT_STREQ(info.description, c.label);
  }
  EXPECT_FALSE(Exists(dir.path + "\\..\\Out")) << "nothing outside the directory";

  // Reading a link of the directory: the defaults of a link without
  // description or icon.
  ASSERT_TRUE(SUCCEEDED(CreateShortcutFile(target.c_str(), dir.File("Bare.lnk").c_str(), "")));
  ShortcutInfo bare = {};
  ASSERT_EQ(ReadDirectoryShortcut(&bare, menu, "Bare.lnk", nullptr), 1);
  EXPECT_STREQ(bare.description, "Bare") << "the file name without its extension";
  EXPECT_EQ(lstrcmpiA(bare.iconFile, target.c_str()), 0) << "the target's own icon";
  ASSERT_TRUE(SUCCEEDED(CreateShortcutFile(dir.path.c_str(), dir.File("Folder.lnk").c_str(), "")));
  ASSERT_EQ(ReadDirectoryShortcut(&bare, menu, "Folder.lnk", dir.path.c_str()), 1);
  EXPECT_STREQ(bare.iconFile, "") << "a directory gives no icon file";

  // An entry made from a link and one made from its path.
  DirItem fromLink(bare);
  EXPECT_STREQ(fromLink.Label.c_str(), "Folder");
  EXPECT_EQ(fromLink.IsShortcut, 1u);
  EXPECT_STREQ(fromLink.Cmd.c_str(), dir.File("Folder.lnk").c_str());
  GItem* fromPath = NewDirItem(dir.File("Bare.lnk").c_str());
  EXPECT_STREQ(fromPath->Label.c_str(), "Target File.txt") << "labelled by the target's name";
  fromPath->Release();
  ReleaseMenu(menu);
}

TEST_F(ShellLinks, ItemsDeletedToTheRecycleBinAreGoneAndTheirMenusQueued) {
  SubDirItem* menu = StoredDirMenu(dir.path);
  for (const char* name : {"one.txt", "two.txt", "three.txt"}) WriteSizedFile(dir.File(name), 3);
  GItem* chain = nullptr;
  GItem* last = nullptr;
  for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
    GItem* item = NewDirItem(dir.File(name).c_str());
    item->SetOrigin(menu);
    if (!chain) chain = item;
    else last->SetNext(item);
    if (last) item->Release();
    last = item;
  }
  const std::vector<char> list = MakeItemPathList(chain);
  const std::string expected = dir.File("one.txt") + '\0' + dir.File("two.txt") + '\0' + dir.File("three.txt") + '\0' + '\0';
  EXPECT_EQ(std::string(list.begin(), list.end()), expected) << "one list, two NULs at its end";
  HookManager.PropagateChangedItems();
  EXPECT_TRUE(DeleteItemsToRecycleBin(chain));
  for (const char* name : {"one.txt", "two.txt", "three.txt"}) EXPECT_FALSE(Exists(dir.File(name))) << name;
  EXPECT_TRUE(HookManager.IsItemQueued(menu));
  HookManager.PropagateChangedItems();
  // Items without a path delete nothing and still queue their menus.
  DirItem* none = new DirItem;
  none->SetOrigin(menu);
  EXPECT_FALSE(DeleteItemsToRecycleBin(none));
  EXPECT_TRUE(HookManager.IsItemQueued(menu));
  HookManager.PropagateChangedItems();
  none->DropLinks();
  none->Release();
  for (GItem* it = chain; it; it = it->Next) it->SetOrigin(nullptr);
  chain->SetNext(nullptr);
  chain->Release();

  // The shell's own copy, move and rename take a destination list too.
  WriteSizedFile(dir.File("a.txt"), 5);
  CreateDirectoryA(dir.File("sub").c_str(), nullptr);
  EXPECT_TRUE(ShellCopyPath(dir.File("a.txt").c_str(), dir.File("sub").c_str()));
  EXPECT_TRUE(Exists(dir.File("sub\\a.txt")));
  EXPECT_TRUE(ShellRenamePath(dir.File("a.txt").c_str(), dir.File("b.txt").c_str()));
  EXPECT_TRUE(Exists(dir.File("b.txt")));
  EXPECT_TRUE(ShellMovePath(dir.File("b.txt").c_str(), dir.File("sub").c_str()));
  EXPECT_TRUE(Exists(dir.File("sub\\b.txt")));
  EXPECT_FALSE(Exists(dir.File("b.txt")));
  ReleaseMenu(menu);
}

namespace {

// What a tray window of the test's own was told, in the record Wine's
// shell hands to the tray (its first fields and the tip).
struct TrayNotice {
  DWORD message;
  UINT id, flags, callback;
  std::wstring tip;
};
std::vector<TrayNotice> g_notices;

LRESULT CALLBACK FakeTrayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const BYTE* p = static_cast<const BYTE*>(data->lpData);
    TrayNotice n;
    n.message = static_cast<DWORD>(data->dwData);
    std::memcpy(&n.id, p + 4, 4);
    std::memcpy(&n.flags, p + 8, 4);
    std::memcpy(&n.callback, p + 12, 4);
    n.tip = reinterpret_cast<const wchar_t*>(p + 16);
    g_notices.push_back(n);
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(ShellLinks, ATrayIconIsAddedChangedAndRemovedWithItsTipCut) {
  const std::string longTip(100, 'T');
  HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

  // The shell's tray of the test prefix: a tray window of the test's own
  // takes its place, on top, so that what reaches the tray can be read.
  WNDCLASSA wc = {};
  wc.lpfnWndProc = FakeTrayProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "Shell_TrayWnd";
  RegisterClassA(&wc);
  HWND tray = CreateWindowA("Shell_TrayWnd", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), tray);
  g_notices.clear();
  HICON icon = CopyIcon(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)));
  EXPECT_TRUE(AddTrayIcon(owner, 7, icon, longTip.c_str()));
  ICONINFO info;
  EXPECT_FALSE(GetIconInfo(icon, &info)) << "the icon handed over is destroyed";
  EXPECT_TRUE(ModifyTrayIcon(owner, 7, CopyIcon(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_WARNING))), "New tip"));
  EXPECT_TRUE(DeleteTrayIcon(owner, 7));
  ASSERT_EQ(g_notices.size(), 3u);
  const DWORD messages[] = {NIM_ADD, NIM_MODIFY, NIM_DELETE};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_notices[i].message, messages[i]);
    EXPECT_EQ(g_notices[i].id, 7u);
    if (messages[i] != NIM_DELETE) {
      EXPECT_EQ(g_notices[i].callback, static_cast<UINT>(WM_TRAYICONNOTIFY));
    }
  }
  EXPECT_EQ(g_notices[0].tip, std::wstring(63, L'T')) << "63 characters reach the tray";
  EXPECT_EQ(g_notices[1].tip, L"New tip");
  DestroyWindow(tray);
  UnregisterClassA("Shell_TrayWnd", wc.hInstance);
  // The prefix's own tray takes the icons too.
  EXPECT_TRUE(AddTrayIcon(owner, 8, CopyIcon(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION))), "Real"));
  EXPECT_TRUE(DeleteTrayIcon(owner, 8));
  DestroyWindow(owner);
}
