// The item clipboard on top of the OLE clipboard.
#include "items/ClipboardItems.h"
#include <shellapi.h>
#include <new>
#include <string>
#include <utility>
#include "app/MouseHookManager.h"
#include "base/Handles.h"
#include "items/GItem.h"
#include "items/ItemClipboardExit.h"
#include "items/ItemDataObject.h"
#include "items/ItemTree.h"
#include "menuview/FileDrop.h"

namespace {

// The holders below live until the process ends and are never destroyed:
// what they hold at exit is let go by ClearItemClipboardAtExit while OLE
// is still up, not by a destructor after it.
template <class I>
TComRef<I>& LastingHolder() {
  static TComRef<I>* held = new TComRef<I>;
  return *held;
}

// The clipboard's data object as OleGetClipboard gave it right after the
// program put its own object there; empty otherwise.
TComRef<IDataObject>& OwnClipboardObject() { return LastingHolder<IDataObject>(); }
// The object the program put there, to find the program's items by
// identity.
TComRef<CItemObject>& PutObject() { return LastingHolder<CItemObject>(); }
// The object whose chain GetItemFromClipboard lent last.
TComRef<IUnknown>& LentObject() { return LastingHolder<IUnknown>(); }

void ForgetPutObject() {
  OwnClipboardObject().reset();
  PutObject().reset();
}

bool HoldsOwnObject() { return PutObject() && OleIsCurrentClipboard(PutObject().get()) == S_OK; }

// The program's own item object behind an object: a live item object
// itself, or the clipboard's wrapper while the clipboard holds the
// program's object.
CItemObject* OwnItemObject(IDataObject* object) {
  if (CItemObject* own = CItemObject::FromDataObject(object)) return own;
  if (object && HoldsOwnObject() && object == OwnClipboardObject().get()) return PutObject().get();
  return nullptr;
}

}  // namespace

bool GetGlobalData(IDataObject* object, UINT format, STGMEDIUM* medium) {
  if (!object || !medium) return false;
  FORMATETC f = {static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  if (object->QueryGetData(&f) != S_OK) return false;
  *medium = STGMEDIUM{};
  if (object->GetData(&f, medium) != S_OK) return false;
  if (medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) {
    ReleaseStgMedium(medium);
    return false;
  }
  return true;
}

IDataObject* OwnClipboardItems() { return HoldsOwnObject() ? PutObject().get() : nullptr; }

GItem* ItemsFromDataObject(IDataObject* object, int* owned) {
  if (owned) *owned = 1;
  if (!object) return nullptr;
  if (CItemObject* own = OwnItemObject(object)) {
    if (own->Items) {
      if (owned) *owned = 0;
      return own->Items;
    }
  }
  STGMEDIUM medium;
  if (GetGlobalData(object, CF_HDROP, &medium)) {
    GItem* items = ItemsFromDropList(static_cast<HDROP>(medium.hGlobal));
    ReleaseStgMedium(&medium);
    if (items) return items;
  }
  return nullptr;
}

int ReportUnfitDroppedFiles(IDataObject* object) {
  STGMEDIUM medium;
  if (!object || !GetGlobalData(object, CF_HDROP, &medium)) return 0;
  std::string path;
  const int unfit = FindUnfitDroppedPath(static_cast<HDROP>(medium.hGlobal), &path);
  ReleaseStgMedium(&medium);
  if (unfit) ReportUnfitDroppedPath(path.c_str());
  return unfit;
}

int PutItemOnClipboard(GItem* items, int copyFirst) {
  OleSetClipboard(nullptr);
  ForgetPutObject();
  if (!items) return 1;
  CItemObject* object = new (std::nothrow) CItemObject(items, copyFirst);
  if (!object) {
    if (copyFirst != 1) ReleaseChainReference(items);
    return 0;
  }
  TComRef<CItemObject> made(object);  // the creation reference
  if (FAILED(OleSetClipboard(object))) return 0;
  PutObject() = std::move(made);
  NotifyClipboardChanged();
  if (FAILED(OleGetClipboard(OwnClipboardObject().OutPtr()))) OwnClipboardObject().reset();
  return 1;
}

int AppendItemsToClipboard(GItem* items, int copyFirst) {
  if (!items) return 0;
  int owned = 0;
  GItem* existing = GetItemFromClipboard(&owned);
  if (!existing) return PutItemOnClipboard(items, copyFirst);
  GItem* combined = CloneItemChainDetached(existing);
  GItem* added = copyFirst == 1 ? CloneItemChainDetached(items) : items;
  if (combined) {
    LastInChain(combined)->SetNext(added);
    if (added) added->Release();
  } else {
    combined = added;
  }
  if (owned) ReleaseChainReference(existing);
  return PutItemOnClipboard(combined, 0);
}

// Lends the chain of one of the program's item objects, keeping the object
// until the next loan.
static GItem* Lend(CItemObject* lender, int* owned) {
  LentObject() = TComRef<IUnknown>::Share(static_cast<IDataObject*>(lender));
  if (owned) *owned = 0;
  return lender->Items;
}

GItem* GetItemFromClipboard(int* owned) {
  if (owned) *owned = 1;
  if (HoldsOwnObject() && PutObject()->Items) return Lend(PutObject().get(), owned);
  TComRef<IDataObject> object;
  if (FAILED(OleGetClipboard(object.OutPtr())) || !object) return nullptr;
  if (CItemObject* own = OwnItemObject(object.get()))
    if (own->Items) return Lend(own, owned);
  return ItemsFromDataObject(object.get(), owned);
}

void ClearItemClipboardAtExit() {
  // Only the program's own object: whatever another program put there
  // stays for the user.
  if (HoldsOwnObject()) OleSetClipboard(nullptr);
  ForgetPutObject();
  LentObject().reset();
}
