// Shell folders under Wine: My Computer and Control Panel listed by the
// shell, folders that list nothing, the Recycle Bin taking dropped files,
// links dropped on a folder, folders written to a menu file and read back,
// and many openings leaving no shell list, reference or GDI object behind.
// Z: is the Unix root: it is listed, never opened.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/Handles.h"
#include "items/INIItem.h"
#include "menuview/DrawStyle.h"
#include "shell/IconDatabase.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "shell/ShellFolders.h"
#include "shell/Shortcuts.h"

using namespace shelltest;

namespace {

// A folder outside the file system that no special folder matches.
class StrayFolder : public FakeFolderBase {
public:
  // The mask comes in with the bits the caller asks about and goes out with those that hold. A
  // query for SFGAO_FOLDER | SFGAO_FILESYSTEM leaves only SFGAO_FOLDER, which places the object
  // outside the file system.
  STDMETHODIMP GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF* inOut) override {
    *inOut &= SFGAO_FOLDER;
    return S_OK;
  }
  // The flags are ignored, so the parsing name is the same plain word as the shown one: no path
  // that could lead back to the object.
  STDMETHODIMP GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET* name) override {
    name->uType = STRRET_CSTR;
    lstrcpyA(name->cStr, "Stray");
    return S_OK;
  }
  // The comma expression clears the out pointer before the error is returned, as COM asks of a
  // call that hands out no interface.
  STDMETHODIMP GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*, void** out) override {
    return *out = nullptr, E_NOINTERFACE;
  }
};

std::string Key(const std::string& file, const std::string& key) {
  char value[512];
  GetPrivateProfileStringA("Main", key.c_str(), "<none>", value, sizeof value, file.c_str());
  return value;
}

// The label must match exactly, case included, and the first match wins. No reference is added:
// the result belongs to the menu and must not be used after ReleaseMenu.
GItem* ChildLabelled(GItem* menu, const std::string& label) {
  for (GItem* it = menu->FirstChild; it; it = it->Next)
    if (label == it->Label.c_str()) return it;
  return nullptr;
}

// Commands here are paths, so case is ignored: a drive listed as "c:\" is found by "C:\".
GItem* ChildWithCommand(GItem* menu, const std::string& cmd) {
  for (GItem* it = menu->FirstChild; it; it = it->Next)
    if (lstrcmpiA(cmd.c_str(), it->Cmd.c_str()) == 0) return it;
  return nullptr;
}

// TRUE has the system create the folder when it does not exist yet. If the call fails the buffer
// keeps its empty string, which the caller asserts against.
std::string SpecialPath(int csidl) {
  char path[MAX_PATH] = "";
  SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE);
  return path;
}

// Each test gets a fixture of its own, so the temporary directory starts empty and file names may
// repeat from one test to the next.
class ShellFolders : public ::testing::Test {
protected:
  void SetUp() override {
    OleInitialize(nullptr);
    EnsureShellEnvironment();
    // The setting is global to the process. It is put back in TearDown, or a test that changes it
    // would alter the ones that follow.
    savedInternal = Config.UseInternalDirAsDefault;
  }
  void TearDown() override {
    Config.UseInternalDirAsDefault = savedInternal;
    OleUninitialize();
  }
  int savedInternal = 0;
  testsupport::TempDir dir{"qlshfold"};
};

}  // namespace

TEST_F(ShellFolders, MyComputerListsTheDrivesAndControlPanel) {
  // The name is asked of the shell, as it depends on the system's language; a fixed "Control
  // Panel" would fail on a translated system.
  TShellItem controls(nullptr, CSIDL_CONTROLS);
  const std::string controlPanel = controls.GetDisplayName(SHGDN_NORMAL).c_str();
  ASSERT_FALSE(controlPanel.empty());
  struct Case {
    // With 0 a drive is expected as a shell folder, with 1 as a directory submenu. Control Panel
    // has no directory and must stay a shell folder in both cases.
    int internalDirs;
    int driveType;  // type code of a drive's entry
  } cases[] = {{0, ItemTypeGShellFolder}, {1, ItemTypeSubDirItem}};
  for (const Case& c : cases) {
    // Set before the folder is made and expanded, since the type of the drive entries depends on
    // it.
    Config.UseInternalDirAsDefault = c.internalDirs;
    GItem* computer = CreateShellFolderItem("", CSIDL_DRIVES);
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->TypeCode, ItemTypeGShellFolder);
    computer->Expand();
    for (const char* drive : {"C:", "Z:"}) {
      // A root keeps its backslash either way.
      GItem* entry = ChildWithCommand(computer, std::string(drive) + "\\");
      ASSERT_NE(entry, nullptr) << drive << " with " << c.internalDirs << ": " << Listing(computer);
      EXPECT_EQ(entry->TypeCode, c.driveType) << drive;
      // An entry announces its submenu while its child list is still empty: reading a drive waits
      // until that entry itself is expanded.
      EXPECT_TRUE(entry->HasSubmenu) << drive;
      EXPECT_EQ(entry->FirstChild, nullptr) << drive << " is not opened";
      if (!c.internalDirs) {
        // For a shell folder the label must be the shell's own display name of the root, so the
        // same name is asked for independently and compared.
        TShellItem shell((std::string(drive) + "\\").c_str());
        EXPECT_EQ(std::string(entry->Label.c_str()), shell.GetDisplayName(SHGDN_NORMAL).c_str()) << drive;
      }
    }
    if (c.internalDirs) {
      // C:'s own listing holds its entries, not the drives submenu of a
      // bare drive.
      GItem* root = ChildWithCommand(computer, "C:\\");
      ASSERT_NE(root, nullptr);
      // The command "C:\" must be read as a directory. If the backslash were lost, the entry would
      // be a bare drive and open the list of drives instead.
      root->Expand();
      ASSERT_NE(root->FirstChild, nullptr);
      for (GItem* it = root->FirstChild; it; it = it->Next)
        EXPECT_NE(it->TypeCode, ItemTypeDrivesItem) << Listing(root);
    }
    GItem* panel = ChildLabelled(computer, controlPanel);
    ASSERT_NE(panel, nullptr) << Listing(computer);
    EXPECT_EQ(panel->TypeCode, ItemTypeGShellFolder);
    // Origin leads back to the folder the entry was listed in, and Level counts the nesting, one
    // more than the parent's.
    EXPECT_EQ(panel->Origin, computer);
    EXPECT_EQ(panel->Level, computer->Level + 1);
    // Released within the loop, so the second case lists the drives afresh under its own setting.
    ReleaseMenu(computer);
  }
}

TEST_F(ShellFolders, AFolderThatListsNothingShowsTheEmptyEntry) {
  CreateDirectoryA(dir.File("EMPTY").c_str(), nullptr);
  CreateDirectoryA(dir.File("GONE").c_str(), nullptr);
  const std::string file = dir.File("MENU.MNU");
  for (const char* name : {"EMPTY", "GONE"}) {
    // The record is written by hand. The digit before each key is the entry's number in the menu
    // file, the same 1 that is passed to the two reading calls below.
    WritePrivateProfileStringA("Main", "1Type", "8", file.c_str());
    WritePrivateProfileStringA("Main", "1Label", name, file.c_str());
    WritePrivateProfileStringA("Main", "1Cmd", "MNU_SHELLFOLDER", file.c_str());
    WritePrivateProfileStringA("Main", "1Params", dir.File(name).c_str(), file.c_str());
    // A stored path gone since it was written.
    if (std::string(name) == "GONE") RemoveDirectoryA(dir.File(name).c_str());
    SubINIItem owner("Main", file.c_str());
    // Reading back takes two calls with the same number, file and owner: this one makes the item,
    // and Read then loads the record into it.
    GItem* menu = CreateSubDirItemFromRecord(1, file.c_str(), &owner);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Read(1, file.c_str(), &owner), 1) << name;
    EXPECT_EQ(menu->TypeCode, ItemTypeGShellFolder) << name;
    menu->Expand();
    ASSERT_NE(menu->FirstChild, nullptr) << name;
    // The placeholder must be the only child. An empty listing and a failed one look alike to the
    // user.
    EXPECT_EQ(menu->FirstChild->Next, nullptr) << name;
    EXPECT_EQ(menu->FirstChild->TypeCode, ItemTypeEmptyItem) << name;
    EXPECT_EQ(std::string(menu->FirstChild->Label.c_str()), std::string(LoadLanguageText(IDL_EMPTY_MENU))) << name;
    ReleaseMenu(menu);
  }
}

TEST_F(ShellFolders, TheRecycleBinTakesDroppedFilesAndArgumentItems) {
  const struct {
    const char* what;
    bool run;  // run with argument items, else dropped on
  } rows[] = {{"dropped", false}, {"run with argument items", true}};
  for (const auto& row : rows) {
    const std::string file = dir.File(row.run ? "RUN.TXT" : "TRASH.TXT");
    WriteBytes(file, "x");
    // A new bin object for each row, so nothing from the drop is carried over to the run.
    GItem* bin = CreateShellFolderItem("", CSIDL_BITBUCKET);
    GItem* dropped = NewDirItem(file.c_str());
    // 2 is DROPEFFECT_MOVE: the bin takes files away from their folder, it does not copy them.
    EXPECT_EQ(bin->QueryDropEffect(dropped, 0, 0), 2u) << row.what;
    DWORD effect = 2;
    // Both ways in must end alike. Execute receives the items as arguments, DropItems receives
    // them with the wanted effect; each returns 1 for success.
    EXPECT_EQ(row.run ? bin->Execute(dropped) : bin->DropItems(dropped, nullptr, 0, &effect), 1) << row.what;
    // FileSize answers -1 for a file that does not exist, so this tells a moved file from one left
    // behind empty.
    EXPECT_EQ(FileSize(file), -1) << row.what << ": the file left its folder";
    dropped->Release();
    bin->Release();
  }
}

// A folder read back from a menu file takes pasted entries as its
// directory does; one without a file-system path refuses them and says so.
TEST_F(ShellFolders, APasteIntoAStoredFolderCopiesOrMovesTheFiles) {
  const std::string menuFile = dir.File("PASTE.MNU");
  CreateDirectoryA(dir.File("INTO").c_str(), nullptr);
  // Writes record 1 anew and reads it back, so each row tests a folder loaded from a file and not
  // one built in memory. The caller owns the result and releases it.
  auto stored = [&](const char* params) {
    WritePrivateProfileStringA("Main", "1Type", "8", menuFile.c_str());
    WritePrivateProfileStringA("Main", "1Label", "Into", menuFile.c_str());
    WritePrivateProfileStringA("Main", "1Cmd", "MNU_SHELLFOLDER", menuFile.c_str());
    WritePrivateProfileStringA("Main", "1Params", params, menuFile.c_str());
    SubINIItem owner("Main", menuFile.c_str());
    GItem* folder = CreateSubDirItemFromRecord(1, menuFile.c_str(), &owner);
    // When the record cannot be read, the item already made is released here and null is returned,
    // which the caller's assertion reports.
    if (folder && !folder->Read(1, menuFile.c_str(), &owner)) {
      folder->Release();
      folder = nullptr;
    }
    return folder;
  };
  // effect is what the paste asks for and effectAfter what must be reported as done. The last row
  // stores the number 17, CSIDL_DRIVES, in place of a path.
  const struct {
    const char* what;
    std::string params;
    DWORD effect;
    int result;
    DWORD effectAfter;
    bool sourceStays, arrives;
    int boxes;
  } rows[] = {
      {"a copy", dir.File("INTO"), DROPEFFECT_COPY, 1, DROPEFFECT_COPY, true, true, 0},
      {"a move", dir.File("INTO"), DROPEFFECT_MOVE, 1, DROPEFFECT_MOVE, false, true, 0},
      {"My Computer has no files", "17", DROPEFFECT_COPY, 0, DROPEFFECT_NONE, true, false, 1},
  };
  int serial = 0;
  for (const auto& row : rows) {
    // The serial number gives PASTED1.TXT, PASTED2.TXT and PASTED3.TXT. With one shared name, the
    // copy left in INTO by the first row would collide with the move of the second.
    const std::string name = "PASTED" + std::to_string(++serial) + ".TXT";
    const std::string source = dir.File(name);
    WriteBytes(source, "pasted");
    GItem* folder = stored(row.params.c_str());
    ASSERT_NE(folder, nullptr) << row.what;
    ASSERT_EQ(folder->TypeCode, ItemTypeGShellFolder) << row.what;
    GItem* pasted = NewDirItem(source.c_str());
    // Made anew for each row, so it counts only the message boxes of that row: none for a paste
    // that works, one for the refusal.
    BoxCounter boxes;
    DWORD effect = row.effect;
    // The effect goes in as the request and comes back as the outcome. A refusal must set it to
    // DROPEFFECT_NONE, or the source of a cut might be treated as moved.
    EXPECT_EQ(folder->InsertItemsAt(pasted, 0, nullptr, &effect), row.result) << row.what;
    EXPECT_EQ(effect, row.effectAfter) << row.what;
    EXPECT_EQ(boxes.Count(), row.boxes) << row.what;
    // ReadBytes alone cannot tell a missing file from an empty one, as both give "". The size
    // settles it: 6 for "pasted", -1 for no file.
    EXPECT_EQ(ReadBytes(source), row.sourceStays ? "pasted" : "") << row.what;
    EXPECT_EQ(FileSize(source), row.sourceStays ? 6 : -1) << row.what;
    EXPECT_EQ(FileSize(dir.File("INTO\\" + name)), row.arrives ? 6 : -1) << row.what;
    pasted->Release();
    folder->Release();
  }
}

TEST_F(ShellFolders, ALinkDropMakesAShortcutNamedAfterTheTarget) {
  // This directory lies outside the temporary one, so the test has to remove it itself at the end.
  CreateDirectoryA("C:\\DOCS", nullptr);
  WriteBytes("C:\\DOCS\\REPORT.TXT", "report");
  CreateDirectoryA(dir.File("LINKS").c_str(), nullptr);
  GItem* folder = NewShellFolderItem(dir.File("LINKS").c_str());
  ASSERT_NE(folder, nullptr);
  // The same file is dropped twice to see that the second link does not overwrite the first.
  for (int round = 0; round < 2; ++round) {
    GItem* dropped = NewDirItem("C:\\DOCS\\REPORT.TXT");
    // 4 is DROPEFFECT_LINK, which asks for a shortcut and leaves the file where it is.
    DWORD effect = 4;
    EXPECT_EQ(folder->DropItems(dropped, nullptr, 0, &effect), 1) << round;
    dropped->Release();
    if (round == 0) {
      ShortcutInfo info = {};
      // The link's name keeps the target's extension: REPORT.TXT gives REPORT.TXT.lnk. Its
      // contents are checked in the first round, while it is the only one.
      ASSERT_EQ(ReadShortcut(&info, dir.File("LINKS\\REPORT.TXT.lnk").c_str()), 1);
      EXPECT_STREQ(info.description, "REPORT.TXT");
      EXPECT_STREQ(info.target, "C:\\DOCS\\REPORT.TXT");
    }
  }
  EXPECT_GT(FileSize(dir.File("LINKS\\REPORT.TXT.lnk")), 0) << "the first link stays";
  // The number goes before the .lnk ending, so the file is still recognised as a shortcut.
  EXPECT_GT(FileSize(dir.File("LINKS\\REPORT.TXT (2).lnk")), 0) << "the second is numbered";
  folder->Release();
  testsupport::RemoveTree("C:\\DOCS");
}

TEST_F(ShellFolders, FoldersAreWrittenToMenuFilesAndReadBack) {
  const std::string file = dir.File("STORE.MNU");
  const std::string sendTo = SpecialPath(CSIDL_SENDTO);
  ASSERT_FALSE(sendTo.empty());
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing. The Send To path
    // is known only at run time and is therefore passed in as an argument.
    GItem* (*make)(const std::string& sendTo);
    std::string cmd, params;
    int readType;   // type code read back
    // -1 marks a folder known by its path alone. The 0 of the Send To row is not compared, because
    // what is read back there is no shell folder.
    int readCsidl;  // of a shell folder read back
  } cases[] = {
      {"Recycle Bin", [](const std::string&) { return CreateShellFolderItem("Bin", CSIDL_BITBUCKET); },
       "MNU_SHELLFOLDER", "10", ItemTypeGShellFolder, CSIDL_BITBUCKET},
      {"My Computer", [](const std::string&) { return CreateShellFolderItem("PC", CSIDL_DRIVES); },
       "MNU_SHELLFOLDER", "17", ItemTypeGShellFolder, CSIDL_DRIVES},
      // Made as the Send To menu makes it: its path is the command.
      {"Send To by number", [](const std::string&) { return CreateShellFolderItem("Send", CSIDL_SENDTO); }, sendTo,
       "<none>", ItemTypeSubDirItem, 0},
      // Met as a child of another folder: a path folder.
      {"Send To by path", [](const std::string& path) { return NewShellFolderItem(path.c_str()); },
       "MNU_SHELLFOLDER", sendTo, ItemTypeGShellFolder, -1},
  };
  for (const Case& c : cases) {
    // Each case starts without a file. Otherwise the "17" that My Computer stored under 1Params
    // would still be there when the next case expects that key to be missing.
    DeleteFileA(file.c_str());
    SubINIItem owner("Main", file.c_str());
    GItem* folder = c.make(sendTo);
    ASSERT_NE(folder, nullptr) << c.what;
    EXPECT_EQ(folder->IsStorable(), 1) << c.what;
    ASSERT_EQ(folder->Write(1, file.c_str(), &owner), 1) << c.what;
    // The type is 8 in all four cases, even for the one read back as a directory submenu. It is
    // the command that separates them: MNU_SHELLFOLDER or a path.
    EXPECT_EQ(Key(file, "1Type"), "8") << c.what;
    EXPECT_EQ(Key(file, "1Cmd"), c.cmd) << c.what;
    EXPECT_EQ(Key(file, "1Params"), c.params) << c.what;
    folder->Release();

    GItem* read = CreateSubDirItemFromRecord(1, file.c_str(), &owner);
    ASSERT_NE(read, nullptr) << c.what;
    ASSERT_EQ(read->Read(1, file.c_str(), &owner), 1) << c.what;
    EXPECT_EQ(read->TypeCode, c.readType) << c.what;
    // The cast gives null for the directory submenu, which has neither a Csidl nor a Shell to
    // check.
    if (GShellFolder* shell = dynamic_cast<GShellFolder*>(read)) {
      EXPECT_EQ(shell->Csidl, c.readCsidl) << c.what;
      // The record holds only a number or a path, so the shell object must have been looked up
      // again while reading.
      EXPECT_TRUE(shell->Shell.IsValid()) << c.what;
      if (c.readCsidl == -1) {
        EXPECT_EQ(std::string(shell->Shell.GetPath().c_str()), sendTo);
      }
    }
    read->Release();
  }
}

TEST_F(ShellFolders, AFolderThatCannotBeNamedAgainIsLeftOutWithoutAGap) {
  const std::string file = dir.File("GAPS.MNU");
  // The folder lives on the stack and the item below is given its address, so that item has to be
  // released before this scope ends.
  StrayFolder stray;
  // Eight bytes hold one id and the end of the list: cb = 6 covers its own two bytes and four of
  // data, and the last two are the zero length that ends the list.
  TPidl id(TPidl::Alloc(8));
  id.get()->mkid.cb = 6;
  GShellFolder* unnamed = new GShellFolder(nullptr, TShellItem(&stray, id.get()));
  // Neither a special folder's number nor a path can be found for this object, so a record of it
  // could not be opened again: it is not storable and its command stays empty.
  EXPECT_EQ(unnamed->IsStorable(), 0);
  EXPECT_EQ(DetectSpecialFolder(unnamed), 0);
  EXPECT_EQ(unnamed->Cmd.c_str(), std::string());

  GItem* bin = CreateShellFolderItem("Bin", CSIDL_BITBUCKET);
  GItem* computer = CreateShellFolderItem("PC", CSIDL_DRIVES);
  // The folder that cannot be stored stands in the middle, since a gap in the numbering shows only
  // when something follows it.
  bin->SetNext(unnamed);
  unnamed->SetNext(computer);
  SubINIItem* menu = new SubINIItem("Main", file.c_str());
  // One call receives the whole chain through its first item. The numbers count the items written
  // and not those offered, so the third item, PC, is stored as entry 2.
  menu->InsertItemsAt(bin, -2, nullptr, nullptr);
  EXPECT_EQ(Key(file, "1Label"), "Bin");
  EXPECT_EQ(Key(file, "2Label"), "PC");
  EXPECT_EQ(Key(file, "3Label"), "<none>");
  // The chain is undone first, so each item stands alone when it is released.
  bin->SetNext(nullptr);
  unnamed->SetNext(nullptr);
  bin->Release();
  unnamed->Release();
  computer->Release();
  menu->Release();
}

TEST_F(ShellFolders, OpeningAndClosingLeavesNothingBehind) {
  auto cycle = [] {
    for (int csidl : {CSIDL_DRIVES, CSIDL_CONTROLS}) {
      GItem* folder = CreateShellFolderItem("", csidl);
      folder->Expand();
      // GetDragIcon hands over an icon that the caller must destroy. Without that, the count of
      // GDI objects would grow through the test itself.
      for (GItem* it = folder->FirstChild; it; it = it->Next)
        if (HICON icon = it->GetDragIcon(0)) DestroyIcon(icon);
      ReleaseMenu(folder);
    }
  };
  cycle();  // the shell's own caches fill once
  // The counts are taken after one full cycle, so whatever is loaded once and kept is already part
  // of them.
  const long refs = LiveComRefCount(), lists = LivePidlCount(), items = GItem::LiveItems();
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // Fifty rounds make a small leak plain: one object lost per round would put a count fifty above
  // its start.
  for (int i = 0; i < 50; ++i) cycle();
  EXPECT_EQ(LiveComRefCount(), refs);
  EXPECT_EQ(LivePidlCount(), lists);
  EXPECT_EQ(GItem::LiveItems(), items);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi);
}

namespace {

// The pixels of a side x side square after paint ran on a white one.
std::vector<DWORD> Painted(int side, const std::function<void(HDC)>& paint) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = side;
  // A negative height stores the rows from the top down, so pixel (x, y) is found at y * side + x.
  info.bmiHeader.biHeight = -side;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits each pixel fills one DWORD and the rows need no padding, so the whole picture can
  // be copied as side * side values.
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, side, side};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  paint(dc);
  // GDI may queue its drawing. The bits are read directly below, so the queue must be emptied
  // first or the copy could miss the last strokes.
  GdiFlush();
  // The memory belongs to the bitmap and goes with it, so the pixels are copied out before the
  // clean-up.
  std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + side * side);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

}  // namespace

TEST_F(ShellFolders, MenusDrawTheShellsIconOfShellObjects) {
  IconCacheDir cache;
  ASSERT_NE(GlobalDrawStyle, nullptr);
  IconDatabase database(32);
  IconDatabase* savedDatabase = App.iconCache32;
  const int savedSize = Config.IconSize;
  // The application is lent a database that lives on this stack frame. The saved pointer is put
  // back at the end, before the database is destroyed.
  App.iconCache32 = &database;
  Config.IconSize = 32;
  GItem* computer = CreateShellFolderItem("", CSIDL_DRIVES);
  IconDatabase* db = SelectIconDatabase(&App, computer);
  // Shows that the lent database is the one drawing will use, so the side taken from it below is
  // the size that gets painted.
  ASSERT_EQ(db, &database);
  const int side = db->IconSize();
  HICON shellIcon = computer->GetDragIcon(0);
  ASSERT_NE(shellIcon, nullptr);
  // The expected picture is drawn with plain DrawIconEx at the same size and on the same white
  // ground, so the two can be compared pixel for pixel.
  const std::vector<DWORD> expected =
      Painted(side, [&](HDC dc) { DrawIconEx(dc, 0, 0, shellIcon, side, side, 0, nullptr, DI_NORMAL); });
  DestroyIcon(shellIcon);
  const RECT rect = {0, 0, side, side};
  EXPECT_EQ(Painted(side, [&](HDC dc) { GlobalDrawStyle->PaintIcon(dc, &rect, computer, 0, 0); }), expected);
  // Each painting destroys the icon it was given.
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // The count was taken after a first painting, so objects made once are in it. Painted frees its
  // own bitmap and device contexts, which leaves only the icons to show up as growth.
  for (int i = 0; i < 20; ++i) Painted(side, [&](HDC dc) { GlobalDrawStyle->PaintIcon(dc, &rect, computer, 0, 0); });
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi);
  computer->Release();
  App.iconCache32 = savedDatabase;
  Config.IconSize = savedSize;
}

TEST_F(ShellFolders, ACloneKeepsTheFolderAndItsEntryButNotItsFilter) {
  GShellFolder* bin = new GShellFolder("Bin", CSIDL_BITBUCKET);
  // Both filter fields get values other than the defaults, so a filter copied by mistake would
  // show in the clone.
  bin->Filter.Pattern = "*.TXT";
  bin->Filter.bOnlyDocs = 1;
  bin->Params = "10";
  GItem* copy = bin->Clone();
  GShellFolder* folder = dynamic_cast<GShellFolder*>(copy);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Csidl, CSIDL_BITBUCKET);
  EXPECT_EQ(std::string(folder->Label.c_str()), "Bin");
  EXPECT_EQ(std::string(folder->Params.c_str()), "10");
  // The comparison follows IShellFolder::CompareIDs, which returns the order in the low 16 bits of
  // its result; 0 there means equal.
  EXPECT_EQ(folder->Shell.Compare(bin->Shell) & 0xFFFF, 0) << "the same object";
  // The clone starts with the filter of a new folder: every name, and -1 where the original had 1.
  EXPECT_EQ(std::string(folder->Filter.Pattern.c_str()), "*.*");
  EXPECT_EQ(folder->Filter.bOnlyDocs, -1);
  copy->Release();
  bin->Release();
}
