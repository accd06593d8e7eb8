// The windows that show the submenu of one item in a list of their own: the
// small "Pinned Menu" that acts like a popup that stays open, and the
// resizable "Hierarchical List" with its status strip, which opens where
// the last one closed (a stack of placements in QLMX.INI). Both derive
// from MenuWindow and turn into one another on the same window handle.
#pragma once
#include <windows.h>
#include "app/window/Window.h"

class GItem;
class ItemListWindow;
class ItemListModel;
class MenuWindowStrip;
class HierListWindow;
class PinnedMenuWindow;
struct WindowPosition;
class ZCmdLine;

class MenuWindow : public ZWindow {
public:
  enum : uint32_t { KindMenuWindow = 0x02 };

  MenuWindow(HINSTANCE instance, const char* className, HWND parent, int id, WNDPROC classProc, UINT classStyle);
  ~MenuWindow() override;

  int Create() override;
  // The list goes while its list box still exists (its drop target is
  // revoked on a live window).
  LRESULT OnDestroy(HWND hwnd) override;
  ItemListModel* GetIconSource() override;
  LRESULT DefCommand(HWND hwnd, int id, HWND control, int code) override;

  // ---- own operations, in slot order ----
  virtual void RefreshList();
  virtual ItemListModel* GetModel();
  // The item of an entry (-1: the root); with clone set a clone the caller
  // owns. Null without list, model or item.
  virtual GItem* GetItemAt(int index, int clone);

  int ApplyItemPlacement(GItem* item);
  // Sizes the window to its list (a pinned menu's way).
  void FitToList();
  int ShowWithItemPlacement(GItem* item);
  // Brings the next window of the same kind to the front: on this desktop
  // (anywhere 0) or wherever it is (1).
  void ActivateSibling(int anywhere);
  static void SetTitleFromItem(HWND window, GItem* item);

  // Deletes the list window object and closes its list box.
  void CloseList();

  // ---- fields, in order ----
  ItemListWindow* List = nullptr;
  MenuWindowStrip* Strip = nullptr;
  ZCmdLine* CommandLine = nullptr;
};

class PinnedMenuWindow : public MenuWindow {
public:
  // A new pinned menu for the item (the caller's clone) at a screen point.
  PinnedMenuWindow(GItem* item, POINT position);
  // Takes over a hierarchical list's window handle.
  explicit PinnedMenuWindow(HierListWindow* from);
  ~PinnedMenuWindow() override;
  // Paints the shown window at once and posts WM_SHOWWINDOWICON, which
  // gives it its item's icon.
  void ShowIconAfterFirstPaint();

  void RefreshList() override {}
  LRESULT OnUserMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDrawItem(HWND hwnd, DRAWITEMSTRUCT* record) override;
  LRESULT OnMeasureItem(HWND hwnd, MEASUREITEMSTRUCT* record) override;
  // Keys reaching the window go to its list; with Shift the arrows move
  // the window and Page Up or Down roll it; Tab steps to the next one.
  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;

  // The first two steps of the conversion into a hierarchical list: the
  // window unrolled and an overflow entry's items handed back; 0 when
  // there is nothing to convert.
  int PrepareConversion();
  // Captures the position into the root's record, detaches the root from
  // the model, closes the list and deletes this object. The root with the
  // model's reference, or null (then nothing changed).
  GItem* ReleaseForConversion();

private:
  // The list box, model and list for the root, filled.
  void MakeList(GItem* item, int visible);
};

class HierListWindow : public MenuWindow {
public:
  explicit HierListWindow(GItem* item);
  explicit HierListWindow(PinnedMenuWindow* from);
  ~HierListWindow() override;

  int Create() override;
  LRESULT OnSize(HWND hwnd, int type, int width, int height) override;
  LRESULT OnClose(HWND hwnd) override;
  LRESULT OnDrawItem(HWND hwnd, DRAWITEMSTRUCT* record) override;
  LRESULT OnMeasureItem(HWND hwnd, MEASUREITEMSTRUCT* record) override;
  // Keys reaching the window go to its list; Tab steps to the next one.
  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;

  // Pushes the placement and collapses the expanded first-level entries.
  void LeaveForPinned();
  // As the pinned menu's, and the strip goes too.
  GItem* ReleaseForConversion();
  // Shown where it was created (an empty stack).
  void ShowUnplaced(GItem* item);

private:
  // List box, strip, model and view for the item, filled and titled.
  void MakeContent(GItem* item, int visible);
  void SetHorizontalExtent();
};

// The stack of hierarchical-list placements, section "FMWWinPosStack" of
// QLMX.INI: at most 20 entries, "LastItem" the newest.
constexpr int kWinPosStackSize = 20;
void PushWindowPosition(MenuWindow* window, HWND hwnd);
void PopWindowPosition(MenuWindow* window, HWND hwnd);

// The conversions of the extended system menu: 0xFF09 pinned menu into a
// hierarchical list, 0xFF08 back. The object now on the window, or null
// when the window is not of the kind to convert.
MenuWindow* ConvertToHierList(HWND window);
MenuWindow* ConvertToPinnedMenu(HWND window);
