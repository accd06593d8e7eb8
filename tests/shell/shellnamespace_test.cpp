// The shell namespace wrapper under Wine: the desktop, paths of real files
// and drives, unparsable paths, and a fake folder for the answers Wine's
// folders do not give (failed attributes, names in task memory, other
// success codes).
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
#include "shell/ShellNamespace.h"

using namespace shelltest;

namespace {

// A folder whose every answer a test sets; it counts its references and
// the task-memory names it handed out.
class FakeFolder : public FakeFolderBase {
public:
  HRESULT parseResult = S_OK;
  HRESULT attributesResult = S_OK;
  ULONG attributes = 0;
  std::wstring name = L"Fake Name";
  int namesHandedOut = 0;

  // The list and the count are written whatever parseResult holds, so even a caller that gets
  // S_FALSE has a list to free. The size field of 4 covers its own two bytes and two data bytes,
  // which leaves the last two of the six for the terminator: one id in all.
  STDMETHODIMP ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG* eaten, PIDLIST_RELATIVE* out, ULONG*) override {
    if (eaten) *eaten = 7;
    *out = TPidl::Alloc(6);
    (*out)->mkid.cb = 4;
    return parseResult;
  }
  // Every child binds to the fake itself.
  STDMETHODIMP BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID iid, void** out) override {
    return QueryInterface(iid, out);
  }
  STDMETHODIMP GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF* inOut) override {
    // Only bits that were both asked for and set in attributes stay in the mask. On failure the
    // mask is left as the caller filled it, so code that ignores the result would take every asked
    // bit for granted.
    if (SUCCEEDED(attributesResult)) *inOut &= attributes;
    return attributesResult;
  }
  // The name goes out as a wide string in task memory, terminator included, and the caller has to
  // free it. The counter only goes up: it tells how often a name was asked for, not whether it was
  // freed.
  STDMETHODIMP GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET* out) override {
    out->uType = STRRET_WSTR;
    out->pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(WCHAR)));
    std::memcpy(out->pOleStr, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    ++namesHandedOut;
    return S_OK;
  }
};

// A one-id list with the given data byte.
TPidl OneId(BYTE data) {
  // Five bytes hold one id of three, made of a two-byte size and one data byte at offset 2,
  // followed by the two-byte terminator.
  TPidl list(TPidl::Alloc(5));
  reinterpret_cast<BYTE*>(list.get())[0] = 3;
  reinterpret_cast<BYTE*>(list.get())[2] = data;
  return list;
}

// Each test is checked for leaks: the live counts of COM references and id lists are noted before
// the body and must be the same after it. The body's local items are destroyed before TearDown
// runs, so they do not count, while anything kept in a static would.
class ShellNamespace : public ::testing::Test {
protected:
  void SetUp() override {
    OleInitialize(nullptr);
    liveRefs = LiveComRefCount();
    livePidls = LivePidlCount();
  }
  void TearDown() override {
    EXPECT_EQ(LiveComRefCount(), liveRefs);
    EXPECT_EQ(LivePidlCount(), livePidls);
  }
  long liveRefs = 0, livePidls = 0;
  testsupport::TempDir dir{"qlshellns"};
};

}  // namespace

TEST_F(ShellNamespace, TheDesktopIsValidEmptyListedAndItsOwnParent) {
  TShellItem desktop(nullptr, CSIDL_DESKTOP);
  ASSERT_EQ(desktop.IsValid(), 1);
  ASSERT_NE(desktop.RelativePidl(), nullptr);
  // An id list of zero ids is still a list, so validity must not be judged by the number of ids.
  EXPECT_EQ(TPidl::GetItemCount(desktop.RelativePidl()), 0);
  EXPECT_EQ(desktop.IsDesktop(), 1);
  TRelativePidl parent = desktop.GetParent();
  ASSERT_TRUE(parent.pidl);
  EXPECT_EQ(parent.pidl.GetItemCount(), 0);
  EXPECT_EQ(parent.folder.get(), desktop.ParentFolder());

  // The same list, with no folder bound, is not the desktop.
  TShellItem unbound(TRelativePidl{TPidl::Copy(desktop.RelativePidl()), parent.folder});
  EXPECT_EQ(unbound.IsValid(), 1);
  EXPECT_EQ(unbound.IsDesktop(), 0);
}

TEST_F(ShellNamespace, PathsOfFilesAndDrivesNameTheirObjects) {
  std::string file = dir.File("Report.txt");
  shelltest::WriteBytes(file, "text");
  TShellItem item(file.c_str());
  ASSERT_EQ(item.IsValid(), 1);
  EXPECT_EQ(lstrcmpiA(item.GetPath().c_str(), file.c_str()), 0) << item.GetPath().c_str();
  EXPECT_STREQ(item.GetDisplayName(SHGDN_INFOLDER | SHGDN_FORPARSING).c_str(), "Report.txt");
  // The answer is the part of the mask that applies, not a yes or no: two bits are asked and a
  // plain file gives back one.
  EXPECT_EQ(item.HasAttributes(SFGAO_FILESYSTEM | SFGAO_FOLDER), static_cast<DWORD>(SFGAO_FILESYSTEM));
  EXPECT_EQ(item.HasAttributes(SFGAO_FOLDER), 0u);

  TShellItem folder(dir.path.c_str());
  EXPECT_EQ(folder.HasAttributes(SFGAO_FOLDER), static_cast<DWORD>(SFGAO_FOLDER));
  ASSERT_NE(folder.GetFolder(), nullptr);
  TRelativePidl child;
  // The parse yields a child list together with the folder it is relative to; an item built from
  // that pair must find the full path again.
  ASSERT_EQ(folder.ParseDisplayName(child, "Report.txt"), S_OK);
  TShellItem viaFolder(child);
  EXPECT_EQ(lstrcmpiA(viaFolder.GetPath().c_str(), file.c_str()), 0);

  // "C:" is the root of the drive, like "C:\".
  TShellItem bare("C:"), root("C:\\");
  ASSERT_EQ(bare.IsValid(), 1);
  EXPECT_STREQ(bare.GetPath().c_str(), "C:\\");
  EXPECT_STREQ(root.GetPath().c_str(), "C:\\");
  EXPECT_EQ(TPidl::GetItemCount(bare.GetAbsolutePidl().get()), TPidl::GetItemCount(root.GetAbsolutePidl().get()));
  // The order sits in the low word of the result as a signed number: less than is 0xFFFF there,
  // which is negative only once read as a short.
  EXPECT_EQ(static_cast<short>(LOWORD(bare.Compare(root))), 0);
  EXPECT_NE(static_cast<short>(LOWORD(item.Compare(folder))), 0);
  // The parent of the file is its directory.
  TShellItem parentOfFile(item.GetParent());
  EXPECT_EQ(lstrcmpiA(parentOfFile.GetPath().c_str(), dir.path.c_str()), 0) << parentOfFile.GetPath().c_str();
}

TEST_F(ShellNamespace, AnUnparsableOrOverlongPathGivesAnInvalidItem) {
  ReporterScope reporter;
  std::string overlong = dir.path + "\\" + std::string(300, 'x');
  const struct {
    std::string path;
    bool report;
  } rows[] = {{"Q:\\no\\such\\place\\at all.txt", true}, {overlong, true}, {"no such child of the desktop", false}};
  TShellItem desktop(nullptr, CSIDL_DESKTOP);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    // Cleared for each row, so that the count below belongs to this path alone.
    ShellReports().clear();
    TShellItem item(row.path.c_str(), row.report);
    EXPECT_EQ(item.IsValid(), 0);
    EXPECT_EQ(item.GetAttributes(SFGAO_FOLDER | SFGAO_FILESYSTEM), 0u);
    EXPECT_TRUE(item.GetDisplayName(SHGDN_NORMAL).IsEmpty());
    EXPECT_TRUE(item.GetDisplayName(SHGDN_FORPARSING).IsEmpty());
    EXPECT_TRUE(item.GetPath().IsEmpty());
    // An invalid item sorts before a valid one with a plain -1 or 1, so the whole value is
    // compared here and not just its low word.
    EXPECT_EQ(item.Compare(desktop), -1);
    EXPECT_EQ(desktop.Compare(item), 1);
    EXPECT_EQ(std::count(ShellReports().begin(), ShellReports().end(), kShellErrParsePath), row.report ? 1 : 0);
  }
}

TEST_F(ShellNamespace, APathFillsItsBufferUpTo259Characters) {
  ReporterScope reporter;
  const std::string base = dir.path + "\\";
  const struct {
    // MAX_PATH is 260 with the terminating NUL, so 259 characters are the last length that fits.
    size_t length;
    bool valid;
  } rows[] = {{258, true}, {259, true}, {260, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.length);
    // Keeps the unsigned subtraction below from wrapping and leaves room for a name. With a base
    // of 40 characters and a length of 259, 215 letters and the four of the extension fill the
    // path.
    ASSERT_LT(base.size() + 10, row.length);
    const std::string path = base + std::string(row.length - base.size() - 4, 'p') + ".txt";
    ASSERT_EQ(path.size(), row.length);
    // A file of 259 characters is the longest the system makes.
    if (row.valid) shelltest::WriteBytes(path, "text");
    ShellReports().clear();
    TShellItem item(path.c_str(), true);
    EXPECT_EQ(item.IsValid(), row.valid ? 1 : 0);
    EXPECT_EQ(lstrcmpiA(item.GetPath().c_str(), row.valid ? path.c_str() : ""), 0) << item.GetPath().c_str();
    EXPECT_EQ(std::count(ShellReports().begin(), ShellReports().end(), kShellErrParsePath), row.valid ? 0 : 1);
    if (row.valid) DeleteFileA(path.c_str());
  }
}

TEST_F(ShellNamespace, TheParentOfAChildOfTheDesktopIsTheDesktop) {
  // My Computer is one id below the desktop.
  TShellItem computer(nullptr, CSIDL_DRIVES);
  ASSERT_EQ(computer.IsValid(), 1);
  ASSERT_EQ(computer.GetAbsolutePidl().GetItemCount(), 1);
  TShellItem desktop(nullptr, CSIDL_DESKTOP);
  TRelativePidl pair = computer.GetParent();
  ASSERT_TRUE(pair.pidl) << "a lone terminator, not no list";
  EXPECT_EQ(pair.pidl.GetItemCount(), 0);
  // The two bytes are the terminator's zero size field, all that is left once the only id is cut
  // off.
  EXPECT_EQ(pair.pidl.GetSize(), 2u);
  EXPECT_EQ(pair.folder.get(), desktop.ParentFolder());
  TShellItem parent(pair);
  ASSERT_EQ(parent.IsValid(), 1);
  const std::string desktopName = desktop.GetDisplayName(SHGDN_FORPARSING).c_str();
  // Without this, two failed lookups would compare as equal empty names on the next line.
  EXPECT_FALSE(desktopName.empty());
  EXPECT_EQ(std::string(parent.GetDisplayName(SHGDN_FORPARSING).c_str()), desktopName);
  EXPECT_EQ(static_cast<short>(LOWORD(parent.Compare(desktop))), 0);
}

TEST_F(ShellNamespace, AFakeFolderShowsFailuresNamesAndOtherSuccessCodes) {
  ReporterScope reporter;
  FakeFolder fake;
  {
    TPidl id = OneId('a');
    TShellItem item(&fake, id.get());
    // One reference is the fake's own, the other is held by the item.
    EXPECT_EQ(fake.refs, 2);

    // A failed attributes call answers nothing, not the mask asked.
    fake.attributesResult = E_FAIL;
    EXPECT_EQ(item.GetAttributes(SFGAO_FOLDER | SFGAO_CANCOPY), 0u);
    EXPECT_EQ(ShellReports(), std::vector<int>{kShellErrAttributes});
    fake.attributesResult = S_OK;
    fake.attributes = SFGAO_CANCOPY | SFGAO_LINK;
    EXPECT_EQ(item.HasAttributes(SFGAO_CANCOPY | SFGAO_FOLDER), static_cast<DWORD>(SFGAO_CANCOPY));

    // Names in task memory are given back; an overlong one is refused.
    EXPECT_STREQ(item.GetDisplayName(SHGDN_INFOLDER).c_str(), "Fake Name");
    fake.name.assign(300, L'n');
    EXPECT_TRUE(item.GetDisplayName(SHGDN_INFOLDER).IsEmpty());
    // Both calls reached the folder, so the long name was fetched and then refused, not turned
    // down beforehand.
    EXPECT_EQ(fake.namesHandedOut, 2);

    // Only S_OK fills the pair; another success code comes back unchanged.
    TShellItem folder(static_cast<IShellFolder*>(&fake));
    EXPECT_EQ(folder.IsValid(), 0);
    TRelativePidl pair;
    // The fake would answer S_OK at this point, so the failure comes from the item itself.
    EXPECT_EQ(folder.ParseDisplayName(pair, "x"), E_FAIL);  // an own folder alone is no valid item
    TShellItem bound(&fake, id.get());
    fake.parseResult = S_FALSE;
    ULONG eaten = 99;
    EXPECT_EQ(bound.ParseDisplayName(pair, "x", &eaten), S_FALSE);
    EXPECT_FALSE(pair.pidl);
    // The fake writes 7 on every call, so the surviving 99 shows that the caller's count is
    // touched only on S_OK.
    EXPECT_EQ(eaten, 99u);
    fake.parseResult = S_OK;
    EXPECT_EQ(bound.ParseDisplayName(pair, "x", &eaten), S_OK);
    EXPECT_EQ(pair.pidl.GetItemCount(), 1);
    // The child binds to the fake itself, hence the same pointer.
    EXPECT_EQ(pair.folder.get(), &fake);
    EXPECT_EQ(eaten, 7u);
    EXPECT_EQ(bound.ParseDisplayName(pair, std::string(300, 'y').c_str()), E_FAIL);

    // Assigning another object drops the own folder and the absolute list.
    TPidl parentAbsolute = OneId('p');
    TShellItem withAbsolute(&fake, id.get(), parentAbsolute.get());
    ASSERT_NE(withAbsolute.StoredAbsolutePidl(), nullptr);
    // One id of the parent and one of the child are joined into the absolute list.
    EXPECT_EQ(TPidl::GetItemCount(withAbsolute.StoredAbsolutePidl()), 2);
    withAbsolute = pair;
    EXPECT_EQ(withAbsolute.StoredAbsolutePidl(), nullptr);
    EXPECT_EQ(withAbsolute.get(), nullptr);
    TShellItem& self = withAbsolute;
    // An assignment that freed its old lists before copying would leave the item invalid here.
    withAbsolute = self;
    EXPECT_EQ(withAbsolute.IsValid(), 1);
  }
  // The items and the pair are gone with the block, so just the fake's own reference may remain.
  EXPECT_EQ(fake.refs, 1);
}
