// The deskbar: making, placing, docking, hiding and closing it, and its
// settings in [QLTaskBar].
#include "winmgr/DeskBar.h"
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "app/window/WindowFrame.h"
#include "base/Debug.h"
#include "base/MsgBox.h"
#include "commands/CommandItems.h"
#include "config/ConfigWriter.h"
#include "hooklib/qlhc32.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/BarButton.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemBar.h"
#include "menuview/PopupMenu.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "winmgr/Pager.h"
#include "winmgr/WindowList.h"

// Runs the one deskbar in either of two modes, chosen when the bar is made. In its own mode the
// bar places itself, and ReserveWorkArea cuts its strip out of the system work area; in
// application bar mode UpdateAppBar and SetAppBarPos negotiate the place with the shell. Settings
// reach both through SetAlign, which ends by saving the edge and auto-hide state that resulted.
// Align is 1 for the top and 0 for the bottom, AutoHide 1 for hiding and 0 for docked, and -1
// means not yet set or, as an argument, unchanged. Callbacks and the free functions find the bar
// through this pointer.
DeskBarPanel* TheDeskBar = nullptr;

namespace {

// While set, nobody but the bar itself moves or sizes it (until it has once
// been an application bar, after which the shell may place it).
int g_positionLocked = 1;
// Set at the first ABM_NEW and not reset by ABM_REMOVE, so the position lock stays off for later
// bars of this process too.
int g_appBarUsed = 0;
// The strip taken off the system work area (own mode, Windows 4.x).
struct {
  // Zero means that nothing is taken; otherwise height and edge say exactly what has to be given
  // back.
  int height = 0;
  int edge = 0;
} g_reservedStrip;
// Null stands for the real shell. A replacement also switches a bar to application bar mode, but
// only if it is set before that bar is made.
AppBarShell g_appBarShell = nullptr;

UINT_PTR AppBarMessage(DWORD message, APPBARDATA* data) {
  return g_appBarShell ? g_appBarShell(message, data) : SHAppBarMessage(message, data);
}

// Any edge but the bottom is the top; -1 stays.
int NormalEdge(int align) { return align == -1 ? -1 : align == 0 ? 0 : 1; }

RECT Screen() {
  RECT r;
  SetRect(&r, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  return r;
}

void ShowOnTop(HWND w) {
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

// The item bar's calls into its owner: only the deskbar sets them.
void PositionDeskBarWindow(HWND bar) {
  if (TheDeskBar && TheDeskBar->hwnd == bar) TheDeskBar->PositionBar(0);
}
void PauseDeskBarHiding(HWND bar, int paused) {
  if (!TheDeskBar || TheDeskBar->hwnd != bar) return;
  // Pausing stops the hook in any case; resuming starts it only for a bar that hides and whose
  // window still exists.
  if (paused) _STOP_DESKBARMHOOK();
  else if (TheDeskBar->AutoHide == 1 && IsWindow(bar)) _START_DESKBARMHOOK(bar, TheDeskBar->Align);
}

}  // namespace

void SetAppBarShell(AppBarShell shell) { g_appBarShell = shell; }

// ------------------------------------------------------------ life

DeskBarPanel::DeskBarPanel() : ZPanel(nullptr) {
  IsDeskBar = 1;
  helpContext = HelpContext;
  // Set before the content is built, because the item bar's callbacks look the bar up here.
  TheDeskBar = this;
  appBarMode_ = App.hDesktopListView != nullptr || g_appBarShell != nullptr;
  // Without a window setUp_ is not set; CreateDeskBar then deletes the object, and the destructor
  // only clears the global pointer.
  if (!hwnd) return;
  RECT area;
  // Inside the class this name means the member function; the global one needs the leading colons,
  // as in the destructor.
  GetWorkArea(&area);
  BarWidth = area.right - area.left;
  CreateContent();
  Init();
}

void DeskBarPanel::CreateContent() {
  char command[64];
  auto* root = new (std::nothrow) InternalMNUSubItem(LoadLanguageText(IDL_DESKBAR_LABEL),
                                                     LoadProgramText(IDS_QLU_QLTASKBAR, command, sizeof command),
                                                     nullptr, 0);
  // A failure here leaves the bar without content but usable: the code that needs Bar tests it,
  // and ComputeBarHeight falls back to 30.
  if (!root) return;
  Bar = new (std::nothrow) ItemBar(hwnd, root, &GlobalDrawStyle);
  root->Release();  // the bar holds its own reference
  if (!Bar) return;
  Bar->PositionDeskBar = PositionDeskBarWindow;
  Bar->PauseDeskBar = PauseDeskBarHiding;
  if (GlobalDrawStyle) SetBackgroundBrush(CreateSolidBrush(GlobalDrawStyle->ClrBackground));
  Bar->BuildView(Bar->Root);
  SetWindowIconFromItem(hwnd, Bar->Root);
  char label[MAX_PATH] = "";
  const char* text = Bar->Root->GetLabel(label);
  SetWindowTextA(hwnd, text ? text : "");
}

void DeskBarPanel::Init() {
  // Desktop switches leave the bar in place.
  if (Pager) Pager->StickWindow(hwnd);
  setUp_ = 1;
  // The frame redraws itself for the new style.
  if (frame && frame->window == hwnd) frame->SetWindowStyle(WS_POPUP);
  else SetWindowLongPtrA(hwnd, GWL_STYLE, WS_POPUP);
  // Both start as unset so that SetAlign sees a change whatever the settings say and carries out
  // the full placing and docking.
  Align = -1;
  AutoHide = -1;
  HideDesktopIcons = Config.HideDesktopIcons ? 1 : 0;
  // Makes SetAlign pass 0 instead of 1 as the last argument when it saves the settings it has just
  // been given.
  starting_ = 1;
  SetAlign(Config.Align, Config.AutoHide);
  starting_ = 0;
  PositionBar(0);
  ShowOnTop(hwnd);
  SetWindowTextA(hwnd, "");
  if (HideDesktopIcons) {
    if (Pager) Config.AlwaysStickIcons = 1;
    if (!appBarMode_) HideIconicWindows();
  }
}

DeskBarPanel::~DeskBarPanel() {
  // A bar whose window could not be made touched no window and no work area.
  if (!setUp_) {
    if (TheDeskBar == this) TheDeskBar = nullptr;
    return;
  }
  // The hook goes first, so that it cannot act on a window that is being taken down.
  _STOP_DESKBARMHOOK();
  // Hiding gives the strip back, and the last 0 keeps the hook from being started again. In
  // application bar mode the call returns at once, and the branch below removes the registration
  // instead.
  if (AutoHide != 1) SetAutoHide(1, 1, 0);
  if (appBarMode_) {
    SetDesktopRect(nullptr, nullptr);
  } else {
    // With AutoHide at 1, ReserveWorkArea only gives back and takes nothing new; if the strip is
    // already gone, it changes nothing.
    AutoHide = 1;
    ReserveWorkArea();
    RECT area;
    ::GetWorkArea(&area);
    FitWindowsIntoWorkArea(area);
    if (HideDesktopIcons) RestoreIconPositions();
    // Nothing is kept free any more and minimized windows stay where the
    // system puts them.
    _QLMXSetDesktopRect(nullptr, nullptr);
  }
  if (TheDeskBar == this) TheDeskBar = nullptr;
}

// Returns 1 if a bar exists afterwards, including one that was there before, and 0 if it is
// switched off in the settings or got no window.
int CreateDeskBar() {
  if (!Config.UseTasbar) return 0;
  if (TheDeskBar) return 1;
  auto* bar = new DeskBarPanel;
  if (!bar) return 0;
  if (!bar->hwnd) {
    delete bar;
    return 0;
  }
  return 1;
}

void CloseDeskBar() {
  // SendMessageA returns only after the message has been handled. RestartDeskBar relies on that,
  // since CreateDeskBar makes no new bar while TheDeskBar is still set. WM_CLOSE also goes past
  // OnSysCommand, which swallows SC_CLOSE.
  if (TheDeskBar && TheDeskBar->hwnd) SendMessageA(TheDeskBar->hwnd, WM_CLOSE, 0, 0);
}

void RestartDeskBar() {
  CloseDeskBar();
  CreateDeskBar();
}

void ApplyDeskBarSettings() {
  DeskBarPanel* bar = TheDeskBar;
  if (!bar) {
    if (Config.UseTasbar) CreateDeskBar();
    return;
  }
  if (!Config.UseTasbar) {
    CloseDeskBar();
    return;
  }
  bar->SetHideDesktopIcons(Config.HideDesktopIcons);
  const int align = NormalEdge(Config.Align), autohide = Config.AutoHide ? 1 : 0;
  if (autohide != bar->AutoHide || align != bar->Align) {
    // A docked bar changes edge by way of auto-hide: the first call gives up the room at the old
    // edge, the second docks the bar at the new one.
    bar->SetAlign(align, 1);
    if (!autohide) bar->SetAlign(align, 0);
  }
}

int IsDeskBarWindow(HWND window) { return TheDeskBar && window && TheDeskBar->hwnd == window ? 1 : 0; }

int DeskBarHidesDesktopIcons() { return TheDeskBar && TheDeskBar->HideDesktopIcons ? 1 : 0; }

// ------------------------------------------------------------ the work area

void DeskBarPanel::GetWorkArea(RECT* rect) {
  if (!rect) return;
  if (App.isWindows4 && SystemParametersInfoA(SPI_GETWORKAREA, 0, rect, 0)) return;
  *rect = Screen();
  // Only a docked bar takes room away: on a screen 768 high, a bar of 42 at the bottom leaves the
  // rows 0 to 726.
  if (App.isWindows4 || AutoHide == 1 || AutoHide == -1) return;
  if (Align == 1) rect->top += BarHeight;
  else if (Align == 0) rect->bottom -= BarHeight;
}

void DeskBarPanel::ReserveWorkArea() {
  if (appBarMode_ || !App.isWindows4) return;
  RECT area;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) area = Screen();
  // The old strip is returned by its stored size and edge, because the bar may have changed both
  // since. With a bottom strip of 42, an area ending at 726 grows back to 768; a bar now 50 high
  // at the top then makes the area start at 50.
  if (g_reservedStrip.height) {
    if (g_reservedStrip.edge == 1) area.top -= g_reservedStrip.height;
    else area.bottom += g_reservedStrip.height;
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &area, 0);
    g_reservedStrip.height = 0;
    g_reservedStrip.edge = 0;
  }
  // A bar that hides, or has no edge yet, reserves nothing, so the call ends with the strip given
  // back.
  if (AutoHide != 0 || (Align != 0 && Align != 1)) return;
  RECT bar;
  GetWindowRect(hwnd, &bar);
  const int h = bar.bottom - bar.top;
  if (Align == 1) area.top += h;
  else area.bottom -= h;
  g_reservedStrip.height = h;
  g_reservedStrip.edge = Align;
  // Only this final area is announced to other windows; the intermediate one above is set without
  // a broadcast.
  SystemParametersInfoA(SPI_SETWORKAREA, 0, &area, SPIF_SENDCHANGE);
}

void DeskBarPanel::SetDesktopRect(const RECT* area, const POINT* minimizedPos) {
  if (!appBarMode_) {
    _QLMXSetDesktopRect(area, minimizedPos);
    return;
  }
  // In application bar mode only the call with two null pointers has an effect: it takes the bar
  // off the shell's list.
  if (!area && !minimizedPos) UpdateAppBar(0, 0, 1);
}

// ------------------------------------------------------------ placing

int DeskBarPanel::RowHeight() {
  // The first button stands for the whole row; before there are buttons, the configured icon size
  // does.
  if (Bar && Bar->Buttons) return Bar->Buttons->Rect.bottom - Bar->Buttons->Rect.top;
  return Config.IconSize;
}

int DeskBarPanel::ComputeBarHeight() {
  if (!Bar) return 30;
  const int row = RowHeight() + 4;
  if (row == 0) return 30;
  // With buttons 32 high, a frame of 4 and a border of 1, this gives 4 + 36 + 2 = 42.
  return GetSystemMetrics(SM_CYFRAME) + row + 2 * GetSystemMetrics(SM_CYBORDER);
}

void DeskBarPanel::PositionBar(int force) {
  // In application bar mode the shell decides the place of a docked bar, so only a forced call
  // goes on; UpdateAppBar makes one for a bar that hides. Forced calls also leave the work area
  // alone.
  if (appBarMode_ && !force) return;
  if (!appBarMode_ && !force && g_reservedStrip.height) {
    // AutoHide is set to 1 just for this call so that the old strip is only given back; the real
    // value has to return before the last line takes a strip of the new height.
    const int autohide = AutoHide;
    AutoHide = 1;
    ReserveWorkArea();
    AutoHide = autohide;
  }
  if (Align != 0 && Align != 1) return;
  const int height = ComputeBarHeight();
  const int b = GetSystemMetrics(SM_CXBORDER);
  const RECT screen = Screen();
  // The side borders lie off the screen: at 1024 by 768 with a border of 1, the bar starts at -1
  // and is 1026 wide. At the top its upper border is off the screen as well; at the bottom a bar
  // of 42 starts at 726.
  const int width = screen.right + 2 * b;
  const int y = Align == 0 ? screen.bottom - height : -b;
  BarHeight = height;
  BarWidth = width;
  // Without this, OnWindowPosChanging would put the old rectangle back into the request and the
  // bar would not move.
  g_positionLocked = 0;
  SetWindowPos(hwnd, nullptr, -b, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  g_positionLocked = 1;
  if (!appBarMode_ && !force) ReserveWorkArea();
}

void DeskBarPanel::SetAlign(int align, int autohide) {
  align = NormalEdge(align);
  if (autohide != -1) autohide = autohide ? 1 : 0;
  if (appBarMode_) {
    UpdateAppBar(align, autohide, 0);
  } else {
    // Keeps the present edge, or takes the bottom if there is none yet.
    if (align == -1) align = Align == -1 ? 0 : Align;
    int redo = 0;
    if (align != Align) {
      Align = align;
      PositionBar(0);
      // A hiding bar only needs its hook on the new edge. A docked one sets redo, so that
      // SetAutoHide refits the other windows even though the auto-hide state itself has not
      // changed.
      if (AutoHide == 1) _START_DESKBARMHOOK(hwnd, Align);
      else redo = 1;
      // The row is read again for the new edge.
      PostMessageA(hwnd, WM_KEYDOWN, VK_F12, 0);
    }
    SetAutoHide(autohide, redo, 1);
  }
  // The members are saved, not the arguments, because UpdateAppBar may have chosen the other edge
  // or dropped auto-hide.
  if (!WriteTaskBarSettings(Config, Align, AutoHide, -1, -1, -1, !starting_))
    DebugPrint("qlmx32: the deskbar's edge and auto-hide were not saved\n");
}

void DeskBarPanel::SetAutoHide(int autohide, int redo, int startHook) {
  if (appBarMode_) return;
  if (autohide != -1 && autohide != AutoHide) {
    _STOP_DESKBARMHOOK();
    if (autohide && startHook) _START_DESKBARMHOOK(hwnd, Align);
    AutoHide = autohide;
    redo = 1;
    // The hook may have hidden the window; a docked bar must be visible, or its strip would stay
    // empty.
    if (!AutoHide && !IsWindowVisible(hwnd)) ShowOnTop(hwnd);
  }
  if (!redo) return;
  // The strip follows the bar at once: a bar that hides gives it back, a
  // docked one takes it.
  ReserveWorkArea();
  // The negative position puts minimized windows beyond the top left corner of the screen, out of
  // sight.
  const POINT minimized = HideDesktopIcons ? POINT{-200, -200} : POINT{0, 0};
  RECT area;
  ::GetWorkArea(&area);
  SetDesktopRect(&area, &minimized);
  FitWindowsIntoWorkArea(area);
}

void DeskBarPanel::SetHideDesktopIcons(int on) {
  on = on ? 1 : 0;
  if (on == HideDesktopIcons) return;
  HideDesktopIcons = on;
  if (on && Pager) Config.AlwaysStickIcons = 1;
  // In application bar mode the choice is only remembered; icons and minimized windows are left
  // alone.
  if (appBarMode_) return;
  if (on) HideIconicWindows();
  else RestoreIconPositions();
  const POINT minimized = on ? POINT{-200, -200} : POINT{0, 0};
  SetDesktopRect(nullptr, &minimized);
}

// ------------------------------------------------------------ application bar

int DeskBarPanel::UpdateAppBar(int align, int autohide, int remove) {
  if (align == -1) align = Align;
  if (autohide == -1) autohide = AutoHide;
  // Values still unset turn into the bottom edge and a docked bar here.
  align = align == 1 ? 1 : 0;
  autohide = autohide == 1 ? 1 : 0;
  APPBARDATA data = {};
  data.cbSize = sizeof data;
  data.hWnd = hwnd;
  // The shell accepts one auto-hide bar per edge. If the wanted edge is taken and the opposite one
  // free, the bar moves there; if both are taken, it stays at the wanted edge and is docked. For
  // example, top wanted and taken with the bottom free gives align 0 and autohide 1.
  if (!remove && autohide) {
    data.uEdge = align ? ABE_TOP : ABE_BOTTOM;
    HWND other = reinterpret_cast<HWND>(AppBarMessage(ABM_GETAUTOHIDEBAR, &data));
    if (other && other != hwnd) {
      data.uEdge = align ? ABE_BOTTOM : ABE_TOP;
      HWND opposite = reinterpret_cast<HWND>(AppBarMessage(ABM_GETAUTOHIDEBAR, &data));
      if (opposite && opposite != hwnd) autohide = 0;
      std::string text = LoadLanguageText(IDL_APPBAR_CONFLICT);
      if (autohide) {
        text += LoadLanguageText(IDL_APPBAR_CONFLICT_EDGE);
        text += LoadLanguageText(align ? IDL_APPBAR_EDGE_TOP : IDL_APPBAR_EDGE_BOTTOM);
        text += LoadLanguageText(IDL_APPBAR_CONFLICT_OTHER);
        text += LoadLanguageText(align ? IDL_APPBAR_EDGE_BOTTOM : IDL_APPBAR_EDGE_TOP);
        // Flipped only after the text is put together, since the message names the taken edge
        // first and the new one second.
        align = align ? 0 : 1;
      }
      text += ".";
      char title[260];
      LoadLanguageText(IDL_TITLE, title, sizeof title);
      HWND owner = GetParent(hwnd);
      AppMessageBox(owner ? owner : hwnd, text.c_str(), title, MB_OK | MB_ICONHAND);
    }
  }
  // Only a docked bar registers; one that hides works with the program's own mouse hook. The flag
  // prevents a second ABM_NEW for the same window.
  if (!AppBarRegistered && !remove && !autohide) {
    g_appBarUsed = 1;
    data.uCallbackMessage = WM_APPBARCALLBACK;
    AppBarMessage(ABM_NEW, &data);
    AppBarRegistered = 1;
  }
  // Both removing and hiding end the registration, but only hiding starts the hook and places the
  // window again.
  if (remove || autohide) {
    if (AppBarRegistered) {
      AppBarMessage(ABM_REMOVE, &data);
      AppBarRegistered = 0;
    }
    _STOP_DESKBARMHOOK();
    Align = align;
    AutoHide = autohide;
    if (!remove) {
      _START_DESKBARMHOOK(hwnd, Align);
      PositionBar(1);
    }
    return 1;
  }
  _STOP_DESKBARMHOOK();
  AutoHide = autohide;
  Align = align;
  SetAppBarPos(Align == 1 ? ABE_TOP : ABE_BOTTOM);
  if (!IsWindowVisible(hwnd)) ShowOnTop(hwnd);
  return 1;
}

void DeskBarPanel::SetAppBarPos(UINT edge) {
  APPBARDATA data = {};
  data.cbSize = sizeof data;
  data.hWnd = hwnd;
  data.uEdge = edge;
  const int h = ComputeBarHeight();
  const RECT screen = Screen();
  if (edge == ABE_TOP) SetRect(&data.rc, 0, 0, screen.right, h);
  else SetRect(&data.rc, 0, screen.bottom - h, screen.right, screen.bottom);
  AppBarMessage(ABM_QUERYPOS, &data);
  // The shell may have moved the outer edge to make room for other bars, so the height is measured
  // again from there. A bar of 42 asks for 726 to 768; if a taskbar of 30 lowers the bottom to
  // 738, the top becomes 696.
  if (edge == ABE_TOP) data.rc.bottom = data.rc.top + h;
  else data.rc.top = data.rc.bottom - h;
  Align = edge == ABE_TOP ? 1 : 0;
  AppBarMessage(ABM_SETPOS, &data);
  g_positionLocked = 0;
  // ABM_SETPOS may adjust the rectangle once more, so the window takes what the shell left in
  // data.rc.
  MoveWindow(hwnd, data.rc.left, data.rc.top, data.rc.right - data.rc.left, data.rc.bottom - data.rc.top, TRUE);
  g_positionLocked = 1;
}

void DeskBarPanel::OnAppBarNotify(HWND window, UINT code) {
  if (code == ABN_STATECHANGE) {
    APPBARDATA data = {};
    data.cbSize = sizeof data;
    data.hWnd = window;
    const UINT_PTR state = AppBarMessage(ABM_GETSTATE, &data);
    // Follows the taskbar: the bar is topmost while the taskbar is always on top, and at the
    // bottom otherwise.
    SetWindowPos(window, (state & ABS_ALWAYSONTOP) ? HWND_TOPMOST : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else if (code == ABN_POSCHANGED) {
    // Room at the edges has changed, so the position is negotiated again for the same edge.
    SetAppBarPos(Align == 1 ? ABE_TOP : ABE_BOTTOM);
  }
}

// ------------------------------------------------------------ messages

LRESULT DeskBarPanel::OnWindowPosChanging(HWND h, WINDOWPOS* pos) {
  // While locked, the request is overwritten with the present rectangle, which turns any move or
  // resize into none.
  if (g_positionLocked && !g_appBarUsed && pos) {
    RECT r;
    if (GetWindowRect(h, &r)) {
      pos->x = r.left;
      pos->y = r.top;
      pos->cx = r.right - r.left;
      pos->cy = r.bottom - r.top;
    }
    return 0;
  }
  return ZPanel::OnWindowPosChanging(h, pos);
}

LRESULT DeskBarPanel::OnWindowPosChanged(HWND h, WINDOWPOS* pos) {
  if (appBarMode_ && AppBarRegistered) {
    APPBARDATA data = {};
    data.cbSize = sizeof data;
    data.hWnd = h;
    // The shell expects an application bar to report its position changes and, in OnActivate, its
    // activation, so that it can keep the order of the bars right.
    AppBarMessage(ABM_WINDOWPOSCHANGED, &data);
  }
  return ZPanel::OnWindowPosChanged(h, pos);
}

LRESULT DeskBarPanel::OnActivate(HWND h, int state, HWND other, int minimized) {
  if (appBarMode_) {
    APPBARDATA data = {};
    data.cbSize = sizeof data;
    data.hWnd = h;
    AppBarMessage(ABM_ACTIVATE, &data);
  }
  return ZPanel::OnActivate(h, state, other, minimized);
}

LRESULT DeskBarPanel::OnSysCommand(HWND h, UINT command, int x, int y) {
  // The bar cannot be closed by Alt+F4 or a system menu; CloseDeskBar sends WM_CLOSE directly.
  if ((command & 0xFFF0) == SC_CLOSE) return 0;
  return ZPanel::OnSysCommand(h, command, x, y);
}

LRESULT DeskBarPanel::OnUserMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APPBARCALLBACK) {
    OnAppBarNotify(h, static_cast<UINT>(wParam));
    return 0;
  }
  return ZPanel::OnUserMessage(h, message, wParam, lParam);
}

LRESULT DeskBarPanel::OnRButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  if (dbl) return ZWindow::OnRButtonDown(h, dbl, x, y, keys);
  const POINT at = {x, y};
  BarButton* button = Bar ? BarButton::FindAtPoint(Bar->Buttons, at) : nullptr;
  // A click on a button with an index of 0 or more belongs to that item and goes to the panel.
  // Anywhere else the deskbar's own menu opens, and the panel's handler is passed over.
  if (button && button->Index >= 0) return ZPanel::OnRButtonDown(h, dbl, x, y, keys);
  OpenDeskBarMenu();
  return ZWindow::OnRButtonDown(h, dbl, x, y, keys);
}

void DeskBarPanel::OpenDeskBarMenu() {
  if (!appBarMode_ && App.osKind != 0) CloseMenus();
  ClosePopupMenuModel(HookManager, 1);
  char command[64];
  auto* item = new (std::nothrow) InternalMNUSubItem(
      LoadLanguageText(IDL_TASK_LIST), LoadProgramText(IDS_MNU_QLTASKSSYSMENU, command, sizeof command), nullptr, 0);
  if (!item) return;
  // If the flags cannot be allocated, the menu still opens, just without these three settings.
  if (!item->SubItemFlags) item->SubItemFlags = new (std::nothrow)::SubItemFlags;
  if (item->SubItemFlags) {
    item->SubItemFlags->bShowWithIcons = 0;
    item->SubItemFlags->bNoPin = 1;
    item->SubItemFlags->bWithoutHead = 1;
  }
  PopupMenuModel* popup = CreatePopupMenuModel(HookManager, item, &GlobalDrawStyle);
  item->Release();  // the popup holds its own reference
  if (!popup) return;
  // Copied because the bar may be closed while the menu is open. Afterwards the global pointer is
  // compared first, and AutoHide is read only if this bar is still the current one.
  HWND bar = hwnd;
  // Keeps the bar from hiding under the open menu.
  _STOP_DESKBARMHOOK();
  TrackPopupAtCursor(popup, TPM_CENTERALIGN | TPM_RIGHTBUTTON);
  if (TheDeskBar == this && IsWindow(bar) && AutoHide == 1) _START_DESKBARMHOOK(bar, Align);
}
