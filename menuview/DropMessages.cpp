// The system's file-drag messages over a list window, as the window
// library's default handlers hand them on: the drop query, WM_DROPFILES and
// the end of a drag. A query without a drag of the program's own asks the
// list with an empty file entry; the dropped files become items when they
// arrive.
#include "menuview/DropMessages.h"
#include "items/DragState.h"
#include "items/GItem.h"
#include "menuview/FileDrop.h"
#include "menuview/ItemListModel.h"
#include "shell/DirItems.h"

namespace {

// Tag of the drag state once a list window's drop query came first.
constexpr intptr_t kDropQueryTag = 0xFFF8;

// The key state of a drop from the keys and buttons held now.
DWORD DropKeyState() {
  DWORD keys = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= 4;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= 8;
  if (GetKeyState(0x20) & 0x8000) keys |= 0x20;
  if (GetKeyState(VK_LBUTTON) & 0x8000) keys |= 1;
  if (GetKeyState(VK_MBUTTON) & 0x8000) keys |= 0x10;
  if (GetKeyState(VK_RBUTTON) & 0x8000) keys |= 2;
  return keys;
}

}  // namespace

LRESULT ListDropQuery(ItemListModel* model) {
  if (!model || !model->DropTarget) return 0;
  POINT p;
  GetCursorPos(&p);
  DragState& drag = DragState::Current;
  GItem* items = nullptr;
  if (drag.SourceTag == kDropQueryTag && drag.Items) {
    items = drag.Items;
  } else {
    items = NewEmptyDirItem();
    if (items) {
      drag.SetItems(items, kDropQueryTag);
      items->Release();
      items = drag.Items;
    }
  }
  GItem* target = nullptr;
  return model->DragOverHitTest(items, DropKeyState(), p, &target) ? 1 : 0;
}

int ListDropFiles(ItemListModel* model, HDROP drop, bool inClient) {
  if (!model || !model->DropTarget) return 0;
  DragState& drag = DragState::Current;
  if (!inClient) {
    drag.Reset();
    return 0;
  }
  if (drag.SourceTag == kDropQueryTag) {
    if (GItem* items = ItemsFromDrop(drop, nullptr, 1)) {
      drag.SetItems(items, reinterpret_cast<intptr_t>(drop));
      items->Release();
    }
    model->DropOnTarget(&drag, DropKeyState(), 1);
  }
  drag.Reset();
  return 1;
}

void EndListDrag() { DragState::Current.Reset(); }
