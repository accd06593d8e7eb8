// The "Hierarchical List" window: a resizable window with the list, its
// status strip at the bottom, the stack of placements in QLMX.INI that a
// new window opens at, and the conversions between the two menu windows.
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/WinUtil.h"
#include "app/window/WindowFrame.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/MenuWindowStrip.h"
#include "menuview/MenuWindows.h"
#include "shell/cmdline/CmdLine.h"

namespace {
constexpr UINT kMenuWindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_NOCLOSE;
constexpr const char* kStackSection = "FMWWinPosStack";
constexpr const char* kLastItemKey = "LastItem";

DWORD MenuWindowExStyle() {
  return WS_EX_NOPARENTNOTIFY | (App.isWindows4 ? WS_EX_CONTROLPARENT | WS_EX_APPWINDOW : 0);
}

// The stored number counts the records on the stack, so 0 means it is empty; a missing key also
// reads as 0. A damaged value is pulled into range: -3 becomes 0, and anything above
// kWinPosStackSize becomes kWinPosStackSize.
int ReadLastItem() {
  const int n = static_cast<int>(GetPrivateProfileIntA(kStackSection, kLastItemKey, 0, Config.IniPath.c_str()));
  return n < 0 ? 0 : n > kWinPosStackSize ? kWinPosStackSize : n;
}

void WriteLastItem(int n) {
  const std::string value = std::to_string(n);
  WritePrivateProfileStringA(kStackSection, kLastItemKey, value.c_str(), Config.IniPath.c_str());
}
}  // namespace

// ---------------------------------------------------------------- position stack

void PushWindowPosition(MenuWindow*, HWND hwnd) {
  if (!IsWindow(hwnd)) return;
  // Records are numbered from 1, so with LastItem at 2 the new record becomes number 3.
  int n = ReadLastItem() + 1;
  if (n > kWinPosStackSize) n = kWinPosStackSize;  // full: the newest is overwritten
  WindowPosition record;
  InitWindowPosition(&record, hwnd);
  // Only the placement itself should carry over. Row and column are blanked to -1 and the show
  // command becomes 5 (SW_SHOW), so a window closed while minimized or maximized does not pass
  // that state on.
  record.iVDRow = record.iVDCol = -1;
  record.iShowCmd = 5;
  // A pop lowers LastItem without a delete call, so slot n may still hold an earlier record; it is
  // removed before the new one is written.
  DeleteWindowPositionIn(kStackSection, n, Config.IniPath.c_str());
  WriteWindowPositionIn(kStackSection, &record, n, Config.IniPath.c_str());
  WriteLastItem(n);
}

// Takes the newest record off the stack: if A was closed and then B, the next window opens where B
// was. With an empty stack a hierarchical list is placed by its root item instead, and a window of
// another kind is left as it is.
void PopWindowPosition(MenuWindow* window, HWND hwnd) {
  const int n = ReadLastItem();
  if (n == 0) {
    if (auto* hier = dynamic_cast<HierListWindow*>(window)) {
      ItemListModel* model = hier->GetModel();
      if (model && model->Root) hier->ShowUnplaced(model->Root);
    }
    return;
  }
  WindowPosition* record = ReadWindowPositionIn(kStackSection, n, Config.IniPath.c_str());
  // The count drops even when the record could not be read, so a bad record is not tried again by
  // the next window.
  WriteLastItem(n - 1);
  if (record) {
    record->iShowCmd = 5;
    record->iVDRow = record->iVDCol = -1;
    ApplyWindowPosition(record, hwnd);
    delete record;
  } else {
    ShowWindow(hwnd, SW_SHOW);
  }
  // The list box may have been created hidden (MakeContent with visible 0), so it is shown
  // separately from its window.
  if (window && window->List) ShowWindow(window->List->hwnd, SW_SHOW);
}

// ---------------------------------------------------------------- window

HierListWindow::HierListWindow(GItem* item)
    : MenuWindow(App.hInstance, "PWZPopClass", nullptr, 0, nullptr, kMenuWindowClassStyle) {
  // Must be null before Create: the message handlers test List, and messages can arrive while the
  // window is being created and has no content yet.
  List = nullptr;
  windowKindFlags |= KindHierList;
  helpContext = 220;
  frame = CreateWindowFrame(nullptr, DefWindowProcA, &GlobalDrawStyle, nullptr);
  WindowCreationBlock.exStyle = MenuWindowExStyle();
  if (!Create()) return;
  HookManager.MarkAppWindow(this);
  MakeContent(item, 1);
  if (!List) return;
  // A placement kept with the item wins; the shared stack is touched only when the item has none.
  if (item->WindowPosition) ApplyWindowPosition(item->WindowPosition, hwnd);
  else PopWindowPosition(this, hwnd);
  SetHorizontalExtent();
}

// The position and size here are just a start, since the constructor moves the window afterwards.
// The style bits are added to those already in the block.
int HierListWindow::Create() {
  WindowCreationBlock.title = "";
  WindowCreationBlock.style |= WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  WindowCreationBlock.x = 10;
  WindowCreationBlock.y = 10;
  WindowCreationBlock.width = 300;
  WindowCreationBlock.height = 400;
  return MenuWindow::Create();
}

// Builds box, strip, model and view in that order, because the model takes the strip and the view
// takes both box and model. List stays null if box or model fails, and the callers test for that.
void HierListWindow::MakeContent(GItem* item, int visible) {
  RECT client;
  GetClientRect(hwnd, &client);
  HWND box = CreateHierListBox(App.hInstance, hwnd, client, visible);
  if (!box) return;
  MenuWindowStrip* strip = new (std::nothrow) MenuWindowStrip(hwnd);
  // The strip is optional: if its window could not be made, it is dropped and the list works
  // without it.
  if (strip && !strip->Window) {
    delete strip;
    strip = nullptr;
  }
  Strip = strip;
  if (Strip) {
    SIZE size;
    Strip->GetSize(&size);
    MoveWindow(Strip->Window, 0, client.bottom - size.cy, client.right, size.cy, TRUE);
  }
  HierListModel* model = new (std::nothrow) HierListModel(item, &GlobalDrawStyle, Strip);
  if (!model) {
    DestroyWindow(box);
    return;
  }
  List = new HierListView(box, this, model, 1);
  if (!List) {
    // No view took over the model, so its reference is given back here.
    model->Release();
    DestroyWindow(box);
    return;
  }
  List->ReloadModel();
  List->SyncButtonBar();
  SetWindowIconFromItem(hwnd, item);
  SetTitleFromItem(hwnd, item);
  if (Strip) {
    Strip->SetModel(model);
    Strip->AddButtons(model);
  }
  // The layout of list and strip.
  GetClientRect(hwnd, &client);
  // Called directly because the window's size has not changed, so no size message would come to
  // arrange the new children.
  OnSize(hwnd, SIZE_RESTORED, client.right, client.bottom);
}

// A list box scrolls sideways only as far as the extent it is told, so this runs after the model
// has been loaded.
void HierListWindow::SetHorizontalExtent() {
  ItemListModel* model = GetModel();
  if (!List || !model) return;
  SendMessageA(List->hwnd, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(model->HorizontalExtent()), 0);
}

void HierListWindow::ShowUnplaced(GItem* item) {
  ApplyItemPlacement(item);
  if (List) ShowWindow(List->hwnd, SW_SHOW);
  // Moves and resizes nothing; SWP_FRAMECHANGED makes Windows work out the frame again.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ShowWindow(hwnd, SW_SHOW);
}

HierListWindow::~HierListWindow() = default;

// Stacks the children from the bottom up. With a client area of 300 x 400 and a strip 24 high, the
// strip starts at 375; a pane of 100 then starts at 275 and the list gets a height of 275. A pane
// height of -1 takes all 375 and leaves the list 0.
LRESULT HierListWindow::OnSize(HWND h, int type, int width, int height) {
  if (List && Strip && Strip->Window) {
    RECT client;
    GetClientRect(h, &client);
    const int W = client.right, H = client.bottom;
    SIZE size;
    Strip->GetSize(&size);
    const int s = size.cy;
    MoveWindow(Strip->Window, 0, H - s - 1, W - 1, s, TRUE);
    int a = H - s - 1;
    // The command-line pane sits directly above the strip; expanded it takes
    // all the room and the list none.
    if (CommandLine && CommandLine->Window) {
      int p = CommandLine->GetPaneHeight();
      if (p == -1 || p > a) p = a;
      MoveWindow(CommandLine->Window, 0, a - p, W, p, TRUE);
      a -= p;
    }
    MoveWindow(List->hwnd, 0, 1, W, a, TRUE);
  }
  return MenuWindow::OnSize(h, type, width, height);
}

LRESULT HierListWindow::OnClose(HWND h) {
  // Recorded before the base class handles the close, while the window still exists to be
  // measured.
  PushWindowPosition(this, h);
  return MenuWindow::OnClose(h);
}

LRESULT HierListWindow::OnDrawItem(HWND h, DRAWITEMSTRUCT* record) {
  if (!record || record->CtlType != ODT_LISTBOX || !List) return 0;
  return List->DefDrawItem(List->hwnd, record);
}

LRESULT HierListWindow::OnMeasureItem(HWND h, MEASUREITEMSTRUCT* record) {
  if (!record || record->CtlType != ODT_LISTBOX || !List) return 0;
  (void)h;
  return List->DefMeasureItem(List->hwnd, record);
}

void HierListWindow::LeaveForPinned() {
  PushWindowPosition(this, hwnd);
  if (List) List->CollapseLevel(1);
}

// Hands the root item to the caller and deletes this object, while the window itself is not
// destroyed. The caller must not use the object afterwards.
GItem* HierListWindow::ReleaseForConversion() {
  ItemListModel* model = GetModel();
  GItem* root = model ? model->Root : nullptr;
  if (!root) return nullptr;
  if (root->WindowPosition) {
    CaptureWindowPosition(root->WindowPosition, hwnd);
    // A hidden window would be captured with show command 0 and open invisible the next time, so 0
    // becomes SW_SHOW.
    if (root->WindowPosition->iShowCmd == 0) root->WindowPosition->iShowCmd = 5;
  }
  // The root is taken out of the model before the list is deleted, so that its reference passes to
  // the caller.
  model->Root = nullptr;
  HWND box = List->hwnd;
  ItemListWindow* list = List;
  // The member is cleared before the delete, so a message handled during the teardown finds no
  // list.
  List = nullptr;
  delete list;
  if (box && IsWindow(box)) DestroyWindow(box);
  if (Strip) {
    HWND strip = Strip->Window;
    Strip = nullptr;
    if (strip && IsWindow(strip)) DestroyWindow(strip);
  }
  if (CommandLine) {
    // The pane belongs to the list window, not to the pinned menu.
    HWND pane = CommandLine->Window;
    CommandLine = nullptr;
    if (pane && IsWindow(pane)) DestroyWindow(pane);
  }
  previousProc = nullptr;
  ZWindow::Detach();
  delete this;
  return root;
}

// Takes over the pinned menu's window instead of creating one. The handle, placement, frame and
// previous procedure are read first, because the old object is not touched after its
// ReleaseForConversion.
HierListWindow::HierListWindow(PinnedMenuWindow* from)
    : MenuWindow(App.hInstance, "PWZPopClass", nullptr, 0, nullptr, kMenuWindowClassStyle) {
  List = nullptr;
  windowKindFlags |= KindHierList;
  helpContext = 220;
  HWND window = from->hwnd;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  // A window that was not visible is remembered as 0, which is SW_HIDE, so it stays hidden when
  // the value is used further down.
  const UINT remembered = IsWindowVisible(window) ? placement.showCmd : 0;
  ShowWindow(window, SW_HIDE);
  PumpMessages(&App, 50);
  from->PrepareConversion();
  frame = from->frame;
  // Cleared in the old object so that the frame has a single holder when that object goes.
  from->frame = nullptr;
  previousProc = from->previousProc;
  from->previousProc = nullptr;
  GItem* root = from->ReleaseForConversion();
  AttachWithoutChain(window);
  HookManager.MarkAppWindow(this);
  if (frame) frame->frameFlags &= ~static_cast<uint32_t>(WindowFrame::FlagCloseButton | WindowFrame::FlagRollUpButton |
                                                         WindowFrame::FlagRolledUp);
  if (!root) return;
  MakeContent(root, 0);
  if (frame) {
    frame->window = window;
    frame->SetWindowStyle(static_cast<LONG>(WS_VISIBLE | WS_OVERLAPPEDWINDOW));
  } else {
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(WS_VISIBLE | WS_OVERLAPPEDWINDOW));
  }
  if (root->WindowPosition) {
    ApplyWindowPosition(root->WindowPosition, window);
  } else {
    PopWindowPosition(this, window);
    ShowWindow(window, static_cast<int>(remembered));
  }
  SetHorizontalExtent();
  if (IsWindowVisible(window) || !IsIconic(window)) {
    if (List) ShowWindow(List->hwnd, SW_SHOW);
    PumpMessages(&App, 200);
    BringWindowToFront(window);
  }
  RECT client;
  GetClientRect(window, &client);
  OnSize(window, SIZE_RESTORED, client.right, client.bottom);
  // Released last, because the root's WindowPosition is still read above.
  root->Release();
}

// ---------------------------------------------------------------- conversions

MenuWindow* ConvertToHierList(HWND window) {
  auto* pinned = dynamic_cast<PinnedMenuWindow*>(WindowObjectOf(window));
  if (!pinned || !(pinned->windowKindFlags & ZWindow::KindPinnedMenu)) return nullptr;
  HierListWindow* hier = new HierListWindow(pinned);
  // The conversion replaced the window's object, so the remembered current object is dropped
  // rather than left pointing at the old one.
  CurrentWindowObject = nullptr;
  return hier;
}

MenuWindow* ConvertToPinnedMenu(HWND window) {
  auto* hier = dynamic_cast<HierListWindow*>(WindowObjectOf(window));
  if (!hier || !(hier->windowKindFlags & ZWindow::KindHierList)) return nullptr;
  PinnedMenuWindow* pinned = new PinnedMenuWindow(hier);
  CurrentWindowObject = nullptr;
  return pinned;
}
