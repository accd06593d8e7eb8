// The item clipboard: detached copies of the items of the last cut, so that
// a paste of exactly those items is a move and every other paste a copy;
// and the cut, copy and paste of list entries that the context commands
// and the list windows' keys both run.
#pragma once

class GItem;
class ItemListModel;

// Keeps detached copies of the items (the caller keeps its own chain);
// without items the record is only emptied. 1.
int ItemClipboardStore(GItem* items);
// 1 when the record holds copies and the items equal them, one for one
// and in order (placement ignored); else 0.
int ItemClipboardMatches(GItem* items);
// Releases every copy; the record is empty afterwards.
void ItemClipboardClear();
// The number of copies held (0 when empty).
int ItemClipboardCount();

// Who runs the protocol. The context commands cut or copy the selection,
// else a stand-alone clone of the entry clicked, hand their chain to the
// clipboard and let the views follow a second later; the keys of a list
// cut or copy the selection only, put a copy of it on the clipboard and
// refresh the views at once.
enum ClipboardCaller { ClipboardFromContextMenu = 0, ClipboardFromListKeys = 1 };

// Cut (cut 1) or copy (cut 0) of the owner's selection onto the clipboard.
// Nothing is removed by a cut: the paste decides. target: the entry of a
// context menu (context commands only; may be null). 1 when items were put
// on the clipboard.
int CutOrCopyItems(ItemListModel* owner, GItem* target, int cut, ClipboardCaller caller);
// Paste of the clipboard's items into the owner's menu at its selection:
// a move when they are the items of the last cut, and only once (the
// record is emptied by that paste). The owner's drop is asked for a move
// (effect 2) or a copy (0); only a move it carried out into another file
// or section takes the cut entries' records out of their menus. 1 for a
// move, 0 for a copy; -1 when the clipboard held no items.
int PasteItems(ItemListModel* owner, ClipboardCaller caller);
