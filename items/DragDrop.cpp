// The drop source, the drop target and the conversion of dragged data into
// items; the drag icon of an item.
#include "items/DragDrop.h"
#include <initializer_list>
#include <new>
#include "app/Application.h"
#include "app/Texts.h"
#include "base/Handles.h"
#include "items/ClipboardItems.h"
#include "items/DragState.h"
#include "items/DropRules.h"
#include "items/GItem.h"
#include "items/ItemDataObject.h"
#include "items/ItemTree.h"
#include "menuview/FileDrop.h"
#include "menuview/ItemListModel.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"
#include "shell/FileIcons.h"

// ---------------------------------------------------------------- the drag icon

HICON GItem::GetDragIcon(int selected) {
  // Several items: the program's picture of several items (a copy, which
  // the caller owns like every other drag icon).
  if (Next) {
    // LoadIconA returns a shared icon that must not be destroyed, yet CDropSource destroys the
    // icon it gets from here.
    HICON several = LoadIconA(App.hInstance, MAKEINTRESOURCEA(IDI_DRAG_SEVERAL));
    return several ? CopyIcon(several) : nullptr;
  }
  char file[MAX_PATH] = "";
  int index = 0;
  // An item that gives no icon location falls back to its command's file, at index 0.
  if (GetIconLocation(file, &index, selected)) return LoadFileIcon(file, index);
  return LoadFileIcon(Cmd.c_str(), 0);
}

// ---------------------------------------------------------------- CDropSource

namespace {

// What one drop effect needs for either kind of cursor: the string naming the OLE library's
// cursor, and the overlay put on an item's icon.
struct CursorSpec {
  DWORD effect;
  UINT systemName;
  UINT overlay;
};
// The drop source's constructor pairs these rows with its cursors by position, so the order must
// stay copy, move, link, none.
const CursorSpec kCursorSpecs[] = {
    {DROPEFFECT_COPY, IDS_CURSOR_COPY, IDI_OVERLAY_COPY},
    {DROPEFFECT_MOVE, IDS_CURSOR_MOVE, IDI_OVERLAY_MOVE},
    {DROPEFFECT_LINK, IDS_CURSOR_LINK, IDI_OVERLAY_LINK},
    {DROPEFFECT_NONE, IDS_CURSOR_NONE, IDI_OVERLAY_NONE},
};

DragCursor SystemCursor(UINT nameId) {
  DragCursor cursor;
  char path[MAX_PATH * 2];
  const UINT n = GetSystemDirectoryA(path, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, not a length. The cursor then goes back
  // without a handle, and GiveFeedback asks for OLE's default.
  if (!n || n >= MAX_PATH) return cursor;
  char tail[64];
  // The directory has at most 259 characters and the tail at most 63, so both fit the 520 of path.
  LoadProgramTextOr(IDS_OLE32_DLL, "\\OLE32.DLL", tail, sizeof tail);
  lstrcatA(path, tail);
  char name[32];
  LoadProgramText(nameId, name, sizeof name);
  if (HMODULE ole = LoadLibraryA(path)) {
    cursor.Handle = LoadCursorA(ole, name);
    FreeLibrary(ole);
  }
  // Owned stays 0, because a cursor from LoadCursorA is shared and must not be destroyed.
  cursor.IsSystemCursor = 1;
  return cursor;
}

// Lays the overlay on the base icon and owns the result. Without an overlay the base itself
// becomes the cursor, not owned, since the drop source destroys it. When composing fails the
// handle stays null.
DragCursor IconCursor(HICON base, UINT overlayId) {
  DragCursor cursor;
  HICON overlay = LoadIconA(App.hInstance, MAKEINTRESOURCEA(overlayId));
  HICON icon = base;
  if (overlay) {
    icon = ComposeIcon(App.hInstance, base, overlay);
    cursor.Owned = icon ? 1 : 0;
  }
  if (App.isWindows4 || App.osKind != 0) {
    cursor.Handle = icon;
  } else if (cursor.Owned) {
    // On the remaining systems the icon does not serve as a cursor. The composed one is destroyed
    // here, because with a null Handle DestroyDragCursor would skip it.
    DestroyIcon(icon);
    cursor.Owned = 0;
  }
  return cursor;
}

void DestroyDragCursor(DragCursor& cursor) {
  if (cursor.Handle && cursor.Owned) {
    if (cursor.IsSystemCursor) DestroyCursor(cursor.Handle);
    else DestroyIcon(cursor.Handle);
  }
  // Clearing the record makes a second call do nothing.
  cursor = DragCursor{};
}

}  // namespace

CDropSource::CDropSource(IDataObject* dataObject, GItem* draggedItems, ItemListModel* sourceModel) {
  DraggedItems = draggedItems;
  if (DraggedItems) DraggedItems->AddRef();
  SourceModel = sourceModel;
  if (SourceModel) SourceModel->AddRef();
  DataObject = TComRef<IDataObject>::Share(dataObject);
  BaseIcon = DraggedItems ? DraggedItems->GetDragIcon(0) : nullptr;
  DragCursor* cursors[] = {&CopyCursor, &MoveCursor, &LinkCursor, &NoneCursor};
  // One choice holds for all four cursors: with a base icon they are made from it, without one
  // they come from the OLE library.
  for (int i = 0; i < 4; ++i)
    *cursors[i] = BaseIcon ? IconCursor(BaseIcon, kCursorSpecs[i].overlay) : SystemCursor(kCursorSpecs[i].systemName);
}

CDropSource::~CDropSource() {
  DataObject.reset();
  if (SourceModel) SourceModel->Release();
  SourceModel = nullptr;
  // The cursors go before BaseIcon, because one made without an overlay has that very icon as its
  // handle.
  for (DragCursor* c : {&CopyCursor, &MoveCursor, &LinkCursor, &NoneCursor}) DestroyDragCursor(*c);
  if (BaseIcon) DestroyIcon(BaseIcon);
  BaseIcon = nullptr;
  GItem* items = DraggedItems;
  DraggedItems = nullptr;
  ReleaseChainReference(items);
}

STDMETHODIMP CDropSource::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
    *out = static_cast<IDropSource*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CDropSource::AddRef() { return static_cast<ULONG>(++RefCount); }

STDMETHODIMP_(ULONG) CDropSource::Release() {
  // The count is kept in a local, since the member is gone once the object has deleted itself.
  const int32_t count = --RefCount;
  if (count == 0) delete this;
  return static_cast<ULONG>(count < 0 ? 0 : count);
}

// Escape wins over a released button. The drag goes on while either button is down, so with both
// pressed, letting go of one does not drop yet.
STDMETHODIMP CDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (!(keyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
  return S_OK;
}

// Matches single effects exactly. A value combined with another flag, such as DROPEFFECT_SCROLL,
// gives null, and GiveFeedback then leaves the cursor to OLE.
DragCursor* CDropSource::CursorFor(DWORD effect) {
  switch (effect) {
    case DROPEFFECT_COPY: return &CopyCursor;
    case DROPEFFECT_MOVE: return &MoveCursor;
    case DROPEFFECT_LINK: return &LinkCursor;
    case DROPEFFECT_NONE: return &NoneCursor;
    default: return nullptr;
  }
}

STDMETHODIMP CDropSource::GiveFeedback(DWORD effect) {
  DragCursor* cursor = CursorFor(effect);
  if (!cursor || !cursor->Handle) return DRAGDROP_S_USEDEFAULTCURSORS;
  SetCursor(cursor->Handle);
  return S_OK;
}

// ---------------------------------------------------------------- reading dragged data

namespace {

// The dragged items of a data object, with a reference for the caller, or
// null: the program's own items as a detached copy, else one directory
// item per dropped file, else one empty file entry standing for a name map.
GItem* ConvertDraggedData(IDataObject* object) {
  int owned = 1;
  GItem* items = ItemsFromDataObject(object, &owned);
  // The caller releases what it gets, so a lent chain is cloned while an owned one is passed on as
  // it is.
  if (items) return owned ? items : CloneItemChainDetached(items);
  STGMEDIUM medium;
  // It is enough that the object offers a name map; the names in it are not read.
  if (GetGlobalData(object, ItemFormats().FileNameMap, &medium)) {
    GlobalLock(medium.hGlobal);
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return NewEmptyDirItem();
  }
  return nullptr;
}

}  // namespace

DWORD QueryDropForModel(ItemListModel* model, IDataObject* object, DWORD keyState, POINT point) {
  if (!model || !object) return DropNone;
  DragState& drag = DragState::Current;
  GItem* target = nullptr;
  // Both tests are needed: Reset releases the items but keeps SourceObject, so a later drag whose
  // object has the same address must still be converted.
  if (drag.Items && drag.SourceObject == object) return model->DragOverHitTest(drag.Items, keyState, point, &target);
  GItem* items = ConvertDraggedData(object);
  // Nothing is stored on failure, so the conversion is tried again at the next call, and Drop can
  // tell that no items belong to its object.
  if (!items) return DropNone;
  drag.SetObjectItems(object, items);
  // The drag state took a reference of its own, so the one from the conversion is given back.
  ReleaseChainReference(items);
  return model->DragOverHitTest(drag.Items, keyState, point, &target);
}

// ---------------------------------------------------------------- CDropTarget

CDropTarget::CDropTarget(HWND window, ItemListModel* model) {
  Model = model;
  if (Model) Model->AddRef();
  if (window && !Registered) {
    // The lock keeps the target alive while it is registered; Revoke takes it off again.
    CoLockObjectExternal(static_cast<IDropTarget*>(this), TRUE, FALSE);
    if (RegisterDragDrop(window, static_cast<IDropTarget*>(this)) == S_OK) {
      Registered = 1;
      Window = window;
    } else {
      // Registered is still 0 here, so Revoke would return early and leave the lock in place. It
      // has to be undone now.
      CoLockObjectExternal(static_cast<IDropTarget*>(this), FALSE, TRUE);
    }
  }
}

CDropTarget::~CDropTarget() {
  DataObject.reset();
  // Must precede the model's release, because Revoke may ask the model for its window.
  Revoke();
  if (Model) Model->Release();
  Model = nullptr;
}

int CDropTarget::Revoke() {
  if (!Registered) return 0;
  // Cleared first, so that a nested call during the revoking returns at once.
  Registered = 0;
  HWND window = Window ? Window : (Model ? Model->ViewHwnd() : nullptr);
  Window = nullptr;
  // Revoking and unlocking may drop OLE's references: this object stays
  // alive for the rest of the call.
  AddRef();
  RevokeDragDrop(window);
  CoLockObjectExternal(static_cast<IDropTarget*>(this), FALSE, TRUE);
  // A plain decrement, because Release could delete the object, and the destructor itself calls
  // Revoke.
  --RefCount;
  return 1;
}

STDMETHODIMP CDropTarget::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CDropTarget::AddRef() { return static_cast<ULONG>(++RefCount); }

STDMETHODIMP_(ULONG) CDropTarget::Release() {
  const int32_t count = --RefCount;
  if (count == 0) delete this;
  return static_cast<ULONG>(count < 0 ? 0 : count);
}

STDMETHODIMP CDropTarget::DragEnter(IDataObject* object, DWORD keyState, POINTL point, DWORD* effect) {
  // The parameter brings in what the source allows and takes out the chosen effect, so it is read
  // before it is overwritten.
  const DWORD allowed = effect ? *effect : DROPEFFECT_NONE;
  if (effect) *effect = DROPEFFECT_NONE;
  if (!object) return E_INVALIDARG;
  DataObject = TComRef<IDataObject>::Share(object);
  DragState::Current.AllowedEffects = allowed;
  if (Model) {
    // For example, a move becomes a copy when the source allows copy and link, and none when it
    // allows link alone.
    const DWORD e = RestrictDropEffect(QueryDropForModel(Model, object, keyState, POINT{point.x, point.y}), allowed);
    if (effect) *effect = e;
    HWND view = Model->ViewHwnd();
    // A list that would refuse the drop is not raised.
    if (view && e != DROPEFFECT_NONE) {
      BringWindowToTop(view);
      UpdateWindow(view);
    }
  }
  return S_OK;
}

STDMETHODIMP CDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  const DWORD allowed = effect ? *effect : DROPEFFECT_NONE;
  if (effect) *effect = DROPEFFECT_NONE;
  // OLE passes no object here, so the one kept since DragEnter is used.
  if (DataObject && Model) {
    DragState::Current.AllowedEffects = allowed;
    const DWORD e = QueryDropForModel(Model, DataObject.get(), keyState, POINT{point.x, point.y});
    if (effect) *effect = RestrictDropEffect(e, allowed);
  }
  return S_OK;
}

// Drop ends through here as well, so either way the mark, the items and the source's limits are
// cleared.
STDMETHODIMP CDropTarget::DragLeave() {
  DataObject.reset();
  DragState::Current.Reset();
  return S_OK;
}

STDMETHODIMP CDropTarget::Drop(IDataObject* object, DWORD keyState, POINTL point, DWORD* effect) {
  const DWORD allowed = effect ? *effect : DROPEFFECT_NONE;
  if (effect) *effect = DROPEFFECT_NONE;
  // The target stays alive through the drop, whatever the drop's own
  // message pumping lets happen meanwhile.
  const TComRef<IDropTarget> alive = TComRef<IDropTarget>::Share(this);
  HRESULT result = E_FAIL;
  DragState& drag = DragState::Current;
  // Worked out anew for the keys and point of the drop, which may differ from those of the last
  // DragOver.
  const DWORD e = Model && object ? QueryDropForModel(Model, object, keyState, POINT{point.x, point.y}) : DropNone;
  if (e != DropNone && drag.Items && drag.SourceObject == object) {
    drag.AllowedEffects = allowed;
    // The model gets the unrestricted effect, which may be the internal one, with the source's
    // limits in the drag state. The source is told the restricted effect.
    const DWORD done = Model->DropOnTarget(&drag, keyState, e);
    if (effect) *effect = RestrictDropEffect(done, allowed);
    result = S_OK;
  } else if (object && !(drag.Items && drag.SourceObject == object)) {
    // Nothing could be read from the object: a path that was refused is
    // told now, when the user let go.
    ReportUnfitDroppedFiles(object);
  }
  // Runs on success and refusal alike, but not earlier, since DropOnTarget works with the items
  // that this releases.
  DragLeave();
  return result;
}

// ---------------------------------------------------------------- registration

int RegisterWindowDropTarget(ItemListModel* model, HWND window) {
  if (!model) return 0;
  if (!window) window = model->ViewHwnd();
  if (!window) return 0;
  // A model keeps one target: one made before gives way to the new one.
  RevokeWindowDropTarget(model);
  auto* target = new (std::nothrow) CDropTarget(window, model);
  if (!target) return 0;
  // The model takes over the creation reference while the target holds one on the model. This
  // cycle keeps both alive until RevokeWindowDropTarget breaks it.
  model->DropTarget = target;
  return 1;
}

int RevokeWindowDropTarget(ItemListModel* model) {
  if (!model || !model->DropTarget) return 0;
  auto* target = static_cast<CDropTarget*>(model->DropTarget);
  // Detached before revoking, so that a nested call finds no target and does not release it twice.
  model->DropTarget = nullptr;
  // The model held the target's creation reference.
  const TComRef<CDropTarget> held(target);
  held->Revoke();
  return 1;
}

void DragItemsWithOle(GItem* items, ItemListModel* model) {
  if (!items) return;
  const TComRef<CItemObject> data(new (std::nothrow) CItemObject(items, 1));
  if (!data) return;
  const TComRef<CDropSource> source(new (std::nothrow) CDropSource(data.get(), items, model));
  if (!source) return;
  DWORD effect = DROPEFFECT_NONE;
  // Returns after the drop or the cancel. Until then OLE calls the source's QueryContinueDrag and
  // GiveFeedback, so both objects must live through the call.
  DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
}
