// The item clipboard on top of the OLE clipboard.
#include "items/ClipboardItems.h"
#include <shellapi.h>
#include <new>
#include "app/MouseHookManager.h"
#include "app/base/Handles.h"
#include "items/GItem.h"
#include "items/ItemClipboardExit.h"
#include "items/ItemDataObject.h"
#include "items/ItemTree.h"
#include "menuview/FileDrop.h"

namespace {

// The clipboard's data object as OleGetClipboard gave it right after the
// program put its own object there; null otherwise.
IDataObject* OwnClipboardObject = nullptr;
// The object the program put there (a reference of its own), to find the
// program's items by identity.
CItemObject* PutObject = nullptr;
// The object whose chain GetItemFromClipboard lent last.
IDataObject* LentObject = nullptr;

void Forget(IDataObject*& object) {
  if (object) object->Release();
  object = nullptr;
}

void ForgetPutObject() {
  Forget(OwnClipboardObject);
  if (PutObject) PutObject->Release();
  PutObject = nullptr;
}

bool HoldsOwnObject() { return PutObject && OleIsCurrentClipboard(PutObject) == S_OK; }

// The program's own item object behind an object: a live item object
// itself, or the clipboard's wrapper while the clipboard holds the
// program's object.
CItemObject* OwnItemObject(IDataObject* object) {
  if (CItemObject* own = CItemObject::FromDataObject(object)) return own;
  if (object && HoldsOwnObject() && object == OwnClipboardObject) return PutObject;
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

IDataObject* OwnClipboardItems() { return HoldsOwnObject() ? PutObject : nullptr; }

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

int PutItemOnClipboard(GItem* items, int copyFirst) {
  OleSetClipboard(nullptr);
  ForgetPutObject();
  if (!items) return 1;
  CItemObject* object = new (std::nothrow) CItemObject(items, copyFirst);
  if (!object) {
    if (copyFirst != 1) ReleaseChainReference(items);
    return 0;
  }
  if (FAILED(OleSetClipboard(object))) {
    object->Release();
    return 0;
  }
  PutObject = object;  // the creation reference
  NotifyClipboardChanged();
  if (FAILED(OleGetClipboard(&OwnClipboardObject))) OwnClipboardObject = nullptr;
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
  lender->AddRef();
  Forget(LentObject);
  LentObject = lender;
  if (owned) *owned = 0;
  return lender->Items;
}

GItem* GetItemFromClipboard(int* owned) {
  if (owned) *owned = 1;
  if (HoldsOwnObject() && PutObject->Items) return Lend(PutObject, owned);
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
  Forget(LentObject);
}
