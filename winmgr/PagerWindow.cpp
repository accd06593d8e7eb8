// The pager window: its creation and placement, the private messages through
// which the program and other programs command the desktops, the mouse
// (switching, dragging the pager and the windows' miniatures), the keys, the
// timers and the close that gathers every window or only hides.
#include <cstdlib>
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "app/window/WindowFrame.h"
#include "base/Debug.h"
#include "base/ListNode.h"
#include "base/ModuleText.h"
#include "draw/GdiHandles.h"
#include "hooklib/HookMessages.h"
#include "hooklib/qlhc32.h"
#include "items/ItemAttributes.h"
#include "items/ItemRecord.h"
#include "items/ProfileStore.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "winmgr/DesktopMenus.h"
#include "winmgr/Pager.h"
#include "winmgr/SystemMenu.h"
#include "winmgr/WindowList.h"
#include "winmgr/WindowListNode.h"

namespace {

constexpr char kSection[] = "VirtualDesktop";
// The repaint timer runs until the pager closes. The other two fire once, because OnTimer kills
// them on arrival.
constexpr UINT_PTR kTimerRepaint = 1, kTimerCommand = 2, kTimerBusy = 3;
constexpr int kHelpContext = 230, kIconResource = 36;

POINT CentreOf(const RECT& r) { return POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2}; }

void InvertRectOutline(HDC dc, const RECT& r) {
  // Each side starts on its corner and stops just before the next, so with a one-pixel pen every
  // corner is inverted once. A pixel drawn twice would turn back to its old colour.
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
}

// Draws an outline that a second call takes away again.
void InvertOutline(HWND window, const RECT& r) {
  // A null window stands for the whole screen; InvertOutlines uses that for the full-size outline.
  WindowDC dc(window);
  if (!dc) return;
  const int mode = SetROP2(dc.get(), R2_NOT);
  SelectGuard pen(dc.get(), GetStockObject(WHITE_PEN));
  InvertRectOutline(dc.get(), r);
  SetROP2(dc.get(), mode);
}

}  // namespace

DesktopPager* CreateDesktopPager() {
  char cls[32];
  auto* pager = new DesktopPager(LoadProgramText(IDS_PAGER_CLASS, cls, sizeof cls));
  // The constructor cannot return a failure, so it leaves hwnd null and the pager is deleted here.
  // It had not yet set ownWindow_ or Pager.
  if (pager && !pager->hwnd) {
    delete pager;
    return nullptr;
  }
  return pager;
}

DesktopPager::DesktopPager(const char* windowClass)
    : ZWindow(App.hInstance, windowClass, nullptr, 0, nullptr, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_NOCLOSE) {
  windowKindFlags = 1;
  // The grid comes first, since the scale and the starting size below both depend on cols and
  // rows.
  LoadGrid();
  UpdateScale();
  helpContext = kHelpContext;
  frame = CreateWindowFrame(nullptr, DefWindowProcA, &GlobalDrawStyle, nullptr);
  WindowCreationBlockRecord& b = WindowCreationBlock;
  b.style = WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME;
  // Until a placement is stored: a picture of a sixteenth of the plane.
  b.width = GetSystemMetrics(SM_CXSCREEN) * cols / 16 + 2 * GetSystemMetrics(SM_CXFRAME);
  // On a 1280 by 1024 screen with a grid of 4 by 4, the client area starts at 320 by 256, with
  // borders and caption added on top.
  b.height = GetSystemMetrics(SM_CYSCREEN) * rows / 16 + 2 * GetSystemMetrics(SM_CYFRAME) +
             GetSystemMetrics(SM_CYCAPTION);
  if (!Create()) return;
  ownWindow_ = 1;
  // Repeated because only now is there a client area to measure.
  UpdateScale();
  HookManager.MarkAppWindow(this);
  HICON icon = LoadIconA(App.hInstance, MAKEINTRESOURCEA(kIconResource));
  if (icon) {
    if (App.isWindows4) SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    else SetClassLongPtrA(hwnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    SetIcon(icon, 0);
  }
  SetWindowTextA(hwnd, LoadLanguageText(IDL_PAGER_TITLE));
  SetTimer(hwnd, kTimerRepaint, 500, nullptr);
  // The global is set only once the window exists, so code that finds Pager set can rely on its
  // hwnd from the start.
  Pager = this;
  RestorePlacement();
  dirty = 0;
  RECT plane = GetPlaneRect();
  // The hook library is told the size of the whole plane; the destructor hands it the plain work
  // area again.
  _QLMXSetVCDesktopRect(&plane);
}

DesktopPager::~DesktopPager() {
  if (Pager == this) Pager = nullptr;
  DropPicture();
  // Only a pager that got its window has passed on a plane rectangle, so only that one resets it.
  if (ownWindow_) {
    RECT area;
    GetWorkArea(&area);
    _QLMXSetVCDesktopRect(&area);
  }
}

// ------------------------------------------------------------ placement

void DesktopPager::RestorePlacement() {
  const char* file = Config.IniPath.c_str();
  char winPos[kItemValueSize] = "", extWinPos[kItemValueSize] = "", caption[16] = "";
  ReadProfileEntry(kSection, ItemKeyName(KeyWinPos), kPlainKey, "", winPos, sizeof winPos, file);
  ReadProfileEntry(kSection, ItemKeyName(KeyExtWinPos), kPlainKey, "", extWinPos, sizeof extWinPos, file);
  ReadProfileEntry(kSection, "WithCaption", kPlainKey, "0", caption, sizeof caption, file);
  withCaption = std::atoi(caption) ? 1 : 0;
  // Missing or unusable entries give no position, and the window is then just shown. A parsed
  // position belongs to this function, which deletes it.
  if (WindowPosition* position = ParseWindowPosition(winPos, extWinPos)) {
    ApplyWindowPosition(position, hwnd);
    delete position;
  } else {
    ShowWindow(hwnd, SW_SHOW);
  }
  // Asked after the placement is applied, because that may leave the pager hidden. The style is
  // then rebuilt from nothing, so WS_VISIBLE has to be carried over by hand.
  const bool visible = IsWindowVisible(hwnd) != FALSE;
  LONG style = WS_CLIPSIBLINGS | WS_THICKFRAME;
  if (visible) style |= WS_VISIBLE;
  if (withCaption) style |= WS_CAPTION | WS_SYSMENU;
  SetStyle(style);
  if (visible) {
    CorrectCaptionHeight();
    InvalidateRect(hwnd, nullptr, FALSE);
  }
}

int DesktopPager::SavePlacement() {
  if (!hwnd) return 0;
  const char* file = Config.IniPath.c_str();
  // The writes are not checked one by one: the failure count is compared before and after, and any
  // increase makes the result 0.
  const long failures = ProfileWriteFailures();
  WindowPosition position;
  InitWindowPosition(&position, hwnd);
  char list[512] = "";
  FormatWinPos(position, list, sizeof list);
  WriteProfileEntry(kSection, ItemKeyName(KeyWinPos), kPlainKey, list[0] ? list : nullptr, file);
  // Cleared so that the first entry's text cannot end up under the second key if the formatter
  // writes nothing.
  list[0] = 0;
  FormatExtWinPos(position, list, sizeof list);
  WriteProfileEntry(kSection, ItemKeyName(KeyExtWinPos), kPlainKey, list[0] ? list : nullptr, file);
  WriteProfileEntry(kSection, "WithCaption", kPlainKey, withCaption ? "1" : "0", file);
  if (ProfileWriteFailures() == failures) return 1;
  DebugPrint("The pager's placement could not be written to %s\n", file);
  return 0;
}

void DesktopPager::SetStyle(LONG style) {
  if (frame) frame->SetWindowStyle(style);
  else SetWindowLongA(hwnd, GWL_STYLE, style);
}

void DesktopPager::CorrectCaptionHeight() {
  // A minimized window's rectangle is not its normal size, so it must not be corrected.
  if (!hwnd || IsIconic(hwnd)) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  // The caption's height is added or taken off so that the client area keeps its size: with a
  // caption of 19, a height of 200 becomes 219 or 181. Each call shifts the height again, so it
  // belongs to one change of style. OnWindowPosChanging may still adjust the result.
  const int height = r.bottom - r.top + (withCaption ? caption : -caption);
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DesktopPager::SetCaption(int on) {
  // Set before the resize, because CorrectCaptionHeight and OnWindowPosChanging both read it.
  withCaption = on ? 1 : 0;
  SetStyle(WS_VISIBLE | WS_CLIPSIBLINGS | WS_THICKFRAME | (on ? WS_CAPTION : 0));
  CorrectCaptionHeight();
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The client keeps the plane's shape and at least 32 pixels per desktop.
LRESULT DesktopPager::OnWindowPosChanging(HWND h, WINDOWPOS* pos) {
  // For a pure move, cx and cy carry no meaning and are left alone.
  if (frame && pos && !(pos->flags & SWP_NOSIZE)) {
    const FrameMetrics& m = *frame->metrics;
    const int extraX = 2 * m.frameWidth;
    const int extraY = 2 * m.frameHeight + (withCaption ? m.captionHeight : 0);
    int width = pos->cx - extraX, height = pos->cy - extraY;
    const float ratio = static_cast<float>(GetSystemMetrics(SM_CXSCREEN) * cols) /
                        static_cast<float>(GetSystemMetrics(SM_CYSCREEN) * rows);
    // The width leads and the height follows, so pulling only the lower edge has no lasting
    // effect. On a 1280 by 1024 screen with a 4 by 4 grid the ratio is 1.25, and a width of 400
    // gives a height of 320. Testing the height first avoids a division by zero.
    if (height <= 0 || static_cast<float>(width) / static_cast<float>(height) != ratio)
      height = static_cast<int>(static_cast<float>(width) / ratio);
    // If either side is too small, both are set from the minimum height. In the same example a
    // width of 120 gives a height of 96, below 128, so the client becomes 160 by 128.
    if (width < cols * 32 || height < rows * 32) {
      height = rows * 32;
      width = static_cast<int>(static_cast<float>(rows * 32) * ratio);
    }
    pos->cx = width + extraX;
    pos->cy = height + extraY;
  }
  return ZWindow::OnWindowPosChanging(h, pos);
}

// ------------------------------------------------------------ close

LRESULT DesktopPager::OnClose(HWND h) {
  // An ordinary close only hides the pager, which keeps running; it really closes only when
  // exitFlag was set beforehand.
  if (!exitFlag) {
    ShowWindow(h, SW_HIDE);
    return 0;
  }
  KillTimer(h, kTimerRepaint);
  // Every window comes onto the screen before the pager goes.
  SwitchDesktop(this, 1, 1);
  SwitchDesktop(this, 99, 99);
  // Saved while the window still exists, since SavePlacement reads the position from it and does
  // nothing without a handle.
  if (Config.SavePrivateDesktop) SavePlacement();
  exitFlag = 0;
  return ZWindow::OnClose(h);
}

// ------------------------------------------------------------ messages

int DesktopPager::SwitchUnderCursor() {
  POINT cursor;
  GetCursorPos(&cursor);
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  // The normal position is used because it is known even while the pager is hidden or minimized.
  GetWindowPlacement(hwnd, &wp);
  const POINT d = RelativePointToDesktop(
      POINT{cursor.x - wp.rcNormalPosition.left, cursor.y - wp.rcNormalPosition.top});
  if (d.x != currentColumn || d.y != currentRow) return SwitchDesktop(this, d.x, d.y);
  return 1;
}

LRESULT DesktopPager::OnUserMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VDCOMMAND) {
    // Commands are refused during a drag, because a switch would move windows away from under the
    // outlines.
    if (draggedWindow || wParam > 5) return 0;
    switch (wParam) {
      case 1: {
        busy = 1;
        // The low word is the column and the high word the row: 0x00020003 means column 3, row 2.
        const int result = SwitchDesktop(this, LOWORD(lParam), HIWORD(lParam));
        // Set again so that it holds whatever the switch left there; the timer clears it a second
        // later and asks for a fresh picture.
        busy = 1;
        SetTimer(h, kTimerBusy, 1000, nullptr);
        return result;
      }
      case 2:
        if (busy) return 0;
        SetTimer(h, kTimerCommand, 500, nullptr);
        return 1;
      case 3: return StickWindow(reinterpret_cast<HWND>(lParam));
      case 4: return UnstickWindow(reinterpret_cast<HWND>(lParam));
      case 5: return SwitchUnderCursor();
      default: return 0;
    }
  }
  if (message == WM_VDISSTICKY) return IsSticky(reinterpret_cast<HWND>(wParam));
  if (message == WM_VWMCHANGE) {
    FollowActiveWindow(static_cast<int>(wParam), reinterpret_cast<HWND>(lParam));
    return 0;
  }
  // The pager is shown briefly in steps that it posts to itself, so other messages are handled in
  // between.
  if (message == WM_VDFLASH) {
    switch (wParam) {
      case 0:
        ShowWindow(h, SW_RESTORE);
        PumpMessages(&App, 100);
        // Messages handled during the wait may have destroyed the pager, so this is checked before
        // the next step is posted.
        if (WindowObjectLives(h, this)) PostMessageA(h, WM_VDFLASH, 1, 0);
        break;
      case 1:
        ShowWindow(h, SW_HIDE);
        PostMessageA(h, WM_VDFLASH, 2, 0);
        break;
      case 2: ShowWindow(h, SW_HIDE); break;
      default: break;
    }
    return 0;
  }
  return ZWindow::OnUserMessage(h, message, wParam, lParam);
}

LRESULT DesktopPager::OnTimer(HWND h, UINT_PTR id) {
  if (id == kTimerRepaint) {
    // Changes are only noted and looked at on each tick, so many of them within half a second cost
    // a single repaint.
    if (dirty || _IsVScreenDirty()) {
      InvalidateRect(h, nullptr, FALSE);
      dirty = 0;
      // A hidden pager keeps its picture current for the desktop entries.
      if (!IsWindowVisible(h)) PostMessageA(h, WM_PAINT, 0, 0);
    }
  } else if (id == kTimerBusy) {
    KillTimer(h, kTimerBusy);
    busy = 0;
    // Paints were skipped while busy was set, so the next repaint tick has to catch up.
    dirty = 1;
  } else if (id == kTimerCommand) {
    KillTimer(h, kTimerCommand);
  }
  return ZWindow::OnTimer(h, id);
}

// Reports the background as erased: DrawPicture fills the whole client area anyway, and erasing it
// first would flicker.
LRESULT DesktopPager::OnEraseBkgnd(HWND, HDC) { return 1; }

// ------------------------------------------------------------ keys

LRESULT DesktopPager::OnKey(HWND h, UINT key, int down, int repeat, UINT keyFlags) {
  // Only presses without Shift or Ctrl are handled; a negative key state means the key is held
  // down.
  if (!down || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0)
    return ZWindow::OnKey(h, key, down, repeat, keyFlags);
  int c = currentColumn, r = currentRow;
  switch (key) {
    case VK_UP: if (r > 1) --r; break;
    case VK_DOWN: if (r < rows) ++r; break;
    case VK_LEFT: if (c > 1) --c; break;
    case VK_RIGHT: if (c < cols) ++c; break;
    // The arrows stop at the edges, but Tab goes row by row and wraps round: in a grid of 4 by 2,
    // (4,1) leads to (1,2) and (4,2) back to (1,1).
    case VK_TAB:
      if (c < cols) {
        ++c;
      } else if (r < rows) {
        c = 1;
        ++r;
      } else {
        c = r = 1;
      }
      break;
    default: return ZWindow::OnKey(h, key, down, repeat, keyFlags);
  }
  if (c != currentColumn || r != currentRow) SwitchDesktop(this, c, r);
  return 0;
}

// ------------------------------------------------------------ mouse

LRESULT DesktopPager::OnLButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  if (dbl) return OnDoubleClick(h, POINT{x, y});
  UpdateScale();
  dragOffset = grabOffset = POINT{0, 0};
  firstMove = 1;
  outlineShown_ = 0;
  HWND window = WindowAtPagerPoint(POINT{x, y});
  // An icon's title window is not dragged on its own; a press there counts as one on empty ground.
  if (window && IsIconTitleWindow(window)) window = nullptr;
  if (!window) {
    // The pager's own handle means that the pager itself is being moved, another handle means a
    // miniature, and null means no drag.
    draggedWindow = h;
  } else {
    draggedWindow = window;
    PostMessageA(h, WM_PAINT, 0, 0);
  }
  if (!App.isWindows4) SetCapture(h);
  (void)keys;
  return 0;
}

void DesktopPager::InvertOutlines(POINT offset) {
  // Inverts two outlines, one in the pager and one at full size on the screen. With a scale of 16,
  // a 10-pixel shift in the pager is 160 on the screen. Erasing needs the same offset and an
  // unmoved window.
  RECT r;
  if (!GetWindowRect(draggedWindow, &r)) return;
  RECT mini = ScreenToPagerRect(r);
  OffsetRect(&mini, offset.x, offset.y);
  InvertOutline(hwnd, mini);
  OffsetRect(&r, static_cast<int>(static_cast<float>(offset.x) * scaleX),
             static_cast<int>(static_cast<float>(offset.y) * scaleY));
  InvertOutline(nullptr, r);
}

void DesktopPager::EndDragOutlines() {
  // Uses the offset the outlines were drawn with, as dragOffset may have changed since. If the
  // window is gone, only the flag is cleared.
  if (outlineShown_ && draggedWindow && IsWindow(draggedWindow)) InvertOutlines(outlineOffset_);
  outlineShown_ = 0;
}

LRESULT DesktopPager::OnMouseMove(HWND h, int x, int y, UINT keys) {
  if (!draggedWindow) return ZWindow::OnMouseMove(h, x, y, keys);
  // A drag whose button went up elsewhere is over.
  if (!(keys & MK_LBUTTON)) {
    // Must come before draggedWindow is cleared, because the outlines are worked out from that
    // window.
    EndDragOutlines();
    draggedWindow = nullptr;
    dragOffset = POINT{0, 0};
    if (GetCapture() == h) ReleaseCapture();
    return 0;
  }
  if (draggedWindow == h) {
    if (firstMove) {
      // In this kind of drag the offset is the pointer's distance from the window's outer corner,
      // hence the frame and caption. With x at 20 and a frame of 4 it is 24, so a cursor at 324
      // puts the left edge at 300.
      dragOffset = POINT{x + GetSystemMetrics(SM_CXFRAME),
                         y + GetSystemMetrics(SM_CYFRAME) + (withCaption ? GetSystemMetrics(SM_CYCAPTION) : 0)};
      SetCapture(h);
      firstMove = 0;
    }
    POINT cursor;
    // Screen coordinates are needed here, because the client area moves along with the drag.
    GetCursorPos(&cursor);
    SetWindowPos(h, nullptr, cursor.x - dragOffset.x, cursor.y - dragOffset.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  RECT client;
  GetClientRect(h, &client);
  // Outside the client area nothing is updated, so the outline and the offset keep their last
  // values.
  if (!PtInRect(&client, POINT{x, y}) || !IsWindow(draggedWindow)) return 0;
  RECT r;
  GetWindowRect(draggedWindow, &r);
  const RECT mini = ScreenToPagerRect(r);
  if (firstMove) {
    // The first move only records where in the miniature the pointer holds it, so the outline does
    // not jump to the pointer.
    grabOffset = POINT{x - mini.left, y - mini.top};
    firstMove = 0;
    return 0;
  }
  EndDragOutlines();
  // The offset counts from the miniature's real place. Held 5 pixels in, with its left edge at 40
  // and the pointer at 65, it has moved by 20.
  dragOffset = POINT{x - grabOffset.x - mini.left, y - grabOffset.y - mini.top};
  InvertOutlines(dragOffset);
  outlineOffset_ = dragOffset;
  outlineShown_ = 1;
  return 0;
}

void DesktopPager::DropWindow(HWND window) {
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  POINT to = {r.left + static_cast<int>(static_cast<float>(dragOffset.x) * scaleX),
              r.top + static_cast<int>(static_cast<float>(dragOffset.y) * scaleY)};
  if (IsZoomed(window)) {
    // By whole desktops, to the one under the dropped miniature's centre.
    const POINT from = DesktopOfWindow(window);
    RECT mini = ScreenToPagerRect(r);
    OffsetRect(&mini, dragOffset.x, dragOffset.y);
    const POINT target = PagerPointToDesktop(CentreOf(mini));
    // A maximized window has to keep filling a screen: going from column 1 to 3 at a screen width
    // of 1024 shifts it by 2048.
    to = POINT{r.left + (target.x - from.x) * GetSystemMetrics(SM_CXSCREEN),
               r.top + (target.y - from.y) * GetSystemMetrics(SM_CYSCREEN)};
  }
  const int dx = to.x - r.left, dy = to.y - r.top;
  MoveWindowWithIconTitle(window, to, TRUE);
  // A sticky window belongs on every desktop, so after the drop it is brought back to the current
  // one.
  if (IsSticky(window)) MoveWindowToDesktop(window, currentColumn, currentRow);
  // A plain click leaves both shifts at 0, so the thread's other windows stay where they are.
  if (IsIconic(window) || IsShellThreadWindow(window) || (dx == 0 && dy == 0)) return;
  // The other top-level windows of its thread follow.
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  ListNode* list = WindowList::BuildReversed();
  for (ListNode* n = list; n; n = n->next) {
    HWND other = static_cast<WindowListNode*>(n)->window;
    RECT o;
    if (!other || other == window || GetWindowThreadProcessId(other, nullptr) != thread || !GetWindowRect(other, &o))
      continue;
    MoveWindowWithIconTitle(other, POINT{o.left + dx, o.top + dy}, TRUE);
  }
  ListNode::FreeChain(list);
}

LRESULT DesktopPager::OnLButtonUp(HWND h, int, int, UINT) {
  HWND window = draggedWindow;
  // The window may have been destroyed during the drag; then there is nothing to drop, but the
  // drag state is still reset.
  if (window && window != h && !IsWindow(window)) window = nullptr;
  if (window && window != h) {
    // The outlines go first, since their position is computed from the window, which DropWindow
    // then moves. DropWindow in turn reads dragOffset, which is cleared only afterwards.
    EndDragOutlines();
    DropWindow(window);
  }
  outlineShown_ = 0;
  draggedWindow = nullptr;
  dragOffset = POINT{0, 0};
  if (GetCapture() == h) ReleaseCapture();
  InvalidateRect(h, nullptr, FALSE);
  return 0;
}

LRESULT DesktopPager::OnDoubleClick(HWND h, POINT at) {
  UpdateScale();
  if (HWND window = WindowAtPagerPoint(at)) {
    // Holds back painting until the switch has settled; the timer below ends it.
    busy = 1;
    if (Config.SwitchToActiveWindow) {
      BringWindowToFront(window);
      if (App.isWindows4) PumpMessages(&App, 400);
      // The pump may have run a close, so no member may be touched before this check.
      if (!WindowObjectLives(h, this)) return 0;
    }
    const POINT d = PagerPointToDesktop(at);
    SwitchDesktop(this, d.x, d.y);
    SetTimer(h, kTimerBusy, 500, nullptr);
    return 0;
  }
  POINT screen = at;
  ClientToScreen(h, &screen);
  // A double click on empty ground toggles the caption, but only if the hit test places the point
  // in the client area.
  const LRESULT hit = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (hit != HTCLIENT) return hit;
  SetCaption(!withCaption);
  return 0;
}

LRESULT DesktopPager::OnRButtonDown(HWND h, int, int x, int y, UINT) {
  UpdateScale();
  const POINT at = {x, y};
  if (HWND window = WindowAtPagerPoint(at)) {
    auto* menu = new (std::nothrow) StandardSystemMenu(window, 0);
    if (!menu) return 0;
    char title[80] = "";
    GetWindowTextA(window, title, sizeof title);
    menu->Label = title;
    char cmd[64];
    menu->Cmd = LoadProgramText(IDS_MNU_VDCONTSYSMENU, cmd, sizeof cmd);
    if (menu->SubItemFlags) menu->SubItemFlags->bWithoutHead = 0;
    PopupMenuModel* popup = CreatePopupMenuModel(HookManager, menu, &GlobalDrawStyle);
    // Gives up this function's reference whether or not the popup could be made, so the early
    // return below leaks nothing.
    menu->Release();
    if (!popup) return 0;
    const UINT track = (App.isWindows4 || Config.RightTrackRButtonMenus) ? TPM_RIGHTBUTTON : 0;
    TrackPopupAtCursor(popup, track);
    return 0;
  }
  // On empty ground a right click switches to the desktop under the pointer, with painting held
  // back for a second.
  busy = 1;
  if (App.isWindows4) PumpMessages(&App, 400);
  if (!WindowObjectLives(h, this)) return 0;
  const POINT d = PagerPointToDesktop(at);
  SwitchDesktop(this, d.x, d.y);
  SetTimer(h, kTimerBusy, 1000, nullptr);
  return 0;
}
