// The panel window: an item bar in a window of its own, and the window
// command that opens a pinned menu as one.
#include "winmgr/Panel.h"
#include <new>
#include "app/Application.h"
#include "app/WinUtil.h"
#include "app/window/Window.h"
#include "app/window/WindowFrame.h"
#include "base/Messages.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemBar.h"
#include "winmgr/WindowCommands.h"

namespace {
// CS_DBLCLKS makes Windows deliver double clicks to this class, which is why the button handlers
// below get a dbl argument to test. CS_NOCLOSE takes Close out of the window menu.
constexpr UINT kPanelClassStyle = CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW | CS_DBLCLKS | CS_NOCLOSE;

POINT ClientPoint(int x, int y) { return POINT{x, y}; }
}  // namespace

// The caller's reference to the item is given up on both paths: at once when the window cannot be
// made, otherwise after the bar has been constructed. A panel without an item keeps its window and
// frame but has no bar, so the handlers below test Bar first.
ZPanel::ZPanel(GItem* item) : MenuWindow(App.hInstance, "ZPanel", nullptr, 0, nullptr, kPanelClassStyle) {
  windowKindFlags |= KindPanel;
  WindowCreationBlock.title = "DeskBar";
  WindowCreationBlock.style = WS_POPUP;
  WindowCreationBlock.exStyle = App.isWindows4 ? WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT : 0;
  if (!Create()) {
    if (item) item->Release();
    return;
  }
  // The panel draws its own frame with the current draw style, as the
  // program's other windows do; it binds to the window with the next
  // message, whichever look it is.
  frame = CreateWindowFrame(nullptr, DefWindowProcA, &GlobalDrawStyle, nullptr);
  if (!item) return;
  Bar = new (std::nothrow) ItemBar(hwnd, item, &GlobalDrawStyle);
  item->Release();  // the bar holds its own reference
  if (!Bar) return;
  if (GlobalDrawStyle) SetBackgroundBrush(CreateSolidBrush(GlobalDrawStyle->ClrBackground));
  TakeWindowSize();
  Bar->BuildView(Bar->Root);
  SetWindowIconFromItem(hwnd, Bar->Root);
  char label[MAX_PATH] = "";
  // GetLabel may return null, so the title is set from the returned pointer and not from the
  // buffer.
  const char* text = Bar->Root->GetLabel(label);
  SetWindowTextA(hwnd, text ? text : "");
  ApplyItemPlacement(Bar->Root);
  // Shown last, so the window appears with its row, icon, title and placement already set.
  ShowWindow(hwnd, SW_SHOW);
}

ZPanel::~ZPanel() {
  // Bar is cleared before the teardown, so a handler that runs during ClearView finds no bar and
  // does not use one that is half gone.
  ItemBar* bar = Bar;
  Bar = nullptr;
  if (bar) {
    bar->ClearView();
    bar->Release();
  }
}

ItemListModel* ZPanel::GetModel() { return Bar; }

// Without clone the caller gets the bar's own root with no reference added, and must not release
// it.
GItem* ZPanel::GetItemAt(int index, int clone) {
  if (!Bar || !Bar->Root || index != -1) return nullptr;
  return clone ? Bar->Root->Clone() : Bar->Root;
}

// Measures the outer window, frame included. A window from x 100 to 740 and y 0 to 28 gives
// BarWidth 640 and BarHeight 28; without a window both become 0.
void ZPanel::TakeWindowSize() {
  RECT r = {0, 0, 0, 0};
  if (hwnd) GetWindowRect(hwnd, &r);
  BarHeight = r.bottom - r.top;
  BarWidth = r.right - r.left;
}

LRESULT ZPanel::OnWindowPosChanged(HWND h, WINDOWPOS* pos) {
  const LRESULT r = MenuWindow::OnWindowPosChanged(h, pos);
  // Skipped when neither size nor position changed, as in a pure z-order change. SWP_NOMOVE alone
  // still passes, because the masked flags then differ from the full pair.
  if (Bar && pos && (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) {
    TakeWindowSize();
    Bar->Layout();
    InvalidateRect(h, nullptr, TRUE);
  }
  return r;
}

LRESULT ZPanel::OnMove(HWND h, int x, int y) {
  if (Bar && Bar->Layout()) InvalidateRect(h, nullptr, FALSE);
  return MenuWindow::OnMove(h, x, y);
}

LRESULT ZPanel::OnSize(HWND h, int type, int width, int height) {
  TakeWindowSize();
  if (Bar && Bar->Layout()) InvalidateRect(h, nullptr, FALSE);
  return MenuWindow::OnSize(h, type, width, height);
}

LRESULT ZPanel::OnPaint(HWND h) {
  if (!Bar) return MenuWindow::OnPaint(h);
  Bar->Paint(nullptr);
  return 0;
}

LRESULT ZPanel::OnKey(HWND h, UINT key, int down, int repeat, UINT keyFlags) {
  if (down && key == VK_F12 && Bar) {
    Bar->Refresh(-1, 1);
    InvalidateRect(h, nullptr, TRUE);
    return 0;
  }
  return MenuWindow::OnKey(h, key, down, repeat, keyFlags);
}

LRESULT ZPanel::OnMouseMove(HWND h, int x, int y, UINT keys) {
  if ((keys & MK_LBUTTON) && Bar) Bar->OnMouseMove(ClientPoint(x, y));
  return MenuWindow::OnMouseMove(h, x, y, keys);
}

LRESULT ZPanel::OnLButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  if (!dbl && Bar) Bar->OnLButtonDown(ClientPoint(x, y));
  return MenuWindow::OnLButtonDown(h, dbl, x, y, keys);
}

// Releases are passed on without a test, so the bar also sees the release after a double click
// whose second press it never got.
LRESULT ZPanel::OnLButtonUp(HWND h, int x, int y, UINT keys) {
  if (Bar) Bar->OnLButtonUp(ClientPoint(x, y));
  return MenuWindow::OnLButtonUp(h, x, y, keys);
}

LRESULT ZPanel::OnRButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  if (!dbl && Bar) Bar->OnRButtonDown(ClientPoint(x, y));
  return MenuWindow::OnRButtonDown(h, dbl, x, y, keys);
}

LRESULT ZPanel::OnUserMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETTOOLTIPINFO)
    return Bar ? Bar->GetToolTipInfo(reinterpret_cast<ToolTipInfo*>(lParam)) : 0;
  return MenuWindow::OnUserMessage(h, message, wParam, lParam);
}

ZPanel* OpenItemAsPanel(GItem* item) {
  ZPanel* panel = new ZPanel(item);
  if (!panel) {
    if (item) item->Release();
    return nullptr;
  }
  // The constructor has already released the item in this case; releasing it here again would drop
  // a reference that is not ours.
  if (!panel->hwnd) {
    delete panel;
    return nullptr;
  }
  return panel;
}

int OpenWindowAsPanel(HWND window) {
  ZWindow* object = WindowObjectOf(window);
  if (!object || !(object->windowKindFlags & ZWindow::KindPinnedMenu)) return 0;
  GItem* root = static_cast<MenuWindow*>(object)->GetItemAt(-1, 0);
  GItem* copy = root ? root->Clone() : nullptr;
  if (!copy) return 0;
  copy->DropLinks();
  OpenItemAsPanel(copy);
  // Posted rather than sent, so the close is handled from the message queue and not inside this
  // call.
  PostMessageA(window, WM_CLOSE, 0, 0);
  return 1;
}
