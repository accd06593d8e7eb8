// The item data object and the item clipboard: what the object offers and
// renders, what another process reads from the clipboard byte for byte,
// what the program reads back from other programs' objects, and what it
// leaves on the clipboard at exit.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include "DragDropTestSupport.h"
#include "tests/support/TestDataObject.h"
#include "base/MsgBox.h"
#include "items/ClipboardItems.h"
#include "items/INIItem.h"
#include "items/ItemClipboardExit.h"
#include "items/ItemDataObject.h"
#include "items/ItemTree.h"
#include "menuview/FileDrop.h"

using namespace ddtest;

namespace {

// These tests drive item chains through the program's data object and the system clipboard, and
// check what comes out at the other end. A test builds a chain, wraps it in a CItemObject or puts
// it on the clipboard, and reads it back either in this process or through the helper process,
// whose text report ReadReport turns into bytes. TestDataObject plays the objects of other
// programs. The fixture supplies two real files for the chains and compares the count of live
// items before and after, so a test must give back the references it holds before it ends.
class ClipboardTest : public ::testing::Test {
protected:
  // The live count is taken last, so that anything the environment setup creates belongs to the
  // baseline and is not charged to the test.
  void SetUp() override {
    EnsureEnvironment();
    WriteFileText(a, "alpha");
    WriteFileText(b, "beta");
    liveAtStart_ = GItem::LiveItems();
  }
  void TearDown() override {
    // Items a test left on the clipboard are still alive. Both clearing calls have to come before
    // the count, or those items would show up as leaks.
    PutItemOnClipboard(nullptr, 0);
    ClearItemClipboardAtExit();
    EXPECT_EQ(GItem::LiveItems(), liveAtStart_) << "items leaked or freed twice";
  }
  // Two file entries of a menu and an internal command, with a reference.
  GItem* FilesAndCommand() {
    GItem* first = new INIItem;
    first->Label = "First";
    first->Cmd = a.c_str();
    GItem* second = new INIItem;
    second->Label = "Second";
    second->Cmd = b.c_str();
    // The references of the new items pass to the chain, so the caller releases the head with
    // DropChain or hands it on. The command gets no label here; the tests expect its text to be
    // "MNU_CONFIG".
    return Chain({first, second, new RuleItem(ItemTypeInternalMNUExecItem, "MNU_CONFIG")});
  }
  // Must stay declared before the two paths: members are initialized in order of declaration, and
  // both initializers call dir.File.
  Dir dir{'C'};
  std::string a = dir.File("A.TXT");
  // The blank in the name makes the quoting matter, both on the helper's command line and in the
  // rendered "FileName" text.
  std::string b = dir.File("LONGER NAME.TXT");

private:
  long liveAtStart_ = 0;
};

// Builds the text form the object is expected to render. The blank follows the last entry too:
// {"A", "B"} gives "A" "B" with one blank at the end.
std::string Quoted(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += "\"" + t + "\" ";
  return s;
}

// Two digits make one byte, so "4142" becomes "AB". The loop needs a full pair, which leaves a
// single digit at the end out; an empty string gives no bytes.
std::string Bytes(const std::string& hex) {
  std::string s;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) s += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return s;
}

// The helper's report: the format list and each format's bytes ("none"
// when it could not be read).
struct Report {
  // The names as the helper wrote them, without the blank after the colon.
  std::string formats;
  // Raw bytes by format name. A format that could not be read has no key, which is why the tests
  // check count() before they call at().
  std::map<std::string, std::string> data;
};

// Apart from the "formats:" line, a line holds a name, a size and hex digits: "CF_1 2 4142"
// becomes data["CF_1"] = "AB".
Report ReadReport(const std::string& file) {
  Report r;
  std::istringstream in(ReadFileText(file));
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 can match only at the start of the line, so this is a test for the
    // prefix.
    if (line.rfind("formats:", 0) == 0) {
      r.formats = line.substr(line.find(':') + 1);
      if (!r.formats.empty() && r.formats[0] == ' ') r.formats.erase(0, 1);
      continue;
    }
    std::istringstream fields(line);
    std::string name, size, hex;
    fields >> name >> size >> hex;
    if (size == "none") continue;
    r.data[name] = Bytes(hex);
    // The size the helper stated is checked against the decoded bytes, so a line cut short in the
    // report fails here and not in a later comparison.
    EXPECT_EQ(r.data[name].size(), std::stoul(size)) << name;
  }
  return r;
}

std::string FormatsListed(IDataObject* object) {
  std::string s;
  IEnumFORMATETC* e = nullptr;
  if (FAILED(object->EnumFormatEtc(DATADIR_GET, &e)) || !e) return "<none>";
  FORMATETC f;
  ULONG n = 0;
  while (e->Next(1, &f, &n) == S_OK) {
    char name[64];
    if (!s.empty()) s += ",";
    // Windows has names for registered formats only, so predefined ones fall back to their number:
    // CF_HDROP becomes "CF_15" and CF_TEXT "CF_1".
    s += GetClipboardFormatNameA(f.cfFormat, name, sizeof name) ? std::string(name) : "CF_" + std::to_string(f.cfFormat);
  }
  e->Release();
  return s;
}

// Returns the bare result because the tests tell S_FALSE (not available) from S_OK. SUCCEEDED
// would take both for success.
HRESULT Query(IDataObject* object, UINT format) {
  FORMATETC f = {static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return object->QueryGetData(&f);
}

}  // namespace

TEST_F(ClipboardTest, TheObjectOffersWhatItsItemsCanGive) {
  const ItemClipboardFormats& f = ItemFormats();
  struct Case {
    const char* what;
    bool files;        // the two file entries lead the chain
    bool command;      // an internal command item follows
    std::string listed;
    // Expected answers for CF_HDROP, "FileName" and "FileGroupDescriptor", in this order.
    HRESULT drop, fileName, descriptor;
  } cases[] = {
      {"files and a command", true, true, "QL_ClipGItem,CF_15,CF_1,FileName", S_OK, S_OK, S_OK},
      {"a command alone: text only", false, true, "QL_ClipGItem,CF_1", S_FALSE, S_FALSE, S_FALSE},
      {"no items at all: the empty text", false, false, "CF_1", S_FALSE, S_FALSE, S_FALSE},
  };
  for (const Case& c : cases) {
    // Stays null in the last case: an object without items must still offer a text.
    GItem* chain = nullptr;
    if (c.files && c.command) {
      chain = FilesAndCommand();
    } else if (c.command) {
      chain = new RuleItem(ItemTypeInternalMNUExecItem, "MNU_CONFIG");
    }
    // With 1 the object works on a copy and the chain stays the test's to release, as it does
    // below. With 0, as in the next tests, the object takes over the caller's reference.
    auto* object = new CItemObject(chain, 1);
    EXPECT_EQ(FormatsListed(object), c.listed) << c.what << ": \"FileGroupDescriptor\" is never listed";
    EXPECT_EQ(Query(object, CF_HDROP), c.drop) << c.what;
    EXPECT_EQ(Query(object, f.FileName), c.fileName) << c.what;
    EXPECT_EQ(Query(object, f.FileGroupDescriptor), c.descriptor) << c.what << ": served though not listed";
    EXPECT_EQ(Query(object, f.FileNameMap), S_FALSE) << c.what << ": the name map is never rendered";
    EXPECT_EQ(Query(object, CF_TEXT), S_OK) << c.what;
    if (c.fileName == S_FALSE) {
      EXPECT_FALSE(object->Formats & CItemObject::HasFileName) << c.what << ": \"FileName\" stays unavailable";
    }
    object->Release();
    if (chain) DropChain(chain);
  }
}

// The calls run while the table is being filled, from top to bottom, and the results are compared
// afterwards. A call that went wrong therefore does not keep the later ones from running.
TEST_F(ClipboardTest, TheObjectAnswersTheOtherOperationsAsOleExpects) {
  GItem* chain = FilesAndCommand();
  auto* object = new CItemObject(chain, 0);
  const ItemClipboardFormats& f = ItemFormats();
  FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  FORMATETC map = {static_cast<CLIPFORMAT>(f.FileNameMap), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  FORMATETC other = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
  FORMATETC out = {};
  // Needs no ReleaseStgMedium, since the table expects no GetData call to succeed and so no
  // storage is handed out.
  STGMEDIUM medium = {};
  DWORD connection = 0;
  IEnumFORMATETC* e = nullptr;
  struct Case {
    const char* what;
    HRESULT got, expected;
  } cases[] = {
      {"GetData without a format", object->GetData(nullptr, &medium), E_INVALIDARG},
      {"GetData of the name map", object->GetData(&map, &medium), DV_E_FORMATETC},
      {"GetData of a format never offered", object->GetData(&other, &medium), DV_E_FORMATETC},
      {"GetDataHere", object->GetDataHere(&text, &medium), E_NOTIMPL},
      {"SetData", object->SetData(&text, &medium, FALSE), DV_E_FORMATETC},
      {"QueryGetData without a format", object->QueryGetData(nullptr), E_INVALIDARG},
      {"canonical form without an out record", object->GetCanonicalFormatEtc(&text, nullptr), E_INVALIDARG},
      {"canonical form without an in record", object->GetCanonicalFormatEtc(nullptr, &out), E_INVALIDARG},
      {"canonical form of an offered format", object->GetCanonicalFormatEtc(&text, &out), DATA_S_SAMEFORMATETC},
      {"canonical form of the name map", object->GetCanonicalFormatEtc(&map, &out), S_FALSE},
      {"formats to set", object->EnumFormatEtc(DATADIR_SET, &e), E_FAIL},
      {"advise", object->DAdvise(&text, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED},
      {"unadvise", object->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED},
      {"advise list", object->EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  IUnknown* unknown = nullptr;
  IDropTarget* wrong = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(object->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&wrong)), E_NOINTERFACE);
  EXPECT_EQ(wrong, nullptr);
  // One reference from the creation and one from the successful QueryInterface. The refused
  // interface must not have added a third.
  EXPECT_EQ(object->RefCount, 2);
  unknown->Release();
  // This also ends the chain, which was handed over with 0; a DropChain here would release the
  // items twice.
  object->Release();
}

// The chain gives four formats: QL_ClipGItem, CF_15, CF_1 and FileName. The counts below follow
// from that number.
TEST_F(ClipboardTest, TheFormatListCountsAndCopiesItsEntries) {
  GItem* chain = FilesAndCommand();
  auto* object = new CItemObject(chain, 0);
  IEnumFORMATETC* e = nullptr;
  ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &e), S_OK);
  EXPECT_EQ(object->RefCount, 2) << "the list holds its object";
  FORMATETC got[5] = {};
  // Starts at a value no call should return, so a count that was not written is noticed.
  ULONG fetched = 9;
  EXPECT_EQ(e->Next(1, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  // The first entry is already taken, so CF_15, CF_1 and FileName fill got[0] to got[2], and the
  // count tells the caller how many records are valid.
  EXPECT_EQ(e->Next(5, got, &fetched), S_FALSE) << "five asked, three remain";
  EXPECT_EQ(fetched, 3u);
  EXPECT_EQ(got[2].cfFormat, ItemFormats().FileName);
  EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE) << "at the end";
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(e->Reset(), S_OK);
  // A skip past the end must leave the position where it was. Had it moved to the end, the next
  // Skip(2) would fail; instead it goes from 0 to 2, where CF_TEXT stands.
  EXPECT_EQ(e->Skip(5), S_FALSE) << "more skipped than there are";
  EXPECT_EQ(e->Skip(2), S_OK);
  IEnumFORMATETC* copy = nullptr;
  ASSERT_EQ(e->Clone(&copy), S_OK);
  // The test, the list and its copy each hold the object.
  EXPECT_EQ(object->RefCount, 3);
  e->Release();
  // From here the copy's reference alone keeps the object and its three items alive, and it must
  // still be able to list them.
  object->Release();
  EXPECT_EQ(copy->Next(1, got, &fetched), S_OK) << "the copy goes on from the same place";
  EXPECT_EQ(got[0].cfFormat, CF_TEXT);
  const long itemsBefore = GItem::LiveItems();
  copy->Release();
  EXPECT_EQ(GItem::LiveItems(), itemsBefore - 3) << "the last list gone, the object and its items go";
}

TEST_F(ClipboardTest, AnotherProcessReadsTheItemsByteForByte) {
  GItem* chain = FilesAndCommand();
  ASSERT_EQ(PutItemOnClipboard(chain, 1), 1);
  // The clipboard got a copy because of the 1, so the test's chain can go before the helper reads.
  DropChain(chain);
  const std::string report = dir.File("report.txt");
  ASSERT_EQ(RunHelper("clipread \"" + report + "\""), 0);
  const Report r = ReadReport(report);
  EXPECT_EQ(r.formats.rfind("QL_ClipGItem,", 0), 0u) << r.formats;
  EXPECT_EQ(r.formats.find("FileGroupDescriptor"), std::string::npos) << r.formats;

  const std::string text = Quoted({"First", "Second", "MNU_CONFIG"});
  ASSERT_TRUE(r.data.count("CF_1"));
  // The expected text ends in two zero bytes, while "FileName" below ends in one.
  EXPECT_EQ(r.data.at("CF_1"), text + std::string(2, '\0')) << "labels quoted, each followed by a blank";
  ASSERT_TRUE(r.data.count("FileName"));
  EXPECT_EQ(r.data.at("FileName"), Quoted({a, b}) + std::string(1, '\0'));

  ASSERT_TRUE(r.data.count("CF_15"));
  const std::string& drop = r.data.at("CF_15");
  // The 20 byte header, two paths with their zeros and the closing zero make a.size() + b.size() +
  // 23. The block is 4 bytes larger, and the comparison below expects those to be zero.
  ASSERT_EQ(drop.size(), a.size() + 2 + b.size() + 2 + 23);
  DROPFILES header;
  std::memcpy(&header, drop.data(), sizeof header);
  EXPECT_EQ(header.pFiles, 20u);
  EXPECT_EQ(header.fWide, FALSE);
  // The zeros are appended as characters, because a "\0" literal would add nothing to a
  // std::string.
  EXPECT_EQ(drop.substr(20), a + '\0' + b + '\0' + '\0' + std::string(drop.size() - 20 - a.size() - b.size() - 3, '\0'));

  ASSERT_TRUE(r.data.count("FileGroupDescriptor")) << "served on request though not listed";
  const std::string& group = r.data.at("FileGroupDescriptor");
  // A 4 byte count and then one record per file. A record has 72 bytes before the name and 260 for
  // the name, together 332.
  ASSERT_EQ(group.size(), 4u + 2 * 332);
  UINT count = 0;
  std::memcpy(&count, group.data(), 4);
  // The chain has three items, but the command has no file and gets no record.
  EXPECT_EQ(count, 2u);
  for (int i = 0; i < 2; ++i) {
    const std::string record = group.substr(4 + 332 * i, 332);
    const std::string& path = i == 0 ? a : b;
    EXPECT_EQ(record.substr(0, 72), std::string(72, '\0')) << "flags and everything before the name are 0";
    EXPECT_EQ(record.substr(72, path.size() + 1), path + '\0');
  }
}

TEST_F(ClipboardTest, FilesCopiedByAnotherProgramPasteAsDirectoryItems) {
  CreateDirectoryA(dir.File("FOLDER").c_str(), nullptr);
  // The folder stands between the two files, so a reader that sorted folders first or last would
  // fail the order check.
  ASSERT_EQ(RunHelper("clipfiles \"" + a + "\" \"" + dir.File("FOLDER") + "\" \"" + b + "\""), 0);
  int owned = 0;
  GItem* items = GetItemFromClipboard(&owned);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(owned, 1) << "a new chain for the caller";
  // A folder from another program is a submenu that keeps the type of a
  // directory entry.
  std::vector<std::tuple<int, bool, std::string>> got;
  // HasSubmenu is what tells a folder from a file here, as the type code is the same for both.
  for (GItem* it = items; it; it = it->Next) got.push_back({it->TypeCode, it->HasSubmenu != 0, it->Cmd.c_str()});
  const std::vector<std::tuple<int, bool, std::string>> expected = {
      {ItemTypeDirItem, false, a}, {ItemTypeDirItem, true, dir.File("FOLDER")}, {ItemTypeDirItem, false, b}};
  EXPECT_EQ(got, expected) << "one file entry per file, a directory menu per folder, in order";
  DropChain(items);
}

TEST_F(ClipboardTest, ALentChainLivesOnWhenAnotherProgramReplacesTheClipboard) {
  GItem* chain = FilesAndCommand();
  ASSERT_EQ(PutItemOnClipboard(chain, 1), 1);
  DropChain(chain);
  // Preset to the opposite of the expected answer, so that a function that leaves it alone fails
  // the check.
  int owned = 1;
  GItem* lent = GetItemFromClipboard(&owned);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(owned, 0) << "the program's own items are lent";
  ASSERT_EQ(RunHelper("clipfiles \"" + b + "\""), 0);
  // Lets this thread handle the messages that the change of clipboard brings before the state is
  // checked.
  testsupport::PumpFor(200);
  EXPECT_EQ(OwnClipboardItems(), nullptr) << "the clipboard holds the other program's files now";
  // The test holds no reference of its own to this chain, so whoever lent it must keep it.
  // TearDown's count still requires it to be gone by the end.
  EXPECT_EQ(Labels(lent), "First|Second|MNU_CONFIG") << "the lent chain is still whole";
  int ownedNow = 0;
  GItem* files = GetItemFromClipboard(&ownedNow);
  EXPECT_EQ(ownedNow, 1);
  EXPECT_EQ(Labels(files), "LONGER NAME.TXT");
  DropChain(files);
}

// Covers both ways of handing items over: the first is copied and released by the test below, the
// second chain is taken over and not released here.
TEST_F(ClipboardTest, AppendedItemsFollowTheOnesThere) {
  GItem* first = new INIItem;
  first->Label = "One";
  ASSERT_EQ(AppendItemsToClipboard(first, 1), 1) << "an empty clipboard takes the items as they are";
  GItem* second = Chain({new RuleItem(ItemTypeInternalMNUExecItem, "MNU_A"), new RuleItem(ItemTypeInternalMNUExecItem, "MNU_B")});
  ASSERT_EQ(AppendItemsToClipboard(second, 0), 1);
  int owned = 1;
  // The result is not released, since owned is 0 and the chain remains the clipboard's.
  EXPECT_EQ(Labels(GetItemFromClipboard(&owned)), "One|MNU_A|MNU_B");
  EXPECT_EQ(owned, 0);
  first->Release();
  EXPECT_EQ(PutItemOnClipboard(nullptr, 0), 1) << "null empties the clipboard";
  EXPECT_EQ(GetItemFromClipboard(&owned), nullptr);
}

TEST_F(ClipboardTest, AtExitOnlyTheProgramsOwnItemsAreTakenAway) {
  const std::string report = dir.File("report.txt");
  struct Case {
    const char* what;
    bool own;
    const char* remaining;
  } cases[] = {
      {"the program's own items are taken away", true, ""},
      {"files another program copied stay for the user", false, "CF_15"},
  };
  for (const Case& c : cases) {
    if (c.own) {
      GItem* item = new INIItem;
      item->Label = "Mine";
      item->Cmd = a.c_str();
      ASSERT_EQ(PutItemOnClipboard(item, 0), 1) << c.what;
    } else {
      // RunHelper returns after the helper has ended, so the files have to outlast the process
      // that copied them, as well as the clearing below.
      ASSERT_EQ(RunHelper("clipfiles \"" + a + "\""), 0) << c.what;
    }
    ClearItemClipboardAtExit();
    // Read from another process, so the check sees what the user's other programs would find.
    ASSERT_EQ(RunHelper("clipread \"" + report + "\""), 0) << c.what;
    const Report r = ReadReport(report);
    EXPECT_EQ(r.formats.find("QL_ClipGItem"), std::string::npos) << c.what;
    EXPECT_EQ(r.data.count("CF_15") ? "CF_15" : "", std::string(c.remaining)) << c.what;
  }
}

TEST_F(ClipboardTest, OnlyALiveObjectOfThisProcessLendsItsItems) {
  GItem* chain = FilesAndCommand();
  // A foreign object naming the address of this process's chain: the
  // address is readable, but the object is no item object of the program.
  GItem* address = chain;
  // Built with an explicit length, because the bytes of an address can contain zeros that would
  // end a C string early.
  const std::string pointer(reinterpret_cast<const char*>(&address), sizeof address);
  TestDataObject claiming;
  claiming.Offer(ItemFormats().ClipGItem, pointer);
  TestDataObject claimingWithFiles;
  claimingWithFiles.Offer(ItemFormats().ClipGItem, pointer);
  claimingWithFiles.Offer(CF_HDROP, TestDataObject::DropList({b}));
  TestDataObject emptyList;
  emptyList.Offer(CF_HDROP, TestDataObject::DropList({}));
  TestDataObject unended;
  std::string cut = TestDataObject::DropList({b});
  // Without its last two bytes the list has lost its end. A reader that went by the zeros alone
  // would run past the memory block, so the size has to be respected.
  unended.Offer(CF_HDROP, cut.substr(0, cut.size() - 2));
  auto* own = new CItemObject(chain, 1);
  struct Case {
    const char* what;
    IDataObject* object;
    std::string labels;
    // Expected to be 1 even when nothing is given, so a caller has to check the items as well
    // before it releases them, as the loop does.
    int owned;
  } cases[] = {
      {"the program's own object lends its chain", own, "First|Second|MNU_CONFIG", 0},
      {"a foreign item pointer alone gives nothing", &claiming, "", 1},
      {"a foreign item pointer is passed over for its file list", &claimingWithFiles, "LONGER NAME.TXT", 1},
      {"an empty file list gives nothing", &emptyList, "", 1},
      {"a file list without its end gives nothing", &unended, "", 1},
  };
  for (const Case& c : cases) {
    int owned = -1;
    GItem* items = ItemsFromDataObject(c.object, &owned);
    EXPECT_EQ(Labels(items), c.labels) << c.what;
    EXPECT_EQ(owned, c.owned) << c.what;
    if (items && owned) DropChain(items);
  }
  // Lending gives out the object's copy, so releasing the test's own chain does not touch what was
  // lent.
  EXPECT_NE(own->Items, chain) << "the object keeps a copy of its own";
  own->Release();
  DropChain(chain);
}

namespace {

// The message boxes shown meanwhile and the text of the last one.
int g_boxes = 0;
std::string g_boxText;
// Answers at once, so no real box waits for a click and blocks the test.
int CountBox(HWND, const char* text, const char*, UINT) {
  ++g_boxes;
  g_boxText = text ? text : "";
  return IDOK;
}

// A dropped-files handle as a WM_DROPFILES message brings it.
HGLOBAL DropHandle(const std::vector<std::string>& paths) {
  const std::string bytes = TestDataObject::DropList(paths);
  // The receiver of the handle frees it, as DragFinish would. The caller must not free it again.
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(drop), bytes.data(), bytes.size());
  GlobalUnlock(drop);
  return drop;
}

}  // namespace

TEST_F(ClipboardTest, ADroppedPathTooLongForTheProgramIsRefusedAndTold) {
  // A file whose path has 259 characters, the most a path of the program
  // holds; the same path with one more character would be cut back to it.
  std::string fits = dir.path + "\\";
  // Fills up to 259 characters, which is MAX_PATH less the closing zero. With a directory of 30
  // characters and the backslash, 228 letters are added.
  fits += std::string(259 - fits.size(), 'L');
  WriteFileText(fits, "fits");
  ASSERT_TRUE(Exists(fits));
  // The file at the first 259 characters exists, so a path cut back without notice would give an
  // item for the wrong file instead of an error.
  const std::string cutToFits = fits + "X";
  const std::string farAway = dir.path + "\\" + std::string(300, 'F');
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::string labels;  // of the items, "" none
    // The path the box must name, or null when no box is expected. In the second case the good
    // path comes first and is refused along with the long one.
    const std::string* told;
  } cases[] = {
      {"a path of 259 characters is taken", {fits, a}, std::string(259 - dir.path.size() - 1, 'L') + "|A.TXT",
       nullptr},
      {"one of 260 characters: the drop is refused", {a, cutToFits}, "", &cutToFits},
      {"one of 300 characters", {farAway}, "", &farAway},
  };
  SetMessageBoxAnswerer(CountBox);
  for (const Case& c : cases) {
    // Dropped on a window.
    g_boxes = 0;
    g_boxText.clear();
    HGLOBAL drop = DropHandle(c.paths);
    GItem* items = ItemsFromDrop(static_cast<HDROP>(drop));
    EXPECT_EQ(Labels(items), c.labels) << c.what;
    // GlobalSize gives 0 for a handle that is no longer valid, which shows that the memory was
    // freed, also when the drop was refused.
    EXPECT_EQ(GlobalSize(drop), 0u) << c.what << ": the handle is finished";
    DropChain(items);
    EXPECT_EQ(g_boxes, c.told ? 1 : 0) << c.what;
    if (c.told) {
      EXPECT_NE(g_boxText.find(*c.told), std::string::npos) << c.what << ": the box names the whole path";
    }
    // Offered by another program's data object: no items, and told when
    // the program is asked to report it.
    g_boxes = 0;
    TestDataObject object;
    object.Offer(CF_HDROP, TestDataObject::DropList(c.paths));
    int owned = 0;
    items = ItemsFromDataObject(&object, &owned);
    EXPECT_EQ(Labels(items), c.labels) << c.what << ": from a data object";
    if (owned) DropChain(items);
    EXPECT_EQ(g_boxes, 0) << c.what << ": reading says nothing";
    // Returns 1 when it has told the user of a path that does not fit and 0 when there was nothing
    // to tell. Reading and telling are separate, so a caller can look at the data without a box.
    EXPECT_EQ(ReportUnfitDroppedFiles(&object), c.told ? 1 : 0) << c.what;
    EXPECT_EQ(g_boxes, c.told ? 1 : 0) << c.what;
  }
  // The fixture's TearDown does not restore the answerer, so it is done here for the tests that
  // follow.
  SetMessageBoxAnswerer(nullptr);
  EXPECT_EQ(ReadFileText(fits), "fits");
}

TEST_F(ClipboardTest, AWindowsFileDropGivesItsItemsAndPointAndIsFinished) {
  CreateDirectoryA(dir.File("FOLDER").c_str(), nullptr);
  std::string bytes = TestDataObject::DropList({dir.File("FOLDER"), a});
  DROPFILES header;
  // The header is copied out, given its point and copied back, which avoids treating the string's
  // bytes as a DROPFILES in place.
  std::memcpy(&header, bytes.data(), sizeof header);
  header.pt = POINT{17, 23};
  std::memcpy(&bytes[0], &header, sizeof header);
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(drop), bytes.data(), bytes.size());
  GlobalUnlock(drop);
  POINT point = {};
  GItem* items = ItemsFromDrop(static_cast<HDROP>(drop), &point);
  EXPECT_EQ(Labels(items), "FOLDER|A.TXT") << "a folder and a file, in drop order";
  // Stops the test on a null result, because the next lines read the first item and its neighbour.
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->TypeCode, ItemTypeDirItem);
  EXPECT_TRUE(items->HasSubmenu) << "the folder is a directory submenu";
  EXPECT_EQ(items->Next->TypeCode, ItemTypeDirItem);
  EXPECT_FALSE(items->Next->HasSubmenu);
  EXPECT_EQ(point.x, 17);
  EXPECT_EQ(point.y, 23);
  EXPECT_EQ(GlobalSize(drop), 0u) << "the handle is finished";
  DropChain(items);
  // A null handle gives no items, and the point may be left out.
  EXPECT_EQ(ItemsFromDrop(nullptr), nullptr);
}
