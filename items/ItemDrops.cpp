// Dropped items stored in a menu file or copied, moved and linked into a
// directory.
#include "items/ItemDrops.h"
#include <cstring>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "base/Debug.h"
#include "items/DragState.h"
#include "items/DropRules.h"
#include "items/FileOperationSession.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemPaths.h"
#include "items/ItemRecord.h"
#include "items/ProfileStore.h"
#include "shell/Shortcuts.h"

namespace {

// Where a dragged item's record lies, while the drop moves records around.
struct DraggedRecord {
  std::string file;     // resolved menu file, empty when not in a menu file
  std::string section;
  int index = -1;
  GItem* origin = nullptr;
};

bool SameStore(const DraggedRecord& r, const std::string& file, const std::string& section) {
  return !r.file.empty() && lstrcmpiA(r.file.c_str(), file.c_str()) == 0 &&
         lstrcmpiA(r.section.c_str(), section.c_str()) == 0;
}

// The most stored menus a drop looks through for its target.
constexpr size_t kMaxStoredMenus = 512;

// Whether the menu stored in the section of the (resolved) file holds, in
// any of its submenus at any depth, the menu stored in targetSection of
// targetFile. seen: the menus looked at so far.
bool StoredMenuHolds(const std::string& file, const std::string& section, const std::string& targetFile,
                     const std::string& targetSection, std::vector<std::string>& seen) {
  std::string key = file + "|" + section;
  CharLowerBuffA(&key[0], static_cast<DWORD>(key.size()));
  for (const std::string& s : seen)
    if (s == key) return false;
  if (seen.size() >= kMaxStoredMenus) return false;
  seen.push_back(key);
  for (int n = 1;; ++n) {
    char type[30];
    ReadProfileEntry(section.c_str(), ItemKeyName(KeyType), n, "", type, sizeof type, file.c_str());
    if (!type[0]) break;
    unsigned code = 0;
    for (const char* p = type; *p >= '0' && *p <= '9'; ++p) code = code * 10 + static_cast<unsigned>(*p - '0');
    if (!(code & 1)) continue;
    std::string cmd, label;
    ReadProfileValue(section.c_str(), ItemKeyName(KeyCmd), n, "", cmd, file.c_str());
    ReadProfileValue(section.c_str(), ItemKeyName(KeyLabel), n, "", label, file.c_str());
    if (cmd.find("MNU_") != std::string::npos) continue;  // a command's submenu stores nothing
    const std::string subFile = cmd.empty() ? file : std::string(ResolveMenuFilePath(cmd.c_str()).c_str());
    label = StoredForm(label);
    if (lstrcmpiA(subFile.c_str(), targetFile.c_str()) == 0 && lstrcmpiA(label.c_str(), targetSection.c_str()) == 0)
      return true;
    if (StoredMenuHolds(subFile, label, targetFile, targetSection, seen)) return true;
  }
  return false;
}

}  // namespace

int DropWouldNestMenuInItself(GItem* items, const char* file, const char* section) {
  if (!file || !section) return 0;
  for (GItem* it = items; it; it = it->Next) {
    if (it->TypeCode != ItemTypeSubINIItem) continue;
    const std::string draggedFile = ResolveMenuFilePath(it->Cmd.c_str()).c_str();
    if (lstrcmpiA(draggedFile.c_str(), file) == 0 && lstrcmpiA(it->Label.c_str(), section) == 0) return 1;
    std::vector<std::string> seen;
    if (StoredMenuHolds(draggedFile, it->Label.c_str(), file, section, seen)) return 1;
  }
  return 0;
}

int SubINIItem::DropItems(GItem* items, GItem* reference, int position, DWORD* effect) {
  const DWORD requested = effect ? *effect : DropNone;
  if (effect) *effect = DropNone;
  if (!items) return 0;
  // A record of nothing would be an empty entry of the menu.
  for (GItem* it = items; it; it = it->Next)
    if (IsNamelessFileEntry(it)) return 0;
  const std::string file = ResolveMenuFilePath(Cmd.c_str()).c_str();
  const std::string section = Label.c_str();
  // A submenu stored into itself, or into one of its own submenus, would
  // hold itself: the drop does nothing.
  if (DropWouldNestMenuInItself(items, file.c_str(), section.c_str())) return 0;
  if (!MenuStoreWritable(file.c_str(), true)) return 0;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  int N;
  if (!reference || reference == this || position == DropInto) N = FindFreeItemIndex(section.c_str(), file.c_str());
  else N = reference->RecordIndex + (position == DropBelow ? 1 : 0);
  if (N < 1) N = 1;

  // Each dragged record is followed through the inserts and deletions of
  // the drop, so that a move deletes exactly the record it copied.
  std::vector<DraggedRecord> records;
  for (GItem* it = items; it; it = it->Next) {
    DraggedRecord r;
    Char path;
    GItem* store = ResolveChildStore(it->Container, it, path);
    if (store && store->TypeCode == ItemTypeSubINIItem && !path.IsEmpty() && it->RecordIndex > 0) {
      r.file = path.c_str();
      r.section = store->Label.c_str();
      r.index = it->RecordIndex;
      r.origin = store;
    }
    records.push_back(r);
  }
  const bool move = requested == DropMove;
  bool stored = true;
  bool sourceRemains = false;
  size_t k = 0;
  for (GItem* it = items; it; it = it->Next, ++k) {
    if (!InsertItemRecord(this, it, section.c_str(), N, file.c_str()) ||
        !RecordHoldsItem(section.c_str(), file.c_str(), N, it)) {
      stored = false;
      break;
    }
    for (DraggedRecord& r : records)
      if (SameStore(r, file, section) && r.index >= N) ++r.index;
    if (move) {
      DraggedRecord& r = records[k];
      if (r.file.empty() || !RecordHoldsItem(r.section.c_str(), r.file.c_str(), r.index, it) ||
          !DeleteItemRecord(r.section.c_str(), r.index, r.file.c_str())) {
        // Not found where it was (the file changed meanwhile): it stays.
        sourceRemains = true;
      } else {
        const int removed = r.index;
        const std::string removedFile = r.file, removedSection = r.section;
        for (DraggedRecord& other : records)
          if (SameStore(other, removedFile, removedSection) && other.index > removed) --other.index;
        r.index = -1;
        const bool removedHere = lstrcmpiA(removedFile.c_str(), file.c_str()) == 0 &&
                                 lstrcmpiA(removedSection.c_str(), section.c_str()) == 0;
        if (removedHere) {
          if (N > removed) --N;
        } else if (r.origin) {
          HookManager.QueueChangedItem(r.origin);
        }
      }
    }
    ++N;
  }
  if (stored) {
    HookManager.QueueChangedItem(this);
    if (effect) *effect = move && sourceRemains ? DropCopy : requested;
  }
  SetCursor(previous);
  return stored ? 1 : 0;
}

int CheckTransferPaths(const char* directory, GItem* items) {
  std::string element;
  if (!SinglePathElement(directory, element)) {
    ReportBadFileName(directory);
    return 0;
  }
  for (GItem* it = items; it; it = it->Next) {
    char path[MAX_PATH];
    if (*DraggedItemPath(it, path) && !SinglePathElement(path, element)) {
      ReportBadFileName(path);
      return 0;
    }
  }
  return 1;
}

int DropItemsIntoDirectory(GItem* directoryItem, const char* directory, GItem* items, DWORD* effect) {
  const DWORD requested = effect ? *effect : DropNone;
  if (effect) *effect = DropNone;
  if (!directory || !*directory) return 0;
  if (requested == DropCopy || requested == DropMove) {
    // Every path is looked at before the first file moves.
    if (!CheckTransferPaths(directory, items)) return 0;
    std::string target;
    SinglePathElement(directory, target);
    const bool move = requested == DropMove;
    bool sourceRemains = false;
    FileOperationSession session(static_cast<uint32_t>(Config.Confirm), 0);
    for (GItem* it = items; it; it = it->Next) {
      char path[MAX_PATH];
      std::string source;
      if (!*DraggedItemPath(it, path) || !SinglePathElement(path, source)) continue;
      // A Cancel in the dialog ends the drop even where the library skipped
      // the one file it was asking about and answered done.
      const int done = session.CopyOrMove(source.c_str(), target.c_str(), move ? 1 : 0);
      if (done == 0 && !session.Cancelled) session.ReportFailure(path, directory);
      if (done != 1 || session.Cancelled) return 0;
      if (move) {
        if (FileOrMemberExists(path) || DirectoryExists(path)) sourceRemains = true;
        else if (it->Origin) HookManager.QueueChangedItem(it->Origin);
      }
    }
    if (directoryItem) HookManager.QueueChangedItem(directoryItem);
    if (effect) *effect = move && sourceRemains ? DropCopy : requested;
    return 1;
  }
  if (requested == DropLink && App.isWindows4) {
    for (GItem* it = items; it; it = it->Next) {
      char path[MAX_PATH];
      if (!*DraggedItemPath(it, path)) continue;
      if (CreateShortcutFor(path, directory) < 0) return 0;
    }
    if (directoryItem) HookManager.QueueChangedItem(directoryItem);
    if (effect) *effect = DropLink;
    return 1;
  }
  return 0;
}
