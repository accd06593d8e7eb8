// What the shell of this platform does with the calls the shell items lean
// on: file context menus, CompareIDs, SetNameOf, the Printers folder's
// children, SHAddToRecentDocs, IExtractIconA and class texts. Each finding
// is printed ("shell probe: ...") and what the shell items rely on is
// asserted; where a later Wine may do more (Printers' children), the
// assertion holds either way.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <cstdio>
#include <string>
#include "ShellTestSupport.h"
#include "base/Handles.h"

using namespace shelltest;

namespace {

// Puts questions to the shell about a temporary folder with two small files and records the
// answers. The fixture binds the desktop folder and the temporary one, and the tests turn names
// into item lists through either: the desktop gives absolute lists, the bound folder gives child
// lists. Results are gathered as text and printed, so a failed expectation can be read against
// what the shell did. The class text test stands outside the fixture, as it needs neither folder
// nor files.
void Finding(const char* what, const std::string& result) { std::printf("shell probe: %s: %s\n", what, result.c_str()); }
// Eight hex digits keep a result comparable with the SDK's constants: E_NOTIMPL prints as
// 0x80004001. That is ten characters and a terminator, which fits the buffer.
std::string Hr(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}
// The length of -1 makes the conversion include the terminator, which is where the returned string
// ends. The buffer has room for 259 characters and that terminator.
std::wstring Wide(const std::string& s) {
  wchar_t w[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w, MAX_PATH);
  return w;
}

class ShellProbe : public ::testing::Test {
protected:
  // The files are written before any name is parsed, since the folder looks the names up on disk.
  // A failed ASSERT here keeps the test body from running, so the tests use desktop and folder
  // without checking them again.
  void SetUp() override {
    EnsureShellEnvironment();
    CoInitialize(nullptr);
    WriteSizedFile(dir.File("a.txt"), 3);
    WriteSizedFile(dir.File("b.txt"), 5);
    ASSERT_EQ(SHGetDesktopFolder(desktop.OutPtr()), S_OK);
    absoluteDir = Parse(desktop.get(), dir.path);
    ASSERT_TRUE(absoluteDir);
    ASSERT_EQ(desktop->BindToObject(absoluteDir.get(), nullptr, IID_IShellFolder, folder.OutVoid()), S_OK);
  }
  // The interface pointers are dropped while COM is still up; left to the members' destructors,
  // they would be released after CoUninitialize.
  void TearDown() override {
    folder.reset();
    desktop.reset();
    CoUninitialize();
  }
  // The folder passed in decides the kind of list: the desktop takes a full path and gives an
  // absolute list, the bound folder takes a bare file name and gives a child list. If parsing
  // fails the list stays null and the result is empty, which a caller can test.
  static TPidl Parse(IShellFolder* in, const std::string& name) {
    std::wstring w = Wide(name);
    LPITEMIDLIST list = nullptr;
    ULONG eaten = 0;
    // ParseDisplayName wants a writable string, hence the local wide copy.
    in->ParseDisplayName(nullptr, nullptr, &w[0], &eaten, &list, nullptr);
    return TPidl(list);
  }

  testsupport::TempDir dir{"qlprobe"};
  TComRef<IShellFolder> desktop, folder;
  TPidl absoluteDir;
};

}  // namespace

TEST_F(ShellProbe, FileContextMenu) {
  TPidl file = Parse(folder.get(), "a.txt");
  ASSERT_TRUE(file);
  LPCITEMIDLIST one = file.get();
  TComRef<IContextMenu> menu;
  const HRESULT hr = folder->GetUIObjectOf(nullptr, 1, &one, IID_IContextMenu, nullptr, menu.OutVoid());
  Finding("GetUIObjectOf(IContextMenu) of a file", Hr(hr));
  if (!menu) return;
  HMENU popup = CreatePopupMenu();
  // Command ids start at 1, so that 0, which separators report, cannot be mistaken for a command.
  const HRESULT q = menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL);
  std::string entries;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    char text[128] = "";
    GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
    const UINT id = GetMenuItemID(popup, i);
    char verb[64] = "";
    // GetMenuItemID gives -1 for an entry that opens a submenu and 0 for a separator; neither has
    // a verb to ask for. GetCommandString counts from the first id, so id 1 is offset 0.
    if (id != static_cast<UINT>(-1) && id >= 1)
      menu->GetCommandString(id - 1, GCS_VERBA, nullptr, verb, sizeof verb);
    // An entry reads as text=verb, or the text alone when it has no verb; an entry without text
    // shows as "-".
    entries += std::string(entries.empty() ? "" : ", ") + (text[0] ? text : "-") + (verb[0] ? "=" : "") + verb;
  }
  Finding("QueryContextMenu", Hr(q) + ", " + std::to_string(GetMenuItemCount(popup)) + " entries: " + entries);
  // Asked by position, not by id. With no default entry the call returns -1, which fails the
  // expectation of position 0 below.
  const int defaultPosition = static_cast<int>(GetMenuDefaultItem(popup, TRUE, 0));
  Finding("default entry (position)", std::to_string(defaultPosition));
  EXPECT_GT(GetMenuItemCount(popup), 0);
  EXPECT_EQ(defaultPosition, 0);
  DestroyMenu(popup);
}

TEST_F(ShellProbe, CompareIDs) {
  TPidl a = Parse(folder.get(), "a.txt"), b = Parse(folder.get(), "b.txt");
  TPidl absA = Parse(desktop.get(), dir.File("a.txt")), absB = Parse(desktop.get(), dir.File("b.txt"));
  ASSERT_TRUE(a && b && absA && absB);
  // The pair is asked in both orders and against itself, to show the sign of the answer as well as
  // equality.
  Finding("folder CompareIDs(a, b) / (b, a) / (a, a)",
          Hr(folder->CompareIDs(0, a.get(), b.get())) + " / " + Hr(folder->CompareIDs(0, b.get(), a.get())) + " / " +
              Hr(folder->CompareIDs(0, a.get(), a.get())));
  Finding("desktop CompareIDs on absolute lists (a, b) / (a, a)",
          Hr(desktop->CompareIDs(0, absA.get(), absB.get())) + " / " +
              Hr(desktop->CompareIDs(0, absA.get(), absA.get())));
  TPidl drives;
  LPITEMIDLIST list = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list);
  drives.reset(list);
  if (drives)
    Finding("desktop CompareIDs(My Computer, a file)", Hr(desktop->CompareIDs(0, drives.get(), absA.get())));
  // The order is a signed 16-bit number in the low word of the result. "Less" arrives as 0xFFFF,
  // which is 65535 until the cast to short makes it -1.
  EXPECT_EQ(static_cast<short>(HRESULT_CODE(folder->CompareIDs(0, a.get(), b.get()))), -1);
  EXPECT_EQ(static_cast<short>(HRESULT_CODE(desktop->CompareIDs(0, absB.get(), absA.get()))), 1);
  EXPECT_EQ(HRESULT_CODE(desktop->CompareIDs(0, absA.get(), absA.get())), 0);
}

TEST_F(ShellProbe, SetNameOf) {
  TPidl a = Parse(folder.get(), "a.txt");
  ASSERT_TRUE(a);
  // The cases form a chain on one file: a.txt becomes renamed.txt, which then becomes again.txt.
  // Their order matters, as the second starts from the name the first left.
  struct Case {
    const char* name;
    SHGDNF flags;
    const wchar_t* to;
    const char* expectFile;
  } cases[] = {
      {"in folder", SHGDN_INFOLDER, L"renamed.txt", "renamed.txt"},
      {"in folder for parsing", SHGDN_INFOLDER | SHGDN_FORPARSING, L"again.txt", "again.txt"},
  };
  TPidl current = std::move(a);
  for (const Case& c : cases) {
    LPITEMIDLIST out = nullptr;
    const HRESULT hr = folder->SetNameOf(nullptr, current.get(), c.to, c.flags, &out);
    TPidl renamed(out);
    // The file on disk is the proof of the rename, apart from the returned result and list.
    const bool moved = FileSize(dir.File(c.expectFile)) >= 0;
    Finding((std::string("SetNameOf ") + c.name).c_str(),
            Hr(hr) + ", file renamed: " + (moved ? "yes" : "no") + ", new list: " + (renamed ? "yes" : "no"));
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(moved);
    // The next case needs a list that names the file as it is now. The shell's new list is taken
    // when there is one; otherwise the new name is parsed afresh.
    if (renamed) current = std::move(renamed);
    else if (moved) current = Parse(folder.get(), c.expectFile);
  }
}

TEST_F(ShellProbe, PrintersChildren) {
  LPITEMIDLIST list = nullptr;
  const HRESULT hr = SHGetSpecialFolderLocation(nullptr, CSIDL_PRINTERS, &list);
  TPidl printers(list);
  Finding("SHGetSpecialFolderLocation(CSIDL_PRINTERS)", Hr(hr));
  // The Printers shell folder is made and bound like any special folder.
  ASSERT_EQ(hr, S_OK);
  ASSERT_TRUE(printers);
  TComRef<IShellFolder> bound;
  const HRESULT b = desktop->BindToObject(printers.get(), nullptr, IID_IShellFolder, bound.OutVoid());
  Finding("bind to Printers", Hr(b));
  ASSERT_EQ(b, S_OK);
  ASSERT_TRUE(bound);
  TComRef<IEnumIDList> items;
  const HRESULT e = bound->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.OutPtr());
  std::string names;
  int count = 0;
  if (items) {
    LPITEMIDLIST child = nullptr;
    // Next returns S_FALSE once the children run out, which ends the loop. Each child list belongs
    // to the caller, so it is freed at the end of its turn.
    while (items->Next(1, &child, nullptr) == S_OK) {
      TPidl owned(child);
      STRRET name;
      char text[MAX_PATH] = "";
      // Only a name returned as an allocated wide string is read, and the guard frees that string.
      // Any other form leaves the text empty and fails the check below.
      if (bound->GetDisplayNameOf(owned.get(), SHGDN_NORMAL, &name) == S_OK && name.uType == STRRET_WSTR) {
        TaskMemory w(name.pOleStr);
        WideCharToMultiByte(CP_ACP, 0, static_cast<wchar_t*>(w.get()), -1, text, sizeof text, nullptr, nullptr);
      }
      // The count is raised after it is tested, so the first name gets no comma before it.
      names += std::string(count++ ? ", " : "") + text;
      EXPECT_NE(text[0], 0) << "a listed printer has a name";
    }
  }
  Finding("Printers children", "EnumObjects " + Hr(e) + ", " + std::to_string(count) + ": " + names);
  // A folder that cannot be listed hands out no enumerator, so its menu
  // shows the empty entry (Wine: E_NOTIMPL).
  EXPECT_EQ(FAILED(e), !items);
  if (FAILED(e)) {
    EXPECT_EQ(count, 0);
  }
}

TEST_F(ShellProbe, AddToRecentDocs) {
  char recent[MAX_PATH] = "";
  // FALSE asks for the path without creating the folder.
  const BOOL hasRecent = SHGetSpecialFolderPathA(nullptr, recent, CSIDL_RECENT, FALSE);
  Finding("recent documents folder", hasRecent ? recent : "(none)");
  const std::string file = dir.File("b.txt");
  SHAddToRecentDocs(SHARD_PATHA, file.c_str());
  const std::string link = std::string(recent) + "\\b.txt.lnk";
  const bool byPath = hasRecent && FileSize(link) >= 0;
  Finding("SHAddToRecentDocs(SHARD_PATHA) makes b.txt.lnk", byPath ? "yes" : "no");
  // The link from the first call has to go, or the check after the second call would find it and
  // prove nothing about the item list form.
  DeleteFileA(link.c_str());
  TPidl absolute = Parse(desktop.get(), file);
  SHAddToRecentDocs(SHARD_PIDL, absolute.get());
  const bool byList = hasRecent && FileSize(link) >= 0;
  Finding("SHAddToRecentDocs(SHARD_PIDL) makes b.txt.lnk", byList ? "yes" : "no");
  DeleteFileA(link.c_str());
  // Only the item list form is required to make a link; the path form is just reported.
  EXPECT_TRUE(byList);
}

TEST_F(ShellProbe, ExtractIconA) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  // A copy of the running test program serves as an executable, to be asked about beside the plain
  // text file.
  CopyFileA(self, dir.File("probe.exe").c_str(), FALSE);
  for (const char* name : {"a.txt", "probe.exe"}) {
    TPidl child = Parse(folder.get(), name);
    ASSERT_TRUE(child);
    LPCITEMIDLIST one = child.get();
    TComRef<IExtractIconA> extractor;
    const HRESULT hr = folder->GetUIObjectOf(nullptr, 1, &one, IID_IExtractIconA, nullptr, extractor.OutVoid());
    std::string result = "GetUIObjectOf " + Hr(hr);
    if (extractor) {
      char location[MAX_PATH] = "";
      int index = 0;
      UINT flags = 0;
      // The location and index filled in here are what Extract is given next, so the two calls
      // must stay in this order.
      const HRESULT g = extractor->GetIconLocation(GIL_FORSHELL, location, sizeof location, &index, &flags);
      result += ", GetIconLocation " + Hr(g) + " \"" + location + "\" " + std::to_string(index) + " flags " +
                std::to_string(flags);
      HICON large = nullptr, small = nullptr;
      // The sizes share one number, the large icon in the low word and the small one in the high
      // word: 32 and 16 pixels.
      const HRESULT x = extractor->Extract(location, index, &large, &small, MAKELONG(32, 16));
      result += ", Extract " + Hr(x) + (large ? " large" : "") + (small ? " small" : "");
      // Extracted icons belong to the caller; either may be missing.
      if (large) DestroyIcon(large);
      if (small) DestroyIcon(small);
    }
    Finding((std::string("IExtractIconA of ") + name).c_str(), result);
    EXPECT_EQ(hr, S_OK);
  }
}

// A class id read from a file: the parser reads a text without braces as a
// program id, never as a class id, which is why the junction folders take
// only braced texts to it.
TEST(ShellProbeClassText, CLSIDFromStringWithoutBraces) {
  // The rows set a registered program id against two texts that must be refused.
  const struct {
    const wchar_t* text;
    bool aClass;
  } rows[] = {
      {L"Shell.Application", true},                       // a registered program id
      {L"6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01", false},  // a class id's digits alone
      {L"NoSuchProgram.Id", false},
  };
  for (const auto& row : rows) {
    CLSID out;
    const HRESULT hr = CLSIDFromString(const_cast<wchar_t*>(row.text), &out);
    char name[64];
    WideCharToMultiByte(CP_ACP, 0, row.text, -1, name, sizeof name, nullptr, nullptr);
    Finding((std::string("CLSIDFromString ") + name).c_str(), Hr(hr) + (out == GUID_NULL ? " null" : " a class"));
    EXPECT_EQ(SUCCEEDED(hr), row.aClass) << name;
    // Checked apart from the result: a refused text must also leave the null id behind, so code
    // that looks only at the id sees no class.
    EXPECT_EQ(out != GUID_NULL, row.aClass) << name;
  }
}
