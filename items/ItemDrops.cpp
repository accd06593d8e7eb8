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

// A path the library's list syntax cannot carry: ';' separates its items.
bool ListSafe(const char* path) { return path && !std::strchr(path, ';'); }

}  // namespace

int SubINIItem::DropItems(GItem* items, GItem* reference, int position, DWORD* effect) {
  const DWORD requested = effect ? *effect : DropNone;
  if (effect) *effect = DropNone;
  if (!items) return 0;
  // A record of nothing would be an empty entry of the menu.
  for (GItem* it = items; it; it = it->Next)
    if (IsNamelessFileEntry(it)) return 0;
  const std::string file = ResolveMenuFilePath(Cmd.c_str()).c_str();
  const std::string section = Label.c_str();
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

int DropItemsIntoDirectory(GItem* directoryItem, const char* directory, GItem* items, DWORD* effect) {
  const DWORD requested = effect ? *effect : DropNone;
  if (effect) *effect = DropNone;
  if (!directory || !*directory || !ListSafe(directory)) return 0;
  if (requested == DropCopy || requested == DropMove) {
    const bool move = requested == DropMove;
    bool sourceRemains = false;
    FileOperationSession session(static_cast<uint32_t>(Config.Confirm), 0);
    for (GItem* it = items; it; it = it->Next) {
      char path[MAX_PATH];
      if (!*DraggedItemPath(it, path)) continue;
      if (!ListSafe(path)) {
        DebugPrint("drop: %s cannot be named to the file operations library\n", path);
        return 0;
      }
      // A Cancel in the dialog ends the drop even where the library skipped
      // the one file it was asking about and answered done.
      const int done = session.CopyOrMove(path, directory, move ? 1 : 0);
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
