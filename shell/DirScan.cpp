// The listing of a directory submenu: the directory is searched with
// FindFirstFileA/FindNextFileA when the submenu opens, each entry is
// filtered by the submenu's filter and becomes an entry, a subdirectory
// submenu or a shortcut's entry, and the entries are sorted by the
// submenu's sort bits.
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Intl.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/FileBasics.h"
#include "app/Intl.h"
#include "items/SimpleItems.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/ArchiveFolders.h"
#include "shell/DirItems.h"
#include "shell/PathResolution.h"
#include "shell/ShellFolders.h"
#include "shell/Shortcuts.h"

// Fills a directory submenu when it opens and has no entries yet. BuildDirectorySubmenu resolves
// the path and the options into one ScanContext, ScanDirectory turns the matches into entries, and
// LinkAfter hangs them one by one at the end of the menu's chain; an archive's listing is handed
// to ListArchiveAsDirectory instead. SortDirEntries then relinks the finished chain.
// DirectoryExpansionActive stays set from the start of a listing until after its sort, so a call
// that arrives in between returns at once.
int DirectoryExpansionActive = 0;

namespace {

// -1 asks the keyboard; another value is taken as the state of the key, with 0 for not held.
int g_shiftOverride = -1;

// Deep search goes no further down than this.
constexpr int kMaxDepth = 32;

// A listing is split into Directories and Files when the pattern must hold for the files but not
// for the subdirectories; All makes both kinds in one search.
enum class Pass { All, Directories, Files };

// What one listing needs to know, found once per listing.
struct ScanContext {
  SubDirItem* menu = nullptr;
  std::string directory;  // the menu's directory, resolved
  // ".." needs exactly 1, while the drives entry of a bare drive needs just a value other than 0,
  // so -1 still shows that one.
  int upper = -1;         // effective bWithUpperDirs
  int without = -1;       // effective bWithoutDirs
  // At 1 the subdirectories are searched for files and are not listed as entries themselves.
  int deep = -1;
  int onlyDocs = -1;
  int onlyExes = -1;
  int hideExt = -1;
  bool shift = false;
  bool windows4 = false;
  bool junctions = false;
  bool drivesAdded = false;
  GItem* upperEntry = nullptr;  // the ".." or drives entry, not counted
};

// Both names are matched whole: ".git" fails at its second character and "..a" at its third, so
// such directories are still searched.
bool IsDots(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

}  // namespace

// Takes over the caller's reference to item and returns the new end of the chain, which the next
// call passes as last so that it need not walk the list. A null item gives last back unchanged, so
// the result of the filter can be passed in without a test.
GItem* LinkAfter(GItem* menu, GItem* last, GItem* item) {
  if (!item) return last;
  if (!menu->FirstChild) {
    menu->SetFirstChild(item);
  } else {
    if (!last) last = GItem::LastChild(menu);
    last->SetNext(item);
  }
  item->SetContainer(menu);
  item->SetOrigin(menu);
  item->Level = static_cast<uint8_t>(menu->Level + 1);
  // The end is asked for while the reference held here is still in force; after Release the entry
  // belongs to the chain alone.
  GItem* end = item->GetChainEnd();
  item->Release();
  return end;
}

namespace {

// A path of directory and name that fits the system's path buffers, or false.
bool JoinFits(const std::string& directory, const char* name, std::string& out) {
  // A directory that already ends in a backslash gets no second one: "C:" and "C:\" both give
  // "C:\a.txt". The result must stay below MAX_PATH to leave room for the ending zero, so 259
  // characters fit and 260 do not. The text in out is filled in either way.
  out = directory;
  if (out.empty() || out.back() != '\\') out += '\\';
  out += name;
  return out.size() < MAX_PATH;
}

GItem* MakeFileEntry(ScanContext& c, const WIN32_FIND_DATAA& data, const std::string& directory) {
  DirItem* item = new (std::nothrow) DirItem;
  if (item) item->InitFromEntry(data, directory.c_str(), c.hideExt);
  return item;
}

GItem* MakeDirectoryEntry(ScanContext& c, const WIN32_FIND_DATAA& data, const std::string& directory) {
  SubDirItem* item = new (std::nothrow) SubDirItem;
  if (!item) return nullptr;
  item->InitFromEntry(data, directory.c_str(), c.hideExt);
  if (c.menu->SubItemFlags) item->TakeSettingsOf(c.menu);
  return item;
}

// The entry a listing makes for one found entry, or null when the filter
// leaves it out.
GItem* CreateItemForEntry(ScanContext& c, const std::string& directory, const WIN32_FIND_DATAA& data, Pass pass,
                          bool ownDirectory) {
  const char* name = data.cFileName;
  if (!std::strcmp(name, ".")) return nullptr;
  std::string path;
  if (!std::strcmp(name, "..")) {
    // The parent entry belongs to the menu's own directory, not to those a deep search reaches,
    // and leaving it out of the Files pass keeps a split listing from showing it twice. It returns
    // before the attribute filter and the test for unwanted directories, so neither can remove it.
    if (!ownDirectory || c.upper != 1 || pass == Pass::Files) return nullptr;
    GItem* up = MakeDirectoryEntry(c, data, directory);
    c.upperEntry = up;
    return up;
  }
  // An entry whose path does not fit is left out rather than cut.
  if (!JoinFits(directory, name, path)) return nullptr;
  const DWORD attributes = data.dwFileAttributes;
  const bool directoryAttribute = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (directoryAttribute && (c.deep == 1 || pass == Pass::Files)) return nullptr;
  // This goes by the attribute alone, so an archive or a shortcut to a directory is left for the
  // Files pass of a split listing and must match the pattern there.
  if (!directoryAttribute && pass == Pass::Directories) return nullptr;
  const uint32_t ignore = static_cast<uint32_t>(c.menu->Filter.iIgnAttr);
  const uint32_t set = static_cast<uint32_t>(c.menu->Filter.iSetAttr);
  // A bit in ignore does not matter; for the others the entry must agree with set. With ignore
  // 0x31 and set 0, a hidden file (0x2) is left out because its bit counts and differs, while a
  // read-only one (0x1) passes.
  for (DWORD bit : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_ARCHIVE,
                    FILE_ATTRIBUTE_DIRECTORY})
    if (!(ignore & bit) && (attributes & bit) != (set & bit)) return nullptr;

  ShortcutInfo shortcut;
  bool isShortcut = false;
  const char* displayName = name;
  if (c.windows4 && NamesShortcut(name)) {
    // A shortcut that cannot be read goes on as an ordinary file under its own name.
    isShortcut = ReadDirectoryShortcut(&shortcut, c.menu, name, directory.c_str()) != 0;
    if (isShortcut) displayName = shortcut.targetName;
  }
  // A shortcut is judged by its target, so one that points to a directory becomes a submenu
  // although it is a file itself.
  bool isDirectory = isShortcut ? DirectoryExists(shortcut.target) : directoryAttribute;
  bool archive = false;
  if (!isDirectory && IsArchiveFile(name)) isDirectory = archive = true;
  if (isDirectory) {
    if (c.without == 1) return nullptr;
    if (isShortcut) return new (std::nothrow) SubDirItem(shortcut, c.menu);
    if (c.junctions && !archive)
      if (GItem* folder = CreateJunctionFolderItem(c.menu, path.c_str())) return folder;
    return MakeDirectoryEntry(c, data, directory);
  }
  // With Shift held, what remains are the entries that returned above: directories, archives and
  // shortcuts to directories.
  if (c.shift) return nullptr;
  // With both options at 1, programs and files of a known type pass. With onlyExes alone
  // "readme.txt" is dropped, and with onlyDocs alone a program is. A shortcut is tested by the
  // name of its target.
  if (c.onlyDocs == 1 || c.onlyExes == 1) {
    if (IsProgramFile(displayName)) {
      if (c.onlyExes != 1) return nullptr;
    } else if (c.onlyDocs != 1 || !LookupFileType(displayName)) {
      return nullptr;
    }
  }
  if (isShortcut) return new (std::nothrow) DirItem(shortcut);
  return MakeFileEntry(c, data, directory);
}

// Appends the matches of one directory after last and returns the new end. Subdirectories come
// first, so their files stand before the directory's own until the sort. They are looked for with
// "*.*", since the patterns are meant for files and would hide the way down.
GItem* ScanDirectory(ScanContext& c, const std::string& directory, const std::string& patterns, GItem* last,
                     Pass pass, int depth) {
  std::string search;
  WIN32_FIND_DATAA data;
  // Depths 0 to 31 go further down; a directory at depth 32 still has its own files listed.
  if (c.deep == 1 && depth < kMaxDepth && JoinFits(directory, "*.*", search)) {
    HANDLE h = FindFirstFileA(search.c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        // A reparse point (a junction, or a Unix symbolic link under Wine)
        // may lead back up the tree: deep search does not follow it.
        const DWORD a = data.dwFileAttributes;
        std::string sub;
        if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT) && !IsDots(data.cFileName) &&
            JoinFits(directory, data.cFileName, sub))
          last = ScanDirectory(c, sub, patterns, last, pass, depth + 1);
      } while (FindNextFileA(h, &data));
      FindClose(h);
    }
  }
  const bool own = depth == 0;
  size_t start = 0;
  bool first = true;
  for (;;) {
    // Patterns are cut at the semicolons and searched one after another: "*.txt;*.doc" gives
    // "*.txt" with start 0, then "*.doc" with start 6, where no semicolon is found and the loop
    // ends.
    const size_t semicolon = patterns.find(';', start);
    const std::string pattern = patterns.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
    // A menu whose path is just a drive, such as "C:", gets the list of drives as its way up. The
    // tests on first, own and drivesAdded keep it to one entry for the whole listing.
    if (first && own && c.menu->Cmd.Len() == 2 && c.upper != 0 && pass != Pass::Files && !c.drivesAdded) {
      c.drivesAdded = true;
      if (DrivesItem* drives = new (std::nothrow) DrivesItem(c.menu)) {
        drives->Label = LoadLanguageText(IDL_DRIVES_TITLE);
        c.upperEntry = drives;
        last = LinkAfter(c.menu, last, drives);
      }
    }
    first = false;
    if (JoinFits(directory, pattern.c_str(), search)) {
      HANDLE h = FindFirstFileA(search.c_str(), &data);
      if (h != INVALID_HANDLE_VALUE) {
        do {
          last = LinkAfter(c.menu, last, CreateItemForEntry(c, directory, data, pass, own));
        } while (FindNextFileA(h, &data));
        FindClose(h);
      }
    }
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  return last;
}

// ---- the order ----

// One entry with what its comparison needs, made once per sort.
struct SortEntry {
  GItem* item = nullptr;
  bool submenu = false;
  bool hasDirectoryPart = false;
  bool member = false;
  uint64_t size = 0;
  FILETIME written = {0, 0};
  // The initializer zeroes the whole array, which matters because Compare looks at all its bytes,
  // also those after the text.
  char attributes[kAttributeTextSize] = "";
  uint32_t packedSize = 0;
  int32_t ratio = 0;
  std::string label, directoryPart, extension, typeName;
};

// Gathers the keys that the sort bits ask for, so that the costly ones, such as the type text, are
// made once per entry and not once per comparison. An entry that is no DirItem keeps size 0 and
// time 0.
SortEntry Prepare(GItem* item, uint32_t flags) {
  SortEntry e;
  e.item = item;
  e.submenu = item->SubItemFlags != nullptr;
  const DirItem* dir = dynamic_cast<DirItem*>(item);
  if (dir) {
    const Z_FILE_INFORMATION& info = dir->FileInfo;
    e.size = info.Size();
    e.written = info.lastWriteTime;
    if (flags & 0x10) FormatAttributeLetters(info.attributes, e.attributes);
    if (info.archiveMember) {
      e.member = true;
      e.packedSize = info.archiveMember->packedSize;
      e.ratio = info.archiveMember->ratio;
    }
    if (flags & 0x800) e.extension = ListSortKey(dir->Extension.c_str());
  } else if (flags & 0x10) {
    FormatAttributeLetters(0, e.attributes);
  }
  if (flags & 0x20) {
    const char* cmd = item->Cmd.c_str();
    // "C:\a\b.txt" gives the key of "C:\a". Without a backslash there is no directory part, and
    // Compare passes over this key for the pair.
    if (const char* slash = std::strrchr(cmd, '\\')) {
      e.hasDirectoryPart = true;
      e.directoryPart = ListSortKey(std::string(cmd, slash).c_str());
    }
  }
  if (flags & 0x400) {
    char type[MAX_PATH] = "";
    item->GetColumnText(0x400, type);
    e.typeName = ListSortKey(type);
  }
  e.label = ListSortKey(item->Label.c_str());
  return e;
}

// Ascending by a key: positive when a's key is smaller.
int Ascending(const std::string& a, const std::string& b) {
  const int r = a.compare(b);
  return r < 0 ? 1 : r > 0 ? -1 : 0;
}

template <class T>
int LargerFirst(T a, T b) {
  // Compares instead of subtracting, because the difference of two 64-bit sizes would not fit the
  // int result.
  return a > b ? 1 : a < b ? -1 : 0;
}

// Positive when a goes before b.
int Compare(const SortEntry& a, const SortEntry& b, uint32_t flags) {
  // Turns round the keys that are multiplied by it. Submenus stay in front and the attribute order
  // stays as it is, whatever 0x8000 says.
  const int descending = (flags & 0x8000) ? -1 : 1;
  int r;
  if ((flags & 0x4000) && a.submenu != b.submenu) return a.submenu ? 1 : -1;
  if ((flags & 0x20) && a.hasDirectoryPart && b.hasDirectoryPart &&
      (r = Ascending(a.directoryPart, b.directoryPart)) != 0)
    return r * descending;
  if ((flags & 0x2) && (r = LargerFirst(a.size, b.size)) != 0) return r * descending;
  // Both time bits sort by the last write, newest first.
  if ((flags & 0xC) && (r = CompareFileTime(&a.written, &b.written)) != 0) return r * descending;
  if ((flags & 0x10) && (r = std::memcmp(a.attributes, b.attributes, sizeof a.attributes)) != 0) return r > 0 ? 1 : -1;
  if ((flags & 0x800) && (r = Ascending(a.extension, b.extension)) != 0) return r * descending;
  if ((flags & 0x400) && (r = Ascending(a.typeName, b.typeName)) != 0) return r * descending;
  // Ratio and packed size exist just for archive members, so a pair with another entry in it goes
  // on to the label.
  if (a.member && b.member) {
    if ((flags & 0x40) && (r = LargerFirst(a.ratio, b.ratio)) != 0) return r * descending;
    if ((flags & 0x80) && (r = LargerFirst(a.packedSize, b.packedSize)) != 0) return r * descending;
  }
  return Ascending(a.label, b.label) * descending;
}

// A menu without flags gives 0, which leaves the label as the one key.
uint32_t SortFlagsOf(GItem* menu) { return menu && menu->SubItemFlags ? menu->SubItemFlags->iSortItems : 0; }

}  // namespace

void SetShiftKeyOverride(int state) { g_shiftOverride = state; }

bool ShiftKeyHeld() {
  if (g_shiftOverride != -1) return g_shiftOverride != 0;
  // The high bit tells that the key is down at this moment; the low bit, about an earlier press,
  // is masked out.
  return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

// Prepares both entries anew, which suits a single comparison; SortDirEntries prepares its entries
// once instead. The sort bits come from the menu that a was listed in, and from the menu passed in
// when a has no origin. The result is positive when a goes before b.
int CompareDirEntries(GItem* menu, GItem* a, GItem* b) {
  if (!a || !b) return 0;
  const uint32_t flags = SortFlagsOf(a->Origin ? a->Origin : menu);
  return Compare(Prepare(a, flags), Prepare(b, flags), flags);
}

void SortDirEntries(GItem* menu) {
  if (!menu || !menu->FirstChild) return;
  const uint32_t flags = SortFlagsOf(menu);
  std::vector<SortEntry> entries;
  size_t count = 0;
  for (GItem* it = menu->FirstChild; it; it = it->Next) ++count;
  entries.reserve(count);
  for (GItem* it = menu->FirstChild; it; it = it->Next) {
    // Relinking drops the old links one at a time, and an entry that nothing holds at that moment
    // would be destroyed. These references keep the entries alive until the new chain is complete.
    it->AddRef();
    entries.push_back(Prepare(it, flags));
  }
  // The order is sorted, not the entries: they stay where they are made.
  // Stable: entries that every key finds equal keep their listed order.
  std::vector<const SortEntry*> order;
  order.reserve(entries.size());
  for (const SortEntry& e : entries) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(),
                   [flags](const SortEntry* a, const SortEntry* b) { return Compare(*a, *b, flags) > 0; });
  menu->SetFirstChild(order.front()->item);
  for (size_t i = 0; i + 1 < order.size(); ++i) order[i]->item->SetNext(order[i + 1]->item);
  // The last entry still has its old link. If A, B becomes B, A, then A would still lead to B and
  // the chain would run in a circle.
  order.back()->item->SetNext(nullptr);
  for (SortEntry& e : entries) e.item->Release();
}

void BuildDirectorySubmenu(SubDirItem* menu) {
  if (!menu || menu->FirstChild || DirectoryExpansionActive) return;
  DirectoryExpansionActive = 1;
  // Keeps the system from showing its own box when a drive has no disk in it; the old mode is put
  // back after the scan.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  ScanContext c;
  c.menu = menu;
  const std::string patterns = menu->Filter.Pattern.IsEmpty() ? "*.*" : menu->Filter.Pattern.c_str();
  // A copy is resolved, so the menu keeps its path as written. The tests for a bare drive and for
  // an archive read that unresolved path.
  Char directory = menu->Cmd;
  ResolveItemPath(directory);
  c.directory = directory.c_str();
  c.upper = EffectiveDirOption(menu, DirOption::WithUpperDirs);
  c.without = EffectiveDirOption(menu, DirOption::WithoutDirs);
  c.deep = EffectiveDirOption(menu, DirOption::DeapSearch);
  c.onlyDocs = EffectiveDirOption(menu, DirOption::OnlyDocs);
  c.onlyExes = EffectiveDirOption(menu, DirOption::OnlyExes);
  c.hideExt = EffectiveDirOption(menu, DirOption::HideExt);
  // Read once, so releasing the key during a long listing does not change what is shown halfway.
  c.shift = ShiftKeyHeld();
  c.windows4 = App.isWindows4 != 0;
  c.junctions = c.windows4 && Config.DetectShellFolderInDir != 0;
  if (IsArchiveFile(menu->Cmd.c_str())) {
    ListArchiveAsDirectory(menu, GItem::LastChild(menu));
  } else if (patterns == "*.*" || menu->Filter.bDirsByPattern == 1 || (c.without != 0 && c.upper == 0)) {
    ScanDirectory(c, c.directory, patterns, nullptr, Pass::All, 0);
  } else {
    // A pattern such as "*.txt" would hide the subdirectories too, so they are listed with "*.*"
    // first and the files with the pattern after them. The end of the first pass is handed on so
    // that the second continues the chain.
    GItem* last = ScanDirectory(c, c.directory, "*.*", nullptr, Pass::Directories, 0);
    ScanDirectory(c, c.directory, patterns, last, Pass::Files, 0);
  }
  SetErrorMode(oldMode);
  GItem* first = menu->FirstChild;
  // A ".." or drives entry alone does not count as content: the text for an empty directory is
  // then added below it.
  const bool onlyUpper = c.upper != 0 && first && !first->Next && first == c.upperEntry;
  if (!first || onlyUpper) {
    if (EmptyItem* empty = new (std::nothrow) EmptyItem) {
      empty->Label = LoadLanguageText(IDL_EMPTY_DIRECTORY);
      LinkAfter(menu, GItem::LastChild(menu), empty);
    }
  } else {
    SortDirEntries(menu);
  }
  DirectoryExpansionActive = 0;
}
