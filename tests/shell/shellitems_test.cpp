// Shell objects as the menus use them, under Wine: executable kinds, links,
// the child enumerator, file operations through the shell on real files,
// the file-path and drop rules of shell items, and small COM fakes for
// what Wine's folders do not answer (icon extractors, context menus with a
// default entry, failed renames, printers).
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "base/Handles.h"
#include "shell/ShellFolders.h"
#include "shell/ShellItems.h"
#include "shell/ShellNamespace.h"
#include "shell/Shortcuts.h"

using namespace shelltest;

namespace {

// Looks for the id anywhere among the collected reports, for tests where other reports may come as
// well and their order does not matter.
bool Reported(int id) {
  for (int r : ShellReports())
    if (r == id) return true;
  return false;
}

// The system refuses to describe a closed handle, so failure means closed. This holds only while
// no new handle has been given the same value, so ask soon after the call under test.
bool HandleAlive(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != 0;
}

// GetIconInfo fails for a destroyed icon. When it succeeds it makes new bitmaps for the caller,
// which are deleted here so that the check itself leaks nothing.
bool IconAlive(HICON icon) {
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) return false;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return true;
}

// One bit per pixel in each mask: side 32 takes 128 bytes, side 16 takes 32. Mask rows are aligned
// to 16 bits, so the side must be a multiple of 16.
HICON MakeIcon(int side) {
  std::vector<BYTE> andBits(side * side / 8, 0x00), xorBits(side * side / 8, 0xFF);
  return CreateIcon(GetModuleHandleA(nullptr), side, side, 1, 1, andBits.data(), xorBits.data());
}

// An icon extractor whose answers the test sets; it keeps the icons it
// handed out so the test can see which ones are still alive.
class FakeExtractIcon : public IExtractIconA {
public:
  // The extractor is a member of its folder and starts with one reference of its own. Release only
  // counts and deletes nothing, so the object stays readable after the code under test has let go.
  LONG refs = 1;
  // This start value matches no expected answer, so a call that never came cannot pass for one
  // made with flags 0.
  UINT askedFlags = 0xFFFF;
  // Tells the caller that the location is no file to read the icon from, which leaves Extract as
  // the way to get it.
  UINT outFlags = GIL_NOTFILENAME;
  HRESULT locationResult = S_OK;
  HRESULT extractResult = S_OK;
  HICON large = nullptr, small = nullptr;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IExtractIconA) {
      *out = this;
      // The pointer handed out carries a reference that the receiver must give back.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP GetIconLocation(UINT flags, LPSTR file, UINT, int* index, UINT* out) override {
    askedFlags = flags;
    lstrcpyA(file, "fake");
    *index = 0;
    *out = outFlags;
    return locationResult;
  }
  STDMETHODIMP Extract(LPCSTR, UINT, HICON* outLarge, HICON* outSmall, UINT) override {
    // Both icons are made even when the result is a failure, so the test can see that they are
    // destroyed in that case too.
    large = MakeIcon(32);
    small = MakeIcon(16);
    *outLarge = large;
    *outSmall = small;
    return extractResult;
  }
};

// A context menu of two rows ("first", "second"); defaultRow marks one of
// them default (-1 none). It records the verb it was asked to run.
class FakeContextMenu : public IContextMenu {
public:
  LONG refs = 1;
  int defaultRow = 0;
  // -1 means nothing was run; 0 would already name the first row.
  int invoked = -1;
  std::string parameters;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IContextMenu) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  // The two commands take the ids first and first + 1, as a real handler numbers its rows from the
  // base it is given.
  STDMETHODIMP QueryContextMenu(HMENU menu, UINT position, UINT first, UINT, UINT) override {
    InsertMenuA(menu, position, MF_BYPOSITION | MF_STRING, first, "first");
    InsertMenuA(menu, position + 1, MF_BYPOSITION | MF_STRING, first + 1, "second");
    // TRUE makes the number a position and not a command id. It fits the row only in a menu that
    // was empty before, where position is 0.
    if (defaultRow >= 0) SetMenuDefaultItem(menu, static_cast<UINT>(defaultRow), TRUE);
    // A handler returns the number of ids it used in the low word: two rows, so 2.
    return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2);
  }
  STDMETHODIMP InvokeCommand(LPCMINVOKECOMMANDINFO info) override {
    // When a command is run by number, the verb field holds its offset from the first id and no
    // text, so the first row arrives as 0.
    invoked = static_cast<int>(reinterpret_cast<UINT_PTR>(info->lpVerb));
    // The text is copied, as the caller's string need not outlive the call, and a missing argument
    // is kept apart from an empty one.
    parameters = info->lpParameters ? info->lpParameters : "<null>";
    return S_OK;
  }
  STDMETHODIMP GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }
};

// A folder outside the file system: its children have the attributes the
// test sets and hand out the fakes above; renaming fails with renameResult.
class FakeFolder : public FakeFolderBase {
public:
  // With 0 no attribute holds, so a child is neither a folder nor part of the file system until a
  // test says otherwise.
  ULONG attributes = 0;
  HRESULT renameResult = E_FAIL;
  // Both fakes live inside the folder, so interfaces obtained from it must be released before the
  // folder leaves its scope.
  FakeExtractIcon extractor;
  FakeContextMenu context;

  STDMETHODIMP GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF* inOut) override {
    *inOut &= attributes;
    return S_OK;
  }
  // Only these two interfaces are known. Going through QueryInterface adds the caller's reference,
  // which lets a test check the count afterwards.
  STDMETHODIMP GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID iid, UINT*, void** out) override {
    if (iid == IID_IExtractIconA) return extractor.QueryInterface(iid, out);
    if (iid == IID_IContextMenu) return context.QueryInterface(iid, out);
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET* name) override {
    name->uType = STRRET_CSTR;
    lstrcpyA(name->cStr, "Fake Child");
    return S_OK;
  }
  // The new id is cleared even though the rename fails, so the caller never finds or frees a stray
  // pointer.
  STDMETHODIMP SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD* out) override {
    if (out) *out = nullptr;
    return renameResult;
  }
};

// One child id of the fake folder (four bytes of data).
TPidl FakeChildId() {
  // The id's length of 6 counts its own two bytes, so with the two bytes of the end mark the list
  // is 8 bytes long.
  TPidl id(TPidl::Alloc(8));
  id.get()->mkid.cb = 6;
  id.get()->mkid.abID[0] = 'F';
  return id;
}

class ShellItems : public ::testing::Test {
protected:
  void SetUp() override {
    OleInitialize(nullptr);
    EnsureShellEnvironment();
  }
  // OLE is closed after the test body, when the shell items on its stack have already released
  // their interfaces.
  void TearDown() override { OleUninitialize(); }
  testsupport::TempDir dir{"qlshitems"};
};

}  // namespace

TEST_F(ShellItems, ExecutableKindsOfProgramsAndFolders) {
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string w = windows;
  WriteBytes(dir.File("plain.txt"), "not a program");
  struct Case {
    std::string path;
    // 2 is expected for a windowed program, 4 for a console program, and 0 for whatever cannot be
    // run.
    int kind;
  } cases[] = {{w + "\\notepad.exe", 2}, {w + "\\system32\\cmd.exe", 4}, {w, 0}, {dir.File("plain.txt"), 0}};
  for (const Case& c : cases) {
    TShellItem item(c.path.c_str());
    ASSERT_TRUE(item.IsValid()) << c.path;
    // Both start at -1, so a version that was never written can be told from a real one.
    int major = -1, minor = -1;
    EXPECT_EQ(item.GetExeType(&major, &minor), c.kind) << c.path;
    if (c.kind == 2) {
      EXPECT_GE(major, 3) << c.path << ": the Windows version";
    }
    if (c.path == w) {
      EXPECT_EQ(major, -1) << "a folder leaves the versions alone";
    }
  }
}

TEST_F(ShellItems, AShortcutResolvesToItsTargetAndAnythingElseToItself) {
  WriteBytes(dir.File("TARGET.TXT"), "x");
  ASSERT_EQ(CreateShortcutFile(dir.File("TARGET.TXT").c_str(), dir.File("to target.lnk").c_str(), "d"), S_OK);
  TShellItem link(dir.File("to target.lnk").c_str());
  EXPECT_EQ(std::string(link.ResolveShortcut(nullptr).GetPath().c_str()), dir.File("TARGET.TXT"));
  TShellItem plain(dir.File("TARGET.TXT").c_str());
  EXPECT_EQ(std::string(plain.ResolveShortcut(nullptr).GetPath().c_str()), dir.File("TARGET.TXT"));
  // A link that does not exist must give an empty item, not one that names the missing file.
  EXPECT_FALSE(TShellItem(dir.File("gone.lnk").c_str()).ResolveShortcut(nullptr).IsValid());
}

TEST_F(ShellItems, TheEnumeratorWalksEveryChildAndReportsReadsPastTheEnd) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) WriteBytes(dir.File(name), "x");
  CreateDirectoryA(dir.File("EMPTY").c_str(), nullptr);
  ReporterScope reports;
  {
    TShellItem folder(dir.path.c_str());
    // No child kind is left out here, so the directory EMPTY is expected beside the three files.
    // The later enumerators ask for non-folders only and see just the files.
    ShellEnumerator e(folder, nullptr, -1);
    ASSERT_TRUE(e.IsValid());
    // Index becomes -1 once the last child is passed. The postfix step returns the child before
    // moving on, so the loop reads four names and stops without reading at the end.
    std::vector<std::string> names;
    while (e.Index() != -1) names.push_back(TShellItem(e++).GetDisplayName(SHGDN_INFOLDER | SHGDN_FORPARSING).c_str());
    // The shell promises no order for its children, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "EMPTY"}));
    EXPECT_TRUE(ShellReports().empty());

    // Back to the start: the reset reads nothing, so the current element
    // is the one before it; stepping reaches the second child.
    ShellEnumerator again(folder, nullptr, SHCONTF_NONFOLDERS);
    const std::string first = TShellItem(again.Current()).GetDisplayName(SHGDN_FORPARSING).c_str();
    again.Reset();
    EXPECT_EQ(TShellItem(again.Current()).GetDisplayName(SHGDN_FORPARSING).c_str(), first);
    EXPECT_TRUE(TShellItem(again.At(1)).IsValid());
    EXPECT_EQ(again.Index(), 1);
    // The element before the first exhausts the enumerator.
    again.At(0);
    --again;
    EXPECT_EQ(again.Index(), -1);
    EXPECT_EQ(std::count(ShellReports().begin(), ShellReports().end(), kShellErrEnumAtEnd), 1);

    // At the end every way of reading or stepping says so exactly once,
    // and none of them starts the listing over; only a reset does.
    const struct {
      const char* what;
      // Each row is a plain function that takes the enumerator, so one loop can put every way of
      // reading through the same checks.
      TRelativePidl (*step)(ShellEnumerator&);
    } rows[] = {
        {"postfix increment", [](ShellEnumerator& at) { return at++; }},
        {"postfix decrement", [](ShellEnumerator& at) { return at--; }},
        {"prefix increment", [](ShellEnumerator& at) { return ++at; }},
        {"prefix decrement", [](ShellEnumerator& at) { return --at; }},
        {"current", [](ShellEnumerator& at) { return at.Current(); }},
        {"the first element", [](ShellEnumerator& at) { return at.At(0); }},
        {"the second element", [](ShellEnumerator& at) { return at.At(1); }},
    };
    for (const auto& row : rows) {
      // A new enumerator for each row, walked to its end, so no row depends on the state another
      // one left.
      ShellEnumerator ended(folder, nullptr, SHCONTF_NONFOLDERS);
      while (ended.Index() != -1) ended++;
      // Cleared after the walk, so the one report expected below can only come from the step being
      // tested.
      ShellReports().clear();
      EXPECT_FALSE(row.step(ended).pidl) << row.what;
      EXPECT_EQ(ended.Index(), -1) << row.what;
      EXPECT_EQ(ShellReports(), std::vector<int>{kShellErrEnumAtEnd}) << row.what;
      // Shows that the end is not final: after a reset the second child can be reached again.
      ended.Reset();
      EXPECT_TRUE(TShellItem(ended.At(1)).IsValid()) << row.what;
      EXPECT_EQ(ended.Index(), 1) << row.what;
    }
  }
  ShellReports().clear();
  TShellItem empty(dir.File("EMPTY").c_str());
  ShellEnumerator none(empty, nullptr, -1);
  EXPECT_EQ(none.Index(), -1) << "an empty folder is at its end at once";
  // The postfix step has no child to return here, so it gives an empty one and reports the end
  // just as in a folder that was walked through.
  EXPECT_FALSE(TShellItem(none++).IsValid());
  EXPECT_EQ(ShellReports(), std::vector<int>{kShellErrEnumAtEnd});
}

TEST_F(ShellItems, FileOperationsFollowTheObjectTheyMoved) {
  WriteBytes(dir.File("DOC.TXT"), "text");
  CreateDirectoryA(dir.File("INTO").c_str(), nullptr);
  CreateDirectoryA(dir.File("BACK").c_str(), nullptr);
  TShellItem item(dir.File("DOC.TXT").c_str());
  // No questions, no progress window and no error boxes: a dialog would hold up the test, as
  // nobody is there to answer it.
  const FILEOP_FLAGS quiet = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;

  // Into a folder, and to a file name of its own.
  EXPECT_EQ(item.CopyTo(dir.File("INTO").c_str(), true, quiet, nullptr, nullptr), 1);
  EXPECT_EQ(FileSize(dir.File("INTO\\DOC.TXT")), 4);
  EXPECT_EQ(item.CopyTo(dir.File("COPY.TXT").c_str(), false, quiet, nullptr, nullptr), 1);
  EXPECT_EQ(FileSize(dir.File("COPY.TXT")), 4);

  // A move with or without the trailing backslash names the same place.
  for (const std::string& to : {dir.File("BACK"), dir.File("INTO") + "\\"}) {
    TShellItem moving(dir.File("COPY.TXT").c_str());
    // In the first round COPY.TXT moves from the test directory to BACK. The second round no
    // longer finds it there, so it starts from BACK and moves the file on to INTO.
    if (!moving.IsValid()) moving = TShellItem((dir.File("BACK") + "\\COPY.TXT").c_str());
    ASSERT_EQ(moving.MoveTo(to.c_str(), quiet, nullptr, nullptr), 1) << to;
    std::string expected = to;
    if (expected.back() != '\\') expected += '\\';
    // The item must name the file in its new place; one that kept the old id would point at
    // nothing.
    EXPECT_EQ(std::string(moving.GetPath().c_str()), expected + "COPY.TXT") << to;
    EXPECT_GE(FileSize(expected + "COPY.TXT"), 0) << to;
  }

  // A deleted item is empty; one that could not be deleted names its file.
  TShellItem doomed(dir.File("INTO\\COPY.TXT").c_str());
  EXPECT_EQ(doomed.Delete(quiet, nullptr, nullptr), 1);
  EXPECT_FALSE(doomed.IsValid());
  EXPECT_EQ(doomed.GetDisplayName(SHGDN_NORMAL).c_str(), std::string());
  EXPECT_EQ(FileSize(dir.File("INTO\\COPY.TXT")), -1);
}

TEST_F(ShellItems, ARenameNamesTheNewObjectAndAFailedOneChangesNothing) {
  WriteBytes(dir.File("OLD.TXT"), "x");
  // Made from its folder, the item keeps its absolute list: the rename
  // must carry it along.
  TShellItem folder(dir.path.c_str());
  TPidl folderList = folder.GetAbsolutePidl();
  TRelativePidl child;
  ASSERT_EQ(folder.ParseDisplayName(child, "OLD.TXT"), S_OK);
  // The item is given the folder, the child's id and the folder's absolute list, so there is a
  // stored list that could go stale when the name changes.
  TShellItem item(child.folder.get(), child.pidl.get(), folderList.get());
  if (item.Rename("NEW.TXT", nullptr, SHGDN_INFOLDER) == 1) {
    EXPECT_EQ(std::string(item.GetPath().c_str()), dir.File("NEW.TXT"));
    EXPECT_EQ(FileSize(dir.File("NEW.TXT")), 1);
  } else {
    // A failed rename is reported as a failure of the test, as otherwise the two checks above
    // would be skipped unnoticed.
    ADD_FAILURE() << "Wine did not rename through the folder";
  }

  FakeFolder fake;
  TPidl id = FakeChildId();
  TPidl parentList;
  // Two bytes hold only the end mark, an empty list, which stands for the desktop. The fake child
  // is thus placed directly below it.
  parentList.reset(TPidl::Alloc(2));
  TShellItem faked(&fake, id.get(), parentList.get());
  ReporterScope reports;
  // The size is noted before the attempt, so a list that was extended or cut by the failed rename
  // shows up afterwards.
  const UINT before = faked.StoredAbsolutePidl() ? TPidl::GetSize(faked.StoredAbsolutePidl()) : 0;
  EXPECT_EQ(faked.Rename("Other", nullptr, SHGDN_INFOLDER), 0);
  EXPECT_TRUE(faked.IsValid()) << "the item still names its object";
  EXPECT_EQ(TPidl::GetSize(faked.RelativePidl()), id.GetSize());
  EXPECT_EQ(TPidl::GetSize(faked.StoredAbsolutePidl()), before);
  // Two reports are due for one failure: the folder's refusal and the rename as a whole.
  EXPECT_TRUE(Reported(kShellErrSetName));
  EXPECT_TRUE(Reported(kShellErrCannotRename));
  // A name of 260 characters or more is refused before the folder sees it.
  EXPECT_EQ(faked.Rename(std::string(300, 'n').c_str(), nullptr, 0), 0);
}

TEST_F(ShellItems, TheExtractorsIconIsTakenAndTheOtherDestroyed) {
  struct Case {
    UINT sizeFlags, stateFlags;
    // The flags GetIconLocation must receive. An open icon asks for GIL_OPENICON, but with the
    // shell's icon size only GIL_FORSHELL is expected, even though the open state is passed too.
    UINT expectGil;
    HRESULT extract;
    int kept;  // 0 large, 1 small, -1 none
  } cases[] = {
      {SHGFI_LARGEICON, 0, 0, S_OK, 0},
      {SHGFI_SMALLICON, 0, 0, S_OK, 1},
      {SHGFI_LARGEICON, SHGFI_OPENICON, GIL_OPENICON, S_OK, 0},
      {SHGFI_SHELLICONSIZE, SHGFI_OPENICON, GIL_FORSHELL, S_OK, 0},
      {SHGFI_LARGEICON, 0, 0, E_FAIL, -1},
  };
  for (const Case& c : cases) {
    FakeFolder fake;
    fake.extractor.extractResult = c.extract;
    TPidl id = FakeChildId();
    TShellItem item(&fake, id.get());
    ReporterScope reports;
    HICON icon = item.GetIcon(c.sizeFlags, c.stateFlags);
    EXPECT_EQ(fake.extractor.askedFlags, c.expectGil) << c.sizeFlags;
    // Read only after the call, because the extractor makes its icons during it. When extraction
    // fails no icon is wanted, so both of them must be gone.
    HICON wanted = c.kept == 0 ? fake.extractor.large : c.kept == 1 ? fake.extractor.small : nullptr;
    EXPECT_EQ(icon, wanted) << c.sizeFlags << " " << c.extract;
    for (HICON made : {fake.extractor.large, fake.extractor.small})
      EXPECT_EQ(IconAlive(made), made == wanted) << "an icon the caller does not get is destroyed";
    // The icon returned belongs to the caller.
    if (icon) DestroyIcon(icon);
    if (FAILED(c.extract)) {
      EXPECT_TRUE(Reported(kShellErrIconExtract));
    }
  }
}

TEST_F(ShellItems, OnlyADefaultInFirstPlaceRuns) {
  struct Case {
    int defaultRow;
    int ran;
  } cases[] = {{0, 1}, {1, 0}, {-1, 0}};
  for (const Case& c : cases) {
    FakeFolder fake;
    fake.context.defaultRow = c.defaultRow;
    TPidl id = FakeChildId();
    TShellItem item(&fake, id.get());
    // A default in the second row is not enough: InvokeDefaultCommand runs something only when the
    // first row is the default, and answers 0 otherwise.
    EXPECT_EQ(item.InvokeDefaultCommand("ARG"), c.ran) << c.defaultRow;
    EXPECT_EQ(fake.context.invoked, c.ran ? 0 : -1) << c.defaultRow;
    if (c.ran) {
      EXPECT_EQ(fake.context.parameters, "ARG");
    }
    // Back at the one reference the fake started with, also when nothing was run.
    EXPECT_EQ(fake.context.refs, 1) << "every reference is given back";
  }
}

TEST_F(ShellItems, AFileGivesItsContextMenuAndTheMenuInterface) {
  WriteBytes(dir.File("MENU.TXT"), "x");
  GShellItem* item = new GShellItem(dir.File("MENU.TXT").c_str());
  IContextMenu* raw = nullptr;
  HMENU menu = item->GetShellContextMenu(&raw);
  // Takes over the reference the call handed out and releases it at the end of the test. The menu
  // is destroyed before that, while the interface that filled it still exists.
  TComRef<IContextMenu> context(raw);
  EXPECT_NE(menu, nullptr);
  EXPECT_TRUE(context);
  if (menu) {
    EXPECT_GT(GetMenuItemCount(menu), 0);
    DestroyMenu(menu);
  }
  item->Release();
}

TEST_F(ShellItems, TheFilePathRuleOfShellItems) {
  // A folder: without a command of its own its path comes from the shell.
  struct Case {
    const char* cmd;
    const char* params;
    std::string expected;
  } cases[] = {
      {"C:\\X.TXT", "", "C:\\X.TXT"},
      {"C:\\X.TXT", "5", "C:\\X.TXT"},
      {"C:\\X.TXT", "D:\\Y", "D:\\Y"},
      {"MNU_SHELLFOLDER", "17", dir.path},
      {"MNU_SHELLFOLDER", "C:\\ELSEWHERE", dir.path},
      {"", "", dir.path},
  };
  for (const Case& c : cases) {
    GShellFolder* item = new GShellFolder(dir.path.c_str());
    item->Cmd = c.cmd;
    item->Params = c.params;
    // Filled beforehand, so a function that leaves the buffer alone is caught returning the old
    // text.
    char buffer[MAX_PATH] = "junk";
    EXPECT_EQ(std::string(item->GetFilePath(buffer)), c.expected) << c.cmd << " " << c.params;
    item->Release();
  }
  // A special folder without a file-system path has none.
  GShellFolder* bin = new GShellFolder("Bin", CSIDL_BITBUCKET);
  bin->Cmd = "MNU_SHELLFOLDER";
  bin->Params = "10";
  char buffer[MAX_PATH] = "junk";
  EXPECT_EQ(std::string(bin->GetFilePath(buffer)), "");
  bin->Release();
}

TEST_F(ShellItems, DropEffectsFollowTheFolderTheItemWasListedIn) {
  struct Case {
    int csidl;
    // The effect expected from the item's folder alone: a link in Send To, a move in the Recycle
    // Bin, nothing in Fonts or in a folder that is not special.
    DWORD effect;
  } cases[] = {{CSIDL_PRINTERS, 0x20}, {CSIDL_SENDTO, 4}, {CSIDL_BITBUCKET, 2}, {CSIDL_FONTS, 0}, {-1, 0}};
  WriteBytes(dir.File("DRAG.TXT"), "x");
  GItem* dragged = NewDirItem(dir.File("DRAG.TXT").c_str());
  for (const Case& c : cases) {
    FakeFolder fake;
    TPidl id = FakeChildId();
    // The constructor is given the desktop for the -1 case, and the field is then overwritten, so
    // the origin no longer counts as a special folder.
    GShellFolder* origin = new GShellFolder("Origin", c.csidl == -1 ? CSIDL_DESKTOP : c.csidl);
    origin->Csidl = c.csidl;
    origin->Cmd = c.csidl == -1 ? "" : "MNU_SHELLFOLDER";
    GShellItem* item = new GShellItem(nullptr, TShellItem(&fake, id.get()));
    // The item itself comes from the fake folder. Only its origin ties it to the special folder,
    // so the effect must be decided from there.
    item->SetOrigin(origin);
    EXPECT_EQ(item->QueryDropEffect(dragged, 0, 0), c.effect) << c.csidl;
    // The item lets go of its links while the origin still exists; the origin is released last.
    item->DropLinks();
    item->Release();
    origin->Release();
  }
  dragged->Release();
}

namespace {
SHELLEXECUTEINFOA g_executed;
std::string g_executedParameters;
std::vector<BYTE> g_executedList;
HANDLE g_process = nullptr;
BOOL FakeExecute(SHELLEXECUTEINFOA* info) {
  // The copied structure still holds the caller's pointers, which are good only during the call.
  // The parameters and the id list are therefore copied into storage of their own.
  g_executed = *info;
  g_executedParameters = info->lpParameters ? info->lpParameters : "<null>";
  const BYTE* list = static_cast<const BYTE*>(info->lpIDList);
  // The size includes the end mark, so the copy is a complete list that can be compared byte for
  // byte.
  g_executedList.assign(list, list + TPidl::GetSize(static_cast<LPCITEMIDLIST>(info->lpIDList)));
  // An event stands in for the process: it is a real kernel handle, so closing it can be observed
  // without starting a program.
  g_process = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  info->hProcess = g_process;
  return TRUE;
}
}  // namespace

TEST_F(ShellItems, APrinterRunsByItsIdListAndItsProcessHandleIsClosed) {
  // From here on the program's launches go to the fake. The seam is cleared again below, so later
  // tests do not run into it.
  SetShellExecuteSeam(FakeExecute);
  FakeFolder fake;
  TPidl id = FakeChildId();
  TShellItem printers(nullptr, CSIDL_PRINTERS);
  ASSERT_TRUE(printers.IsValid());
  TPidl printersList = printers.GetAbsolutePidl();
  GShellFolder* origin = new GShellFolder("Printers", CSIDL_PRINTERS);
  origin->Cmd = "MNU_SHELLFOLDER";
  // With the printers folder's absolute list stored in the item, the printer's full id is that
  // list followed by the child's id, which is what Concat builds for the comparison.
  GShellItem* printer = new GShellItem(nullptr, TShellItem(&fake, id.get(), printersList.get()));
  printer->SetOrigin(origin);
  TPidl expected = TPidl::Concat(printersList.get(), id.get());

  WriteBytes(dir.File("PRINT.TXT"), "x");
  GItem* dropped = NewDirItem(dir.File("PRINT.TXT").c_str());
  struct Case {
    GItem* arguments;
    std::string parameters;
  } cases[] = {{nullptr, "<null>"}, {dropped, dir.File("PRINT.TXT")}};
  for (const Case& c : cases) {
    // Reset for each case, so a handle found afterwards proves that the fake was called this time.
    g_process = nullptr;
    // A drop and a plain run must end in the same launch; only the parameters differ, the dropped
    // file's path or none at all.
    EXPECT_EQ(c.arguments ? printer->DropItems(c.arguments, nullptr, 0, nullptr) : printer->Execute(nullptr), 1);
    // The id list names the printer because it has no file path. SEE_MASK_NOCLOSEPROCESS makes the
    // system return a process handle, and closing it becomes the caller's duty.
    EXPECT_EQ(g_executed.fMask, static_cast<ULONG>(SEE_MASK_IDLIST | SEE_MASK_NOCLOSEPROCESS));
    EXPECT_EQ(g_executedParameters, c.parameters);
    EXPECT_EQ(g_executedList, std::vector<BYTE>(reinterpret_cast<BYTE*>(expected.get()),
                                                reinterpret_cast<BYTE*>(expected.get()) + expected.GetSize()));
    ASSERT_NE(g_process, nullptr);
    EXPECT_FALSE(HandleAlive(g_process)) << "the process handle is closed";
  }
  SetShellExecuteSeam(nullptr);
  dropped->Release();
  printer->DropLinks();
  printer->Release();
  origin->Release();
}

TEST_F(ShellItems, FileInformationOfMissingFilesAndDriveRoots) {
  FindFileRecord record;
  // The function returns 1 when nothing is found and 0 on success, the reverse of most calls in
  // these tests.
  EXPECT_EQ(FindFirstFileInfo(&record, dir.File("missing.txt").c_str()), 1);
  EXPECT_EQ(record.data.dwFileAttributes, 0u) << "a missing file is no hidden system directory";
  // A drive root has no directory entry for FindFirstFile to find, so success here means the
  // record was filled in another way, with the directory attribute and no other.
  EXPECT_EQ(FindFirstFileInfo(&record, "C:\\"), 0);
  EXPECT_EQ(record.data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(ShellItems, AFolderTakesDropsAndAFileGivesItsData) {
  WriteBytes(dir.File("DATA.TXT"), "x");
  TShellItem folder(dir.path.c_str()), file(dir.File("DATA.TXT").c_str());
  EXPECT_TRUE(folder.GetDropTarget(nullptr));
  EXPECT_TRUE(file.GetDataObject(nullptr));
  EXPECT_FALSE(TShellItem().GetDropTarget(nullptr)) << "an empty item has none";
}

namespace {
// The browser passes its callback a single value, which already carries the button to press. The
// folder to select has to travel in a global.
std::string g_select;
WPARAM g_answer = 0;
bool g_answered = false;
DWORD g_asked = 0;
void PressAnswer(HWND window) {
  // The timer and the selection notice can both get here. The first one answers, and a later one
  // must not post a second button press.
  if (g_answered) return;
  g_answered = true;
  // Posted and not sent, so the callback returns before the dialog handles the button and closes.
  PostMessageA(window, WM_COMMAND, g_answer, 0);
}
// Selects g_select in the browser, then presses the button: OK once the
// browser reports the folder selected (Wine fills its tree after the
// initialisation notice: a selection asked for before then is lost, and an
// OK answers with the tree's root), Cancel at once. The selection is asked
// for again every 100 ms until the browser reports it; should it never come,
// the button is pressed after thirty seconds all the same (a loaded machine
// has taken more than five to fill the tree), and the test fails on the
// answer instead of waiting for ever.
int CALLBACK AnswerBrowser(HWND window, UINT message, LPARAM value, LPARAM answer) {
  if (message == BFFM_INITIALIZED) {
    // All of this is set again for each dialog, or the answer given to the first would keep the
    // second from being answered.
    g_answer = static_cast<WPARAM>(answer);
    g_answered = false;
    SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(g_select.c_str()));
    if (g_answer != IDOK) {
      PressAnswer(window);
      return 0;
    }
    // The start of the thirty seconds. The tick counts are unsigned, so the difference stays right
    // even if the counter wraps in between.
    g_asked = GetTickCount();
    SetTimer(window, 0x51EC, 100, [](HWND w, UINT, UINT_PTR id, DWORD) {
      if (g_answered || GetTickCount() - g_asked > 30000) {
        // The timer is stopped before the button is pressed, so it does not fire again while the
        // dialog closes.
        KillTimer(w, id);
        PressAnswer(w);
        return;
      }
      // Asked again until the tree, filled meanwhile, takes the selection.
      SendMessageA(w, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(g_select.c_str()));
    });
  }
  // The value is the id list of the folder now selected. Cancel needs no such notice, since its
  // button was pressed at initialisation.
  if (message == BFFM_SELCHANGED && g_answer == IDOK && value) {
    char path[MAX_PATH] = "";
    // The notice also comes for other folders, such as the tree's root. Only the wanted path
    // counts, compared without case; a folder with no path fails the conversion and is passed
    // over.
    if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(value), path) && lstrcmpiA(path, g_select.c_str()) == 0)
      PressAnswer(window);
  }
  return 0;
}
}  // namespace

TEST_F(ShellItems, TheFolderBrowserGivesTheChosenFolder) {
  CreateDirectoryA(dir.File("SUB").c_str(), nullptr);
  TShellItem root(dir.path.c_str());
  g_select = dir.File("SUB");
  struct Case {
    WPARAM button;
    int chosen;
  } cases[] = {{IDOK, 1}, {IDCANCEL, 0}};
  for (const Case& c : cases) {
    TRelativePidl out;
    // Starts at -1 to show that a cancelled dialog leaves the caller's image index alone.
    int image = -1;
    // The last argument reaches the callback as the button it has to press, so one callback serves
    // both cases.
    EXPECT_EQ(root.BrowseForFolder(out, nullptr, "Pick", BIF_RETURNONLYFSDIRS, &image, true, AnswerBrowser,
                                   static_cast<LPARAM>(c.button)),
              c.chosen)
        << c.button;
    if (c.chosen) {
      EXPECT_EQ(std::string(TShellItem(out).GetDisplayName(SHGDN_FORPARSING).c_str()), dir.File("SUB"));
      EXPECT_EQ(TPidl::GetItemCount(out.pidl.get()), 1) << "the last id, in the folder that holds it";
    } else {
      EXPECT_FALSE(out.pidl);
      EXPECT_EQ(image, -1);
    }
  }
  TRelativePidl none;
  // An empty item has no folder to start from, so the call must return 0 at once. No callback is
  // given here, and an opened dialog would wait without an answer.
  EXPECT_EQ(TShellItem().BrowseForFolder(none, nullptr, "", 0, nullptr, false, nullptr, 0), 0);
}
