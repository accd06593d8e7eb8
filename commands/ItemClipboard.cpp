// The record of the last cut and the cut, copy and paste protocol.
#include "commands/ItemClipboard.h"
#include <cstdlib>
#include <vector>
#include "app/MouseHookManager.h"
#include "base/Handles.h"
#include "items/ClipboardItems.h"
#include "items/DropRules.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "menuview/ItemListModel.h"

namespace {

// The head of the chain of copies, or null.
GItem* g_cutCopies = nullptr;
// The menu each cut item came from, in the copies' order (counted, or
// null): a move into another menu takes the records out of these.
std::vector<GItem*> g_cutSources;

void ReleaseSources(std::vector<GItem*>& sources) {
  for (GItem* menu : sources)
    if (menu) menu->Release();
  sources.clear();
}
bool g_exitHookSet = false;

void ClearAtExit() { ItemClipboardClear(); }

// The views follow the edit: a second later for the context commands, at
// once for the keys.
void AfterOperation(ClipboardCaller caller) {
  if (caller == ClipboardFromListKeys) HookManager.FlushChangedItems();
  else ScheduleChangePropagation();
}

// Takes the record of each item out of the menu it was cut from, where
// that record still holds the item.
void RemoveSourceRecords(GItem* items, const std::vector<GItem*>& menus) {
  std::vector<ListedItem> sources;
  size_t k = 0;
  for (GItem* it = items; it && k < menus.size(); it = it->Next, ++k) sources.push_back({menus[k], it});
  RemoveListedItems(sources, RemoveRecordsOnly | RemoveTellUser);
}

}  // namespace

int ItemClipboardStore(GItem* items) {
  ItemClipboardClear();
  if (items) g_cutCopies = CloneItemChainDetached(items);
  for (GItem* it = g_cutCopies ? items : nullptr; it; it = it->Next) {
    if (it->Container) it->Container->AddRef();
    g_cutSources.push_back(it->Container);
  }
  if (g_cutCopies && !g_exitHookSet) {
    // Released once more when the process ends without an orderly shutdown.
    g_exitHookSet = std::atexit(ClearAtExit) == 0;
  }
  return 1;
}

int ItemClipboardMatches(GItem* items) {
  if (!g_cutCopies || !items) return 0;
  GItem* given = items;
  GItem* copy = g_cutCopies;
  for (; given && copy; given = given->Next, copy = copy->Next)
    if (!given->IsEqual(copy, 1)) return 0;
  return !given && !copy ? 1 : 0;
}

void ItemClipboardClear() {
  GItem* copies = g_cutCopies;
  g_cutCopies = nullptr;
  if (copies) ReleaseChainReference(copies);
  ReleaseSources(g_cutSources);
}

int ItemClipboardCount() { return g_cutCopies ? CountChainItems(g_cutCopies) : 0; }

int CutOrCopyItems(ItemListModel* owner, GItem* target, int cut, ClipboardCaller caller) {
  GItem* items = owner ? owner->CopySelectedItems() : nullptr;
  if (!items && target && caller == ClipboardFromContextMenu) {
    // The entry clicked, alone: no children, no links into its menu.
    items = target->Clone();
    if (items) items->DropLinks();
  }
  if (!items && caller == ClipboardFromListKeys) return 0;
  // The record is made before the chain is handed on: a clipboard that
  // refuses the chain releases it.
  if (cut) ItemClipboardStore(items);
  else ItemClipboardClear();
  int put = 0;
  if (items) {
    if (caller == ClipboardFromListKeys) {
      put = PutItemOnClipboard(items, 1);
      ReleaseChainReference(items);
    } else {
      put = PutItemOnClipboard(items, 0);
    }
    // What is not on the clipboard can never be pasted as a move.
    if (!put) ItemClipboardClear();
  }
  AfterOperation(caller);
  return put;
}

int PasteItems(ItemListModel* owner, ClipboardCaller caller) {
  int owned = 1;
  GItem* items = GetItemFromClipboard(&owned);
  int move = -1;
  if (items) {
    // The drop may pump messages (a file operation's dialog): the chain
    // stays alive for all of it, whoever else lets it go.
    if (!owned) items->AddRef();
    move = ItemClipboardMatches(items);
    // A cut moves once: the next paste of the same items is a copy.
    std::vector<GItem*> sources;
    if (move) {
      sources.swap(g_cutSources);
      ItemClipboardClear();
    }
    // The receiving menu gives the move its meaning: a directory moves the
    // files, a menu file takes the records. 0 asks for a copy.
    DWORD effect = move ? static_cast<DWORD>(DropMove) : 0;
    if (owner) owner->DropItems(items, &effect, 0);
    // A menu that took the items and kept the move stored them in another
    // file or section than theirs: their own records go now. A refused or
    // failed drop answers no effect and leaves them.
    if (owner && move && effect == DropMove) RemoveSourceRecords(items, sources);
    ReleaseSources(sources);
    ReleaseChainReference(items);
  } else {
    // Files another program put there give no items when a path is too
    // long for the program: the paste tells why nothing happened.
    TComRef<IDataObject> object;
    if (SUCCEEDED(OleGetClipboard(object.OutPtr())) && object) ReportUnfitDroppedFiles(object.get());
  }
  AfterOperation(caller);
  return move;
}
