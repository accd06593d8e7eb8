// Detail columns of directories in real list windows, over a directory of
// files whose sizes, times and attributes are set here: the column lists of
// directories, drives, archives and shell folders, the header's columns and
// each entry's texts, the order by every sort key through the header and
// the context menu's sort submenu, the parts submenu, and a list without a
// header that shows the details after a name column all entries share.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <algorithm>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Intl.h"
#include "app/SysUtil.h"
#include "commands/ContextCommands.h"
#include "draw/GdiHandles.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListHeader.h"
#include "menuview/ListModels.h"
#include "menuview/ScrollElement.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "shell/FileTypes.h"
#include "shell/ShellFolders.h"

using namespace menutest;

namespace {

// The list window under test, held in a global because HostProc is a plain callback with no
// fixture to ask. Show sets it once CreateHierListBox has returned, and CloseList clears it before
// the host goes.
HWND g_list = nullptr;
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Windows sends an owner-drawn list's measure and draw messages to the parent, so the host hands
  // them back to the list window. While g_list is null, as during the list's own creation, they go
  // to the default procedure instead.
  if ((msg == WM_MEASUREITEM || msg == WM_DRAWITEM) && g_list) return SendMessageA(g_list, msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The first callback of kProbe returns this flag. Its lambda captures nothing, so the value it
// reports has to live in a global.
bool g_down = true;
const ScrollInputProbe kProbe = {[] { return g_down; }, nullptr};

// "bit:style" for every record of the list.
std::string Describe(const ColumnList& list, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    char part[32];
    // Both numbers are hex without a prefix, so bit 16 with style 0x8b reads "10:8b". Two numbers
    // of up to eight digits, the space, the colon and the terminator take 19 of the 32 bytes.
    wsprintfA(part, "%s%x:%x", i ? " " : "", list.records[i].bit, list.records[i].style);
    s += part;
  }
  return s;
}

FILETIME Utc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME st = {};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  st.wHour = hour;
  st.wMinute = minute;
  st.wSecond = second;
  FILETIME ft = {0, 0};
  SystemTimeToFileTime(&st, &ft);
  return ft;
}

// Gives a file or directory its last write time.
bool SetWriteTime(const std::string& path, const FILETIME& written) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFile open a directory, which Sub needs.
  // FILE_WRITE_ATTRIBUTES is enough access for SetFileTime.
  HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The two null arguments leave the creation and last access times as they are.
  const BOOL done = SetFileTime(h, nullptr, nullptr, &written);
  CloseHandle(h);
  return done != 0;
}

// The return type must be void, because a failing ASSERT macro leaves its function with a plain
// return.
void WriteSized(const std::string& path, size_t size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  std::string bytes(size, 'x');
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  ASSERT_EQ(written, size);
}

// A draw style that notes the shared name-column width and the label
// rectangle of the entry it paints last.
class ProbeStyle : public MenuDrawStyle {
public:
  ProbeStyle() : MenuDrawStyle(nullptr) {}
  void PaintTreeLabelBack(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) override {
    // NameColumnWidth is back at 0 once DrawItem returns, so it has to be read in the middle of
    // painting. The call then goes on to the base class, and the pixels counted later come from
    // the normal drawing.
    seenWidth = NameColumnWidth;
    if (rect) seenLabel = *rect;
    MenuDrawStyle::PaintTreeLabelBack(dc, rect, item, action, state);
  }
  // -1 stands for "nothing painted yet". The test puts it back before each entry, so a width left
  // by the previous entry cannot pass for a new one.
  int seenWidth = -1;
  RECT seenLabel = {0, 0, 0, 0};
};

// SetUp builds the files and fixes the regional formats, Root makes a directory item over them,
// Show puts it into a list window, and the text helpers turn the result into strings to compare. A
// test has to release its root and any submenu it made itself, since TearDown compares the live
// item and GDI counts with those taken at the start.
class DirColumnsTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // These baselines are taken after EnsureMenuEnvironment, so what that call creates does not
    // count as a leak.
    live_ = GItem::LiveItems();
    gdi_ = GdiLiveObjects();
    // The whole structure is kept for TearDown. Fixed separators and a fixed date order make texts
    // such as 1,500 or 04.03.2020 independent of the machine's regional settings.
    savedIntl_ = Intl;
    lstrcpyA(Intl.sThousand, ",");
    lstrcpyA(Intl.sShortDate, "dd.MM.yyyy");
    lstrcpyA(Intl.sDate, ".");
    lstrcpyA(Intl.sTime, ":");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "QLDirColumnsHost";
    // The class is not unregistered here. For a second test in the same process this call fails
    // because the name is taken, and the host is made from the first registration.
    RegisterClassA(&wc);
    SetScrollInputProbe(&kProbe);
    g_down = true;
    // Extensions no file-type table knows: their type texts are fixed.
    BuildFileTypeTable(App.fileTypes);
    const std::string& d = dir.path;
    // The names mix upper and lower case, so a bytewise order (Beta, Sub, alpha, gamma) would
    // differ from the expected one. The sizes cover a number too short for a thousands separator,
    // 20, and two that get one.
    WriteSized(d + "\\alpha.qla", 1500);
    WriteSized(d + "\\Beta.qlb", 20);
    WriteSized(d + "\\gamma.qlc", 300000);
    CreateDirectoryA((d + "\\Sub").c_str(), nullptr);
    WriteSized(d + "\\Sub\\inner.qla", 7);
    // The times are set after the contents, since writing a file moves its last write time to the
    // present. The seconds are even, so a file system that stores write times in steps of two
    // seconds keeps them exactly.
    ASSERT_TRUE(SetWriteTime(d + "\\alpha.qla", Utc(2020, 3, 4, 5, 6, 8)));
    ASSERT_TRUE(SetWriteTime(d + "\\Beta.qlb", Utc(2022, 1, 2, 23, 59, 58)));
    ASSERT_TRUE(SetWriteTime(d + "\\gamma.qlc", Utc(2019, 7, 8, 12, 0, 0)));
    ASSERT_TRUE(SetWriteTime(d + "\\Sub\\inner.qla", Utc(2021, 5, 6, 7, 8, 10)));
    // Sub gets its time after inner.qla was created in it, because adding an entry can change the
    // directory's own write time.
    ASSERT_TRUE(SetWriteTime(d + "\\Sub", Utc(2018, 9, 10, 11, 12, 14)));
    // The attributes come after the contents, since a read-only file cannot be opened for writing.
    SetFileAttributesA((d + "\\alpha.qla").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    SetFileAttributesA((d + "\\Beta.qlb").c_str(), FILE_ATTRIBUTE_ARCHIVE);
    SetFileAttributesA((d + "\\gamma.qlc").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_EQ(GetFileAttributesA((d + "\\alpha.qla").c_str()), DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE});
    ASSERT_EQ(GetFileAttributesA((d + "\\gamma.qlc").c_str()), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE})
        << "the prefix keeps the attributes";
  }
  void TearDown() override {
    // The window and its model have to be gone before the counts below are compared. After a test
    // that closed its list itself this call finds null pointers and does nothing.
    CloseList();
    SetScrollInputProbe(nullptr);
    ReleaseCapture();
    // The read-only file must go with the directory.
    SetFileAttributesA((dir.path + "\\alpha.qla").c_str(), FILE_ATTRIBUTE_NORMAL);
    Intl = savedIntl_;
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
    EXPECT_EQ(GdiLiveObjects(), gdi_) << "GDI objects leaked";
  }

  // The directory as a submenu showing the parts, sorted by the rule.
  SubDirItem* Root(uint32_t parts, uint32_t sort) {
    // The new item carries one reference, which belongs to the caller.
    SubDirItem* menu = new SubDirItem;
    menu->Cmd = dir.path.c_str();
    menu->Label = "Fixture";
    SubDirFilterInfo& f = menu->Filter;
    // The expected entries rely on these zeros and the next: Sub is listed beside the files, and
    // the labels keep their extensions.
    f.bDeapSearch = f.bOnlyDocs = f.bOnlyExes = f.bWithoutDirs = f.bWithUpperDirs = f.bDirsByPattern = 0;
    f.bHideExt = 0;
    menu->SubItemFlags->iShowItemParts = parts;
    menu->SubItemFlags->iSortItems = sort;
    return menu;
  }
  // A hierarchical list of the root (the caller keeps its reference), with
  // a header when asked, in a draw style of its own when one is given.
  void Show(GItem* root, int withHeader, MenuDrawStyle* style = nullptr) {
    host = CreateWindowExA(WS_EX_NOACTIVATE, "QLDirColumnsHost", "Columns", WS_POPUP | WS_VISIBLE, 40, 40, 700, 300,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    const RECT r = {0, 0, 700, 300};
    g_list = CreateHierListBox(GetModuleHandleA(nullptr), host, r, 1);
    ASSERT_NE(g_list, nullptr);
    // The model receives the address of this pointer, not the style itself, so the cell is a
    // fixture member that outlives Show. Without a style the model gets a null address.
    styleCell = style;
    model = new HierListModel(root, style ? &styleCell : nullptr, nullptr);
    // The model is handed to the window. CloseList deletes the window and merely forgets the model
    // pointer, so a test must not use the model after that.
    window = new ItemListWindow(g_list, nullptr, model, withHeader);
    window->ReloadModel();
    // Stays null for a list made without a header, so HeaderColumns and Texts need a list shown
    // with one.
    header = window->Header;
  }
  void CloseList() {
    // The window object goes first, while its host still exists, and g_list is cleared before
    // DestroyWindow so that HostProc forwards nothing to a list being destroyed. Each pointer is
    // reset, which makes a second call harmless and lets a test call Show again.
    delete window;
    window = nullptr;
    model = nullptr;
    header = nullptr;
    g_list = nullptr;
    if (host) DestroyWindow(host);
    host = nullptr;
  }
  std::string Entries() {
    std::string s;
    // ItemAt gives null past the last line, which ends the loop. The lines of a folder opened
    // inline are included, at the place where the list shows them.
    for (int i = 0; model->ItemAt(i); ++i) s += std::string(i ? "|" : "") + model->ItemAt(i)->Label.c_str();
    return s;
  }
  std::string HeaderColumns() {
    std::string s;
    for (int i = 0; i < header->PartCount(); ++i) {
      char b[64];
      // The column id is printed in hex, so the attributes column appears as 10 and the type
      // column as 400.
      wsprintfA(b, "%s%x %s", i ? "|" : "", header->PartColumnId(i), header->Parts[i]->Text.c_str());
      s += b;
    }
    return s;
  }
  // The entry's text of every header column, "|" between.
  std::string Texts(GItem* item) {
    std::string s;
    for (int i = 0; i < header->PartCount(); ++i) {
      // The buffer starts empty for each column, so a text left from the column before cannot show
      // up in this one.
      char text[260] = "";
      item->GetColumnText(header->PartColumnId(i), text);
      s += std::string(i ? "|" : "") + text;
    }
    return s;
  }
  GItem* Entry(const char* label) {
    for (int i = 0; model->ItemAt(i); ++i)
      if (model->ItemAt(i)->Label == label) return model->ItemAt(i);
    // ADD_FAILURE records the failure without leaving the function, which ASSERT could not do in a
    // function that returns a value. The caller then gets null. An entry that is found is returned
    // without an added reference.
    ADD_FAILURE() << "no entry " << label;
    return nullptr;
  }

  // Members are destroyed after TearDown has run, so the directory still exists when TearDown
  // clears the read-only attribute.
  testsupport::TempDir dir{"qldircols"};
  HWND host = nullptr;
  ItemListWindow* window = nullptr;
  ListItemModel* model = nullptr;
  ListHeader* header = nullptr;
  MenuDrawStyle* styleCell = nullptr;
  IntlSettings savedIntl_;
  long live_ = 0, gdi_ = 0;
};

// The expected type text is the extension without its dot, in its own case, followed by the
// localized suffix.
std::string UnknownType(const char* extension) { return std::string(extension) + Language(IDL_TYPE_UNKNOWN_SUFFIX); }

}  // namespace

// ------------------------------------------------------------ column lists

TEST_F(DirColumnsTest, DirectoriesDrivesArchivesAndFileSystemFoldersListTheirColumns) {
  const int savedZip = Config.ShowZipAsDir;
  // The archive case depends on this setting, which is put back at the end of the test.
  Config.ShowZipAsDir = 1;
  SubDirItem* plain = Root(0, 0);
  SubDirItem* shown = Root(ColumnLabel | ColumnSize | ColumnAttributes | ColumnFolder, 0);
  SubDirItem* archive = Root(ColumnRatio, 0);
  // No such file is written. The archive's columns are expected from the path alone.
  archive->Cmd = (dir.path + "\\PACK.ZIP").c_str();
  DrivesItem* drives = new DrivesItem;
  GShellFolder* fileSystem = new GShellFolder(dir.path.c_str());
  GShellFolder* virtualFolder = new GShellFolder("", CSIDL_DRIVES);
  // The columns are written as Describe prints them. Compare the first two rows: asking for size,
  // attributes and folder turns styles 8f, 8b and f into 9f, 9b and 1f, so 0x10 marks a requested
  // column. In these rows the default parts are the sum of the bits whose style contains 0x80: 400
  // + 2 + 4 + 8 + 10 gives 0x41e, and the archive's 80 makes it 0x49e.
  struct Case {
    const char* what;
    GItem* item;
    const char* columns;
    uint32_t defaultParts;
  } cases[] = {
      {"a directory showing nothing", plain,
       "0:2 1:17 400:87 2:8f 4:8b 8:8b 10:8b 800:2 20:f 4000:22 8000:22", 0x41e},
      {"a directory showing size, attributes and folder", shown,
       "0:2 1:17 400:87 2:9f 4:8b 8:8b 10:9b 800:2 20:1f 4000:22 8000:22", 0x41e},
      {"an archive: the ratio and the packed size of its members", archive,
       "0:2 1:17 400:87 2:8f 4:8b 8:8b 10:8b 800:2 20:f 40:1f 80:8b 4000:22 8000:22", 0x49e},
      {"the drives", drives, "0:2 1:17 400:87 2:8f 4:8b 8:8b 10:8b 800:2 20:f 4000:22 8000:22", 0x41e},
      {"a file-system folder", fileSystem, "0:2 1:17 400:87 2:8f 4:8b 8:8b 10:8b 800:2 20:f 4000:22 8000:22",
       0x41e},
      {"the computer, which has no file-system path", virtualFolder, "0:2 1:17 400:87", 0x400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColumnList list;
    const int count = c.item->GetColumns(&list);
    EXPECT_EQ(Describe(list, count), c.columns);
    // The returned count leaves out the closing record, so the record at that index has to be the
    // end mark.
    EXPECT_EQ(list.records[count].bit, ColumnEnd);
    for (int i = 0; i < count; ++i) {
      const ColumnRecord& r = list.records[i];
      EXPECT_FALSE(r.caption.IsEmpty()) << "caption of " << r.bit;
      // The columns that can be shown have their header's width.
      EXPECT_EQ(r.width > 0, (r.style & ColumnStylePart) != 0) << "width of " << r.bit;
    }
    // The second argument switches the defaults: with 1 the item's own set comes back, with 0 no
    // part at all.
    EXPECT_EQ(DefaultShowItemParts(c.item, 1), c.defaultParts);
    EXPECT_EQ(DefaultShowItemParts(c.item, 0), 0u);
  }
  // The captions the sort submenu and the header show.
  ColumnList list;
  // Of the items above, the archive is the one that lists ratio and packed size, so its list
  // serves for the captions.
  archive->GetColumns(&list);
  struct Caption {
    uint32_t bit;
    UINT caption;
  } captions[] = {{ColumnRatio, IDL_COLUMN_RATIO},
                  {ColumnPacked, IDL_COLUMN_PACKED},
                  {SortSubmenusFirst, IDL_SORT_FOLDERS_FIRST}};
  for (const Caption& c : captions) {
    const ColumnRecord* r = FindColumnRecord(&list, c.bit);
    EXPECT_TRUE(r && std::string(r->caption.c_str()) == Language(c.caption)) << "caption of " << c.bit;
  }
  for (GItem* item : {static_cast<GItem*>(plain), static_cast<GItem*>(shown), static_cast<GItem*>(archive),
                      static_cast<GItem*>(drives), static_cast<GItem*>(fileSystem),
                      static_cast<GItem*>(virtualFolder)})
    item->Release();
  Config.ShowZipAsDir = savedZip;
}

// ------------------------------------------------------------ the header

TEST_F(DirColumnsTest, TheHeaderShowsTheColumnsAndEachEntryItsTexts) {
  SubDirItem* root = Root(ColumnLabel | ColumnType | ColumnSize | ColumnDate | ColumnTime | ColumnAttributes,
                          ColumnLabel);
  Show(root, 1);
  // Show's model keeps the directory alive from here on, so the test can drop its own reference
  // early.
  root->Release();
  ASSERT_NE(header, nullptr);
  // The type stands second although its bit, 0x400, is the highest here: the header follows the
  // order of the column list, not the value of the bits.
  EXPECT_EQ(HeaderColumns(), "1 " + Language(IDL_COLUMN_NAME) + "|400 " + Language(IDL_COLUMN_TYPE) + "|2 " +
                                 Language(IDL_COLUMN_SIZE) + "|4 " + Language(IDL_COLUMN_DATE) + "|8 " +
                                 Language(IDL_COLUMN_TIME) + "|10 " + Language(IDL_COLUMN_ATTRIBUTES));
  ASSERT_EQ(Entries(), "alpha.qla|Beta.qlb|gamma.qlc|Sub");
  // The attribute text has five fixed places: d first, r second, h third and a last, with the
  // fourth blank for these files. The times appear exactly as set in UTC, without a shift to local
  // time. A folder shows a fixed text in place of a size.
  struct Row {
    const char* label;
    std::string texts;
  } rows[] = {
      {"alpha.qla", "alpha.qla|" + UnknownType("qla") + "|1,500|04.03.2020|05:06:08| r  a"},
      {"Beta.qlb", "Beta.qlb|" + UnknownType("qlb") + "|20|02.01.2022|23:59:58|    a"},
      {"gamma.qlc", "gamma.qlc|" + UnknownType("qlc") + "|300,000|08.07.2019|12:00:00|  h a"},
      {"Sub", "Sub|" + Language(IDL_FOLDER_TYPE) + "|" + Language(IDL_FOLDER_SIZE) + "|10.09.2018|11:12:14|d    "},
  };
  for (const Row& row : rows) EXPECT_EQ(Texts(Entry(row.label)), row.texts) << row.label;
  // The size column is right-aligned, the date column is not.
  EXPECT_TRUE(header->PartRightAligned(2));
  EXPECT_FALSE(header->PartRightAligned(0));
}

// ------------------------------------------------------------ sorting

TEST_F(DirColumnsTest, EveryKeySortsTheListThroughTheHeaderAndTheSortSubmenu) {
  SubDirItem* root = Root(ColumnLabel | ColumnType | ColumnSize | ColumnDate | ColumnTime | ColumnAttributes, 0);
  Show(root, 1);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(Entries(), "alpha.qla|Beta.qlb|gamma.qlc|Sub") << "unsorted: by name";
  // The sort submenu offers every key and the two options.
  auto* sort = new CBSubItem(model, root, CTX_SORTMENU);
  // The entries are built once here and reused for all choices below, although the sort rule
  // changes in between.
  sort->Expand();
  EXPECT_EQ(Labels(sort->FirstChild),
            Language(IDL_COLUMN_UNSORTED) + "|" + Language(IDL_COLUMN_NAME) + "|" + Language(IDL_COLUMN_TYPE) + "|" +
                Language(IDL_COLUMN_SIZE) + "|" + Language(IDL_COLUMN_DATE) + "|" + Language(IDL_COLUMN_TIME) + "|" +
                Language(IDL_COLUMN_ATTRIBUTES) + "|" + Language(IDL_COLUMN_EXTENSION) + "|" +
                Language(IDL_COLUMN_FOLDER) + "|" + Language(IDL_SORT_FOLDERS_FIRST) + "|" +
                Language(IDL_SORT_DESCENDING));
  auto choose = [&](UINT caption) {
    for (GItem* e = sort->FirstChild; e; e = e->Next)
      if (e->Label == Language(caption).c_str()) return e->Execute(nullptr);
    ADD_FAILURE() << "no sort entry " << Language(caption);
    return 0;
  };
  // Through the header: a click on a column makes it the key.
  struct Click {
    const char* what;
    uint32_t column;
    uint32_t sort;
    const char* entries;
  } clicks[] = {
      {"size: the largest first, the folder has none", ColumnSize, ColumnSize, "gamma.qlc|alpha.qla|Beta.qlb|Sub"},
      {"date: the newest first", ColumnDate, ColumnDate, "Beta.qlb|alpha.qla|gamma.qlc|Sub"},
      {"time: the same as the date", ColumnTime, ColumnTime, "Beta.qlb|alpha.qla|gamma.qlc|Sub"},
      {"attributes: folders, then read-only, then hidden", ColumnAttributes, ColumnAttributes,
       "Sub|alpha.qla|gamma.qlc|Beta.qlb"},
      {"name", ColumnLabel, ColumnLabel, "alpha.qla|Beta.qlb|gamma.qlc|Sub"},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.what);
    int part = -1;
    for (int i = 0; i < header->PartCount(); ++i)
      if (header->PartColumnId(i) == static_cast<int>(c.column)) part = i;
    ASSERT_NE(part, -1);
    RECT r, w;
    // The click goes to the middle of the part as far as it is visible.
    header->ClipPartRect(&header->Parts[part]->Rect, &r);
    GetWindowRect(g_list, &w);
    // Part rectangles count from the list window's corner while the mouse handlers take screen
    // points, hence the window's position is added.
    const POINT at = {w.left + (r.left + r.right) / 2, w.top + header->PreferredHeight() / 2};
    header->OnLButtonDown(at);
    header->OnLButtonUp(at);
    EXPECT_EQ(root->SubItemFlags->iSortItems, c.sort);
    EXPECT_EQ(Entries(), c.entries);
  }
  // Through the sort submenu: the keys and the options, which stay.
  struct Choice {
    const char* what;
    UINT caption;
    uint32_t sort;
    const char* entries;
  } choices[] = {
      {"size", IDL_COLUMN_SIZE, ColumnSize, "gamma.qlc|alpha.qla|Beta.qlb|Sub"},
      {"descending: the smallest first", IDL_SORT_DESCENDING, ColumnSize | SortDescending,
       "Sub|Beta.qlb|alpha.qla|gamma.qlc"},
      {"folders first, still descending", IDL_SORT_FOLDERS_FIRST, ColumnSize | SortDescending | SortSubmenusFirst,
       "Sub|Beta.qlb|alpha.qla|gamma.qlc"},
      {"date, the options kept: the oldest first", IDL_COLUMN_DATE, ColumnDate | SortDescending | SortSubmenusFirst,
       "Sub|gamma.qlc|alpha.qla|Beta.qlb"},
      {"attributes: descending does not turn them", IDL_COLUMN_ATTRIBUTES,
       ColumnAttributes | SortDescending | SortSubmenusFirst, "Sub|alpha.qla|gamma.qlc|Beta.qlb"},
      {"no longer descending: the same order", IDL_SORT_DESCENDING,
       ColumnAttributes | SortSubmenusFirst, "Sub|alpha.qla|gamma.qlc|Beta.qlb"},
      {"unsorted keeps the options: by name", IDL_COLUMN_UNSORTED, SortSubmenusFirst,
       "Sub|alpha.qla|Beta.qlb|gamma.qlc"},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(choose(c.caption), 1);
    EXPECT_EQ(root->SubItemFlags->iSortItems, c.sort);
    EXPECT_EQ(Entries(), c.entries);
  }
  // The submenu was made from the model and the root, so it is released while both still exist:
  // first its entries, then the item itself.
  ReleaseItemChain(sort->FirstChild);
  sort->ReleaseTree();
  CloseList();
  // The test reads the root's sort rule up to the last choice, so it holds its reference until the
  // list is closed.
  root->Release();
}

TEST_F(DirColumnsTest, ThePartsSubmenuOffersTheDirectoryColumns) {
  SubDirItem* root = Root(ColumnLabel | ColumnSize | ColumnDate, 0);
  Show(root, 1);
  auto* parts = new CBSubItem(model, root, CTX_PARTSMENU);
  parts->Expand();
  // Extension, unsorted and the two sort options are missing here, since they can be sorted by but
  // not shown.
  EXPECT_EQ(Labels(parts->FirstChild), Language(IDL_CTX_DEFAULT_PARTS) + "|" + Language(IDL_COLUMN_NAME) + "|" +
                                           Language(IDL_COLUMN_TYPE) + "|" + Language(IDL_COLUMN_SIZE) + "|" +
                                           Language(IDL_COLUMN_DATE) + "|" + Language(IDL_COLUMN_TIME) + "|" +
                                           Language(IDL_COLUMN_ATTRIBUTES) + "|" + Language(IDL_COLUMN_FOLDER));
  // Choosing the attributes shows them in the header.
  for (GItem* e = parts->FirstChild; e; e = e->Next) {
    if (e->Label == Language(IDL_COLUMN_ATTRIBUTES).c_str()) {
      EXPECT_EQ(e->Execute(nullptr), 1);
    }
  }
  // The choice adds its bit to the ones already set instead of replacing them: 1, 2 and 4 gain
  // 0x10.
  EXPECT_EQ(root->SubItemFlags->iShowItemParts, uint32_t{ColumnLabel | ColumnSize | ColumnDate | ColumnAttributes});
  std::string kinds;
  for (int i = 0; i < header->PartCount(); ++i) kinds += std::to_string(header->PartColumnId(i)) + " ";
  // The ids are decimal here, so attributes reads 16. The header has followed the choice without a
  // reload by the test.
  EXPECT_EQ(kinds, "1 2 4 16 ");
  ReleaseItemChain(parts->FirstChild);
  parts->ReleaseTree();
  CloseList();
  root->Release();
}

// ------------------------------------------------------------ without a header

TEST_F(DirColumnsTest, AListWithoutHeaderShowsTheDetailsAfterASharedNameColumn) {
  struct Case {
    const char* what;
    uint32_t parts;
    bool details;
  } cases[] = {
      {"size, date and attributes", ColumnLabel | ColumnSize | ColumnDate | ColumnAttributes, true},
      {"the names alone", ColumnLabel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SubDirItem* root = Root(c.parts, ColumnLabel);
    auto* probe = new ProbeStyle;
    Show(root, 0, probe);
    root->Release();
    ASSERT_EQ(header, nullptr);
    // The folder opened inline: its entry is one level further in.
    const int sub = model->IndexOf(Entry("Sub"));
    model->Expand(sub, Entry("Sub"));
    // The opened folder's entry follows directly after the folder.
    ASSERT_EQ(Entries(), "alpha.qla|Beta.qlb|gamma.qlc|Sub|inner.qla");
    // Each entry painted on its own: the name column it was given, counted
    // from the entries' left edge, is the same for all of them and holds
    // the widest label.
    int shared = -1;
    for (int i = 0; model->ItemAt(i); ++i) {
      GItem* item = model->ItemAt(i);
      SCOPED_TRACE(item->Label.c_str());
      RECT rect = {0, 0, 700, 20};
      // The canvas colour differs from the style's background, so a spot the drawing leaves
      // unfilled counts as ink below. For the names alone, the line therefore has to be filled up
      // to its right end.
      Canvas canvas(700, 20, RGB(1, 2, 3));
      // itemState stays 0, so the entry is painted as neither selected nor focused.
      DRAWITEMSTRUCT d = {};
      d.CtlType = ODT_LISTBOX;
      d.itemID = static_cast<UINT>(i);
      d.itemAction = ODA_DRAWENTIRE;
      d.hwndItem = g_list;
      d.hDC = canvas.dc;
      d.rcItem = rect;
      d.itemData = reinterpret_cast<ULONG_PTR>(item);
      probe->seenWidth = -1;
      model->DrawItem(g_list, &d, d.itemData);
      EXPECT_EQ(NameColumnWidth, 0) << "other views paint labels alone";
      // A level indents by 12 pixels, and the name column shrinks by as much. If a folder's entry
      // gets 100 pixels, the entry one level deeper gets 88, and adding the indent back yields the
      // same right edge.
      const int name = probe->seenWidth + item->Level * 12;
      if (shared == -1) shared = name;
      EXPECT_EQ(name, shared) << "one name column for every level";
      SIZE label = {0, 0};
      probe->MeasureLabel(&label, item);
      EXPECT_GE(probe->seenWidth, label.cx);
      // Nothing is drawn right of the name column but the details.
      SIZE spacing = {0, 0};
      probe->LabelSpacing(&spacing, item);
      // With a label starting at 20, a spacing of 4 and a name column of 100, counting begins at
      // 20 + 8 + 100 + 2 = 130.
      const int detailsFrom = probe->seenLabel.left + 2 * spacing.cx + probe->seenWidth + 2;
      int ink = 0;
      for (int x = detailsFrom; x < 700; ++x)
        for (int y = 0; y < 20; ++y)
          if (canvas.Pixel(x, y) != probe->ClrBackground) ++ink;
      EXPECT_EQ(ink > 0, c.details) << ink << " pixels right of the name column";
      // What the line holds, cell by cell, and where each cell starts.
      std::vector<MenuDrawStyle::DirEntryCell> cells;
      probe->DirEntryCells(item, 0, probe->seenWidth, true, &cells);
      std::string texts;
      for (const auto& cell : cells) texts += std::string(texts.empty() ? "" : "|") + cell.text.c_str();
      // The label carries its access-key mark.
      texts.erase(std::remove(texts.begin(), texts.end(), '&'), texts.end());
      // The type column was not asked for, so it is missing. The last branch is inner.qla, whose
      // archive mark comes from the file system on creation, as SetUp gives it no attributes.
      const std::string expected =
          !c.details                  ? std::string(item->Label.c_str())
          : item->Label == "alpha.qla" ? "alpha.qla|1,500|04.03.2020| r  a"
          : item->Label == "Beta.qlb"  ? "Beta.qlb|20|02.01.2022|    a"
          : item->Label == "gamma.qlc" ? "gamma.qlc|300,000|08.07.2019|  h a"
          : item->Label == "Sub"       ? "Sub|" + Language(IDL_FOLDER_SIZE) + "|10.09.2018|d    "
                                       : "inner.qla|7|06.05.2021|    a";
      EXPECT_EQ(texts, expected);
    }
    // The measured width reaches past the details.
    MEASUREITEMSTRUCT m = {};
    m.CtlType = ODT_LISTBOX;
    m.itemData = reinterpret_cast<ULONG_PTR>(Entry("Beta.qlb"));
    model->MeasureItem(g_list, &m, m.itemData);
    SIZE label = {0, 0};
    probe->MeasureLabel(&label, Entry("Beta.qlb"));
    // The comparison works both ways: with details the line must be over 100 pixels wider than the
    // label, and with names alone it must not be.
    EXPECT_EQ(static_cast<int>(m.itemWidth) > label.cx + 100, c.details) << m.itemWidth;
    // Show overwrites the fixture's pointers, so this list has to be closed before the next case
    // opens another.
    CloseList();
  }
}

// Works without a list window, through the shared GlobalDrawStyle and the global NameColumnWidth
// that measuring writes to.
TEST_F(DirColumnsTest, MeasuringADirectoryEntrySetsTheNameColumnToItsLabel) {
  SubDirItem* root = Root(ColumnLabel | ColumnSize, 0);
  root->Expand();
  ASSERT_NE(root->FirstChild, nullptr);
  GItem* item = root->FirstChild;
  SIZE label = {0, 0}, line = {0, 0};
  GlobalDrawStyle->MeasureLabel(&label, item);
  // Starting from 0 shows that the width checked below was set by this very call.
  NameColumnWidth = 0;
  GlobalDrawStyle->MeasureDirEntryLabel(&line, item);
  EXPECT_EQ(NameColumnWidth, label.cx);
  EXPECT_EQ(line.cy, label.cy);
  // A label of 60 pixels and a size column of 70 would make a line of 60 + 8 + 70 = 138.
  EXPECT_EQ(line.cx, label.cx + 8 + ColumnCaptionTable::Width(ColumnSize, GlobalDrawStyle))
      << "the label, the gap and the size column";
  // The global goes back to 0, the value at which other views paint labels alone; a width left
  // here would reach later tests.
  NameColumnWidth = 0;
  ReleaseItemChain(root->FirstChild);
  root->ReleaseTree();
}
