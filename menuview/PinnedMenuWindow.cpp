// The "Pinned Menu" window: a submenu kept open as a small window with a
// roll-up caption, sized to its entries; and its conversion from a
// hierarchical list on the same window handle.
#include <map>
#include <new>
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/WinUtil.h"
#include "base/Messages.h"
#include "app/window/FrameElements.h"
#include "app/window/WindowFrame.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "items/MoreItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/MenuWindows.h"
#include "menuview/PinnedMenuList.h"

namespace {
constexpr UINT kMenuWindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_NOCLOSE;
constexpr DWORD kPinnedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

DWORD MenuWindowExStyle() {
  return WS_EX_NOPARENTNOTIFY | (App.isWindows4 ? WS_EX_CONTROLPARENT | WS_EX_APPWINDOW : 0);
}

// The frame of a pinned menu: the roll-up button its only extra button.
void BindPinnedFrame(WindowFrame* frame, HWND window) {
  if (!frame) return;
  frame->frameFlags = (frame->frameFlags & ~static_cast<uint32_t>(WindowFrame::FlagCloseButton)) |
                      WindowFrame::FlagRollUpButton;
  frame->window = window;
  // Setting the style attaches the buttons and recomputes the frame once.
  frame->SetWindowStyle(static_cast<LONG>(kPinnedStyle));
}

// The window icon of a pinned menu's item. The program's own icons are the
// same for every window of an item kind: each is loaded and copied once per
// process and shared (windows never destroy their icons). Others are loaded
// anew, so that a changed icon file shows.
HICON PinnedWindowIcon(GItem* item) {
  if (!item) return nullptr;
  char path[MAX_PATH] = "";
  int index = 0;
  item->GetIconLocation(path, &index, 0);
  path[sizeof path - 1] = 0;
  if (lstrcmpiA(path, "INTERNAL_ICON") != 0) return LoadItemIcon(item);
  static std::map<int, HICON> shared;
  auto found = shared.find(index);
  if (found != shared.end()) return found->second;
  HICON icon = LoadItemIcon(item);
  if (icon) shared[index] = icon;
  return icon;
}
}  // namespace

PinnedMenuWindow::PinnedMenuWindow(GItem* item, POINT position)
    : MenuWindow(App.hInstance, "PWZPopClass", nullptr, 0, nullptr, kMenuWindowClassStyle) {
  windowKindFlags |= KindPinnedMenu;
  helpContext = 210;
  frame = CreateWindowFrame(nullptr, DefWindowProcA, &GlobalDrawStyle, nullptr);
  WindowCreationBlock.style = kPinnedStyle;
  WindowCreationBlock.exStyle = MenuWindowExStyle();
  if (!Create()) return;
  BindPinnedFrame(frame, hwnd);
  char label[MAX_PATH];
  SetWindowTextA(hwnd, item ? item->GetLabel(label) : "");
  MakeList(item, 0);
  if (!List) return;
  // Placed here; sized to the list by the placement below, which fits
  // the window to the list first.
  MoveWindow(hwnd, position.x, position.y, 100, 100, FALSE);

  int showCommand = SW_SHOW;
  bool attached = false;
  if (item->WindowPosition) {
    showCommand = item->WindowPosition->iShowCmd;
  } else {
    item->WindowPosition = new (std::nothrow) WindowPosition;
    if (item->WindowPosition) {
      item->WindowPosition->SetDefaults();
      attached = true;
    }
  }
  if (item->WindowPosition) item->WindowPosition->iShowCmd = 0;
  ShowWithItemPlacement(item);
  if (attached) {
    delete item->WindowPosition;
    item->WindowPosition = nullptr;
  } else if (item->WindowPosition) {
    item->WindowPosition->iShowCmd = showCommand;
  }
  ShowWindow(List->hwnd, SW_SHOW);
  ShowWindow(hwnd, showCommand);
  ShowIconAfterFirstPaint();
}

void PinnedMenuWindow::ShowIconAfterFirstPaint() {
  // The window and its entries are drawn first; the icon (the system's
  // frame takes a while to accept it) follows as the next message.
  if (IsWindowVisible(hwnd)) {
    UpdateWindow(hwnd);
    UpdateWindow(List->hwnd);
  }
  PostMessageA(hwnd, WM_SHOWWINDOWICON, 0, 0);
}

void PinnedMenuWindow::MakeList(GItem* item, int visible) {
  RECT client;
  GetClientRect(hwnd, &client);
  HWND box = CreatePinnedListBox(App.hInstance, hwnd, client, visible);
  if (!box) return;
  PinnedMenuModel* model = new (std::nothrow) PinnedMenuModel(item, &GlobalDrawStyle);
  if (!model) {
    DestroyWindow(box);
    return;
  }
  List = new PinnedMenuList(box, this, model);
  if (!List) {
    model->Release();
    DestroyWindow(box);
    return;
  }
  List->ReloadModel();
}

PinnedMenuWindow::PinnedMenuWindow(HierListWindow* from)
    : MenuWindow(App.hInstance, "PWZPopClass", nullptr, 0, nullptr, kMenuWindowClassStyle) {
  windowKindFlags |= KindPinnedMenu;
  helpContext = 210;
  HWND window = from->hwnd;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  const UINT remembered = IsWindowVisible(window) ? placement.showCmd : 0;
  // A pinned menu is never maximized: the list comes back to its normal
  // size before it goes.
  if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
  ShowWindow(window, SW_HIDE);
  PumpMessages(&App, 150);
  from->LeaveForPinned();
  // The frame and the previous procedure change hands.
  frame = from->frame;
  from->frame = nullptr;
  if (frame) frame->SetWindowStyle(static_cast<LONG>(kPinnedStyle));
  previousProc = from->previousProc;
  from->previousProc = nullptr;
  GItem* root = from->ReleaseForConversion();
  AttachWithoutChain(window);
  HookManager.MarkAppWindow(this);
  if (!root) return;
  ApplyWindowIcon(window, PinnedWindowIcon(root));
  MakeList(root, 0);
  SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION));
  BindPinnedFrame(frame, window);
  if (List) ShowWithItemPlacement(root);
  ShowWindow(window, remembered == SW_SHOWMAXIMIZED ? SW_SHOW : static_cast<int>(remembered));
  if (remembered != 0 && List) ShowWindow(List->hwnd, SW_SHOW);
  root->Release();
}

PinnedMenuWindow::~PinnedMenuWindow() = default;

LRESULT PinnedMenuWindow::OnUserMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LISTREFRESHED) {
    FitToList();
    return 1;
  }
  if (message == WM_SHOWWINDOWICON) {
    ItemListModel* model = GetModel();
    if (model && model->Root) ApplyWindowIcon(hwnd, PinnedWindowIcon(model->Root));
    return 1;
  }
  return MenuWindow::OnUserMessage(h, message, wParam, lParam);
}

LRESULT PinnedMenuWindow::OnDrawItem(HWND h, DRAWITEMSTRUCT* record) {
  if (!record || record->CtlType != ODT_LISTBOX || !List) return MenuWindow::OnDrawItem(h, record);
  // While a submenu popup of the list shows, entries are drawn only under
  // a pointer over the list box.
  if (List->ListFlags & ItemListWindow::SubmenuOpen) {
    POINT cursor;
    GetCursorPos(&cursor);
    if (WindowFromPoint(cursor) != List->hwnd) return 1;
  }
  return List->DefDrawItem(List->hwnd, record);
}

LRESULT PinnedMenuWindow::OnMeasureItem(HWND h, MEASUREITEMSTRUCT* record) {
  if (!record || record->CtlType != ODT_LISTBOX || !List) return MenuWindow::OnMeasureItem(h, record);
  return List->DefMeasureItem(List->hwnd, record);
}

int PinnedMenuWindow::PrepareConversion() {
  if (frame && frame->FindButton(kRollUpButtonId) && (frame->frameFlags & WindowFrame::FlagRolledUp))
    frame->RunElementAction(kRollUpButtonId);
  ItemListModel* model = GetModel();
  GItem* root = model ? model->Root : nullptr;
  if (!root || !root->FirstChild) return 0;
  // The first overflow entry hands its items back after the entry before it.
  for (GItem* c = root->FirstChild; c; c = c->Next) {
    if (c->Next && c->Next->IsMoreEntry) {
      ReturnMoreItems(c->Next, c);
      break;
    }
  }
  return 1;
}

GItem* PinnedMenuWindow::ReleaseForConversion() {
  ItemListModel* model = GetModel();
  GItem* root = model ? model->Root : nullptr;
  if (!root) return nullptr;
  if (root->WindowPosition) {
    CaptureWindowPosition(root->WindowPosition, hwnd);
    if (root->WindowPosition->iShowCmd == 0) root->WindowPosition->iShowCmd = 5;
  }
  // The model's reference goes to the caller.
  model->Root = nullptr;
  HWND box = List->hwnd;
  ItemListWindow* list = List;
  List = nullptr;
  delete list;
  if (box) SendMessageA(box, WM_CLOSE, 0, 0);
  if (box && IsWindow(box)) DestroyWindow(box);
  // The window handle stays with the new object: unbind without touching
  // the window's procedure (the previous one went to the new object).
  previousProc = nullptr;
  ZWindow::Detach();
  delete this;
  return root;
}
