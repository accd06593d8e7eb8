// Dropped file lists as items.
#include "menuview/FileDrop.h"
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include "app/Texts.h"
#include "base/FileBasics.h"
#include "items/FileOperationSession.h"
#include "items/GItem.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"

// The number of paths of a dropped-files list whose every path and final
// empty entry lie inside its memory; 0 for a list that does not (another
// program's list is read only as far as it reaches).
static UINT CountDroppedFiles(HDROP drop) {
  const SIZE_T size = GlobalSize(drop);
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(drop));
  if (!bytes) return 0;
  UINT count = 0;
  const auto* header = reinterpret_cast<const DROPFILES*>(bytes);
  if (size >= sizeof(DROPFILES) && header->pFiles >= sizeof(DROPFILES) && header->pFiles < size) {
    const SIZE_T unit = header->fWide ? 2 : 1;
    SIZE_T at = header->pFiles;
    UINT found = 0;
    for (;;) {
      SIZE_T length = 0;
      while (at + unit <= size && (bytes[at] || (unit == 2 && bytes[at + 1]))) {
        at += unit;
        ++length;
      }
      if (at + unit > size) {
        found = 0;  // no end inside the block
        break;
      }
      at += unit;
      if (length == 0) break;
      ++found;
    }
    count = found;
  }
  GlobalUnlock(drop);
  return count;
}

int FindUnfitDroppedPath(HDROP drop, std::string* path) {
  if (!drop) return 0;
  const UINT count = CountDroppedFiles(drop);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileA(drop, i, nullptr, 0);
    if (length < MAX_PATH) continue;
    if (path) {
      std::string text(length + 1, '\0');
      text.resize(DragQueryFileA(drop, i, &text[0], length + 1));
      *path = text;
    }
    return 1;
  }
  return 0;
}

void ReportUnfitDroppedPath(const char* path) { ReportRefusedPath(IDL_DROPPED_PATH_TOO_LONG, path); }

GItem* ItemsFromDropList(HDROP drop) {
  if (!drop) return nullptr;
  // A path cut to the buffer would name another file: a list with a path
  // that does not fit gives no items at all.
  if (FindUnfitDroppedPath(drop, nullptr)) return nullptr;
  const UINT count = CountDroppedFiles(drop);
  GItem* head = nullptr;
  GItem* last = nullptr;
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH] = "";
    if (!DragQueryFileA(drop, i, path, MAX_PATH) || !path[0]) continue;
    GItem* item = DirectoryExists(path) ? NewSubDirItem(path) : NewDirItem(path);
    if (!item) continue;
    if (last) {
      // Linked with the Container and Origin of the item before (none).
      last->SetNext(item);
      item->SetContainer(last->Container);
      item->SetOrigin(last->Origin);
      item->Release();
    } else {
      head = item;
    }
    last = item;
  }
  return head;
}

GItem* ItemsFromDrop(HDROP drop, POINT* point, int finish) {
  if (!drop) return nullptr;
  std::string unfit;
  GItem* items = nullptr;
  if (FindUnfitDroppedPath(drop, &unfit)) ReportUnfitDroppedPath(unfit.c_str());
  else items = ItemsFromDropList(drop);
  if (point) DragQueryPoint(drop, point);
  if (finish) DragFinish(drop);
  return items;
}
