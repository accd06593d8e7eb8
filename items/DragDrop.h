// OLE drag and drop of items: the drop source that accompanies a drag from
// one of the program's lists (it ends the drag and shows drag cursors made
// from the dragged item's icon), and the drop target of every list window
// whose model accepts drops (it turns what is dragged over it into items
// and asks the list's model where and how they would land).
#pragma once
#include <windows.h>
#include "base/Handles.h"
#include <ole2.h>
#include <cstdint>

class GItem;
class ItemListModel;

// One drag cursor: a handle of the system's OLE library, an icon made from
// the item's icon, or none (OLE's default cursor for that effect).
struct DragCursor {
  HCURSOR Handle = nullptr;
  int32_t IsSystemCursor = 0;
  int32_t Owned = 0;  // destroyed with the source
};

class CDropSource : public IDropSource {
public:
  // Holds the data object, the items and the model (a reference on each)
  // and makes the four cursors at once.
  CDropSource(IDataObject* dataObject, GItem* draggedItems, ItemListModel* sourceModel);

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  STDMETHODIMP GiveFeedback(DWORD effect) override;

  GItem* DraggedItems = nullptr;
  ItemListModel* SourceModel = nullptr;
  TComRef<IDataObject> DataObject;
  int32_t RefCount = 1;
  DragCursor CopyCursor, MoveCursor, LinkCursor, NoneCursor;

private:
  virtual ~CDropSource();
  DragCursor* CursorFor(DWORD effect);
  HICON BaseIcon = nullptr;  // the dragged item's icon, owned
};

class CDropTarget : public IDropTarget {
public:
  // Holds the model (a reference) and registers for the window when given.
  CDropTarget(HWND window, ItemListModel* model);

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP DragEnter(IDataObject* object, DWORD keyState, POINTL point, DWORD* effect) override;
  STDMETHODIMP DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  STDMETHODIMP DragLeave() override;
  STDMETHODIMP Drop(IDataObject* object, DWORD keyState, POINTL point, DWORD* effect) override;

  // Revokes the registration; 1 when the target was registered.
  int Revoke();

  ItemListModel* Model = nullptr;
  TComRef<IDataObject> DataObject;
  int32_t RefCount = 1;
  int32_t Registered = 0;

private:
  virtual ~CDropTarget();
  HWND Window = nullptr;  // the window registered for
};

// Gives a list model its OLE drop target, for the window (null: the model's
// view window); 1 when a target was made.
int RegisterWindowDropTarget(ItemListModel* model, HWND window);
// Revokes and releases the model's drop target; 1 when it had one.
int RevokeWindowDropTarget(ItemListModel* model);

// Where and how the dragged data would land on the model's list: the items
// are read from the data object once per drag and kept in the drag state.
// The effect (0, 1, 2, 4 or the program's internal value).
DWORD QueryDropForModel(ItemListModel* model, IDataObject* object, DWORD keyState, POINT point);
