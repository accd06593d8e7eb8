// ZWindowProc and the dispatcher: finds the object of a window, offers the
// message to its frame, and turns the message into one typed operation.
#include <windowsx.h>
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "app/window/WindowFrame.h"
#include "app/HandlerSlots.h"

namespace {

// Messages of the system's file drag, by number.
constexpr UINT kQueryDropObject = 0x22B;
constexpr UINT kDragSelect = 0x22E;
constexpr UINT kSysTimer = 0x118;

// The cast to short keeps the sign of a 16-bit half. A low word of 0xFFFE becomes -2, where LOWORD
// alone would give 65534.
inline int SignedLow(LPARAM v) { return static_cast<short>(LOWORD(v)); }
inline int SignedHigh(LPARAM v) { return static_cast<short>(HIWORD(v)); }

// Returns 0 when the window has no model or no drop handler is installed. Otherwise the slot's
// answer goes back to the sender of the query unchanged.
LRESULT OnDropQuery(ZWindow* w) {
  ItemListModel* model = w->GetIconSource();
  if (!model || !FrameworkSlots.dropQuery) return 0;
  return FrameworkSlots.dropQuery(model);
}

// Offers the dropped files to the model's handler first and forwards the message to the default
// procedure only when that handler returns nonzero. The slot is tested because it may be empty.
LRESULT OnDropFiles(ZWindow* w, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  ItemListModel* model = w->GetIconSource();
  if (!model || !FrameworkSlots.dropFiles) return 0;
  POINT p;
  GetCursorPos(&p);
  // The drop handler wants to know whether the drop landed in the client area. The default
  // procedure's hit test answers that, and it takes screen coordinates, which is what GetCursorPos
  // returns.
  const bool inClient = w->DefaultProc(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTCLIENT;
  if (!FrameworkSlots.dropFiles(model, reinterpret_cast<HDROP>(wParam), inClient)) return 0;
  return w->DefaultProc(hwnd, WM_DROPFILES, wParam, lParam);
}

// Unpacks WM_MENUSELECT so that OnMenuSelect gets either a command id in item or a submenu handle,
// not both.
LRESULT OnMenuSelectMessage(ZWindow* w, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const UINT flagWord = HIWORD(wParam);
  HMENU menu = reinterpret_cast<HMENU>(lParam);
  // Flags of 0xFFFF with a null menu are the system's notice that a menu has closed. There is no
  // item to report, so the object is not told.
  if (flagWord == 0xFFFF && !menu) return DefWindowProcA(hwnd, WM_MENUSELECT, wParam, lParam);
  UINT item = LOWORD(wParam);
  HMENU submenu = nullptr;
  // For an entry that opens a submenu the low word is a position, not a command id. It is resolved
  // to a handle here, and item is zeroed so that the position cannot be mistaken for an id.
  if (flagWord & MF_POPUP) {
    submenu = GetSubMenu(menu, static_cast<int>(item));
    item = 0;
  }
  // The flags are a 16-bit word, so the special value 0xFFFF would widen to 65535. It is turned
  // into -1 by hand, and other values pass unchanged.
  const int flagValue = flagWord == 0xFFFF ? -1 : static_cast<int>(flagWord);
  w->OnMenuSelect(hwnd, menu, item, submenu, flagValue);
  return 0;
}

// Turns one raw message into one call on the object. Cases whose operation yields no result return
// 0, and the others return the operation's own answer in the form the system expects. ZWindowProc
// calls this only for an object that still has its hwnd, after the frame has let the message
// through.
LRESULT Dispatch(ZWindow* w, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Only the low 16 bits of the handler's answer count, so a result such as 0x10000 would read
    // as a refusal. WM_QUERYOPEN is treated the same way.
    case WM_QUERYENDSESSION: return LOWORD(w->OnQueryEndSession(hwnd));
    case WM_ENDSESSION: return 1;
    case WM_QUIT: w->OnQuit(hwnd, static_cast<int>(wParam)); return 0;
    // The operation reports success as nonzero, while WM_CREATE wants 0 to go on and -1 to abandon
    // the creation. WM_NCCREATE uses nonzero for success itself, so its result needs no
    // translation.
    case WM_CREATE: return w->OnCreate(hwnd, reinterpret_cast<CREATESTRUCTA*>(lParam)) ? 0 : -1;
    case WM_NCCREATE: return w->OnNcCreate(hwnd, reinterpret_cast<CREATESTRUCTA*>(lParam));
    case WM_DESTROY: w->OnDestroy(hwnd); return 0;
    case WM_SHOWWINDOW: w->OnShowWindow(hwnd, static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case WM_WINDOWPOSCHANGING: return w->OnWindowPosChanging(hwnd, reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_WINDOWPOSCHANGED: w->OnWindowPosChanged(hwnd, reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_MOVE: w->OnMove(hwnd, SignedLow(lParam), SignedHigh(lParam)); return 0;
    case WM_SIZE: w->OnSize(hwnd, static_cast<int>(wParam), SignedLow(lParam), SignedHigh(lParam)); return 0;
    case WM_CLOSE: w->OnClose(hwnd); return 0;
    case WM_QUERYOPEN: return LOWORD(w->OnQueryOpen(hwnd));
    case WM_GETMINMAXINFO: w->OnGetMinMaxInfo(hwnd, reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_PAINT: w->OnPaint(hwnd); return 0;
    case WM_ERASEBKGND: return w->OnEraseBkgnd(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_ICONERASEBKGND: return w->OnIconEraseBkgnd(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT: w->OnNcPaint(hwnd, reinterpret_cast<HRGN>(wParam)); return 0;
    case WM_NCHITTEST: return w->OnNcHitTest(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // The operation always gets 0 for wParam and a plain RECT. That also fits the wParam TRUE
    // form, because NCCALCSIZE_PARAMS begins with the proposed window rectangle.
    case WM_NCCALCSIZE: return w->OnNcCalcSize(hwnd, 0, reinterpret_cast<RECT*>(lParam));
    case WM_QUERYDRAGICON: return w->OnQueryDragIcon(hwnd);
    case WM_ACTIVATE:
      w->OnActivate(hwnd, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_NCACTIVATE: return w->OnNcActivate(hwnd, static_cast<int>(wParam), 0, 0);
    case WM_SETFOCUS: w->OnSetFocus(hwnd, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_KILLFOCUS: w->OnKillFocus(hwnd, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Both key messages share one operation, with the third argument telling down from up. The
      // low word of lParam is the repeat count, and the high word holds the scan code and the key
      // flags.
      w->OnKey(hwnd, static_cast<UINT>(wParam), msg == WM_KEYDOWN, SignedLow(lParam), HIWORD(lParam));
      return 0;
    case WM_MOUSEMOVE:
      // GET_X_LPARAM and GET_Y_LPARAM keep the sign. Coordinates go negative while the mouse is
      // captured, or on a monitor left of or above the primary one.
      w->OnMouseMove(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      w->OnLButtonDown(hwnd, msg == WM_LBUTTONDBLCLK, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                       static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONUP:
      w->OnLButtonUp(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), static_cast<UINT>(wParam));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      w->OnRButtonDown(hwnd, msg == WM_RBUTTONDBLCLK, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                       static_cast<UINT>(wParam));
      return 0;
    case WM_RBUTTONUP:
      w->OnRButtonUp(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), static_cast<UINT>(wParam));
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      w->OnMButtonDown(hwnd, msg == WM_MBUTTONDBLCLK, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                       static_cast<UINT>(wParam));
      return 0;
    case WM_MBUTTONUP:
      w->OnMButtonUp(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), static_cast<UINT>(wParam));
      return 0;
    case WM_NCMOUSEMOVE:
      w->OnNcMouseMove(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), static_cast<UINT>(wParam));
      return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      w->OnNcLButtonDown(hwnd, msg == WM_NCLBUTTONDBLCLK, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                         static_cast<UINT>(wParam));
      return 0;
    case WM_NCLBUTTONUP:
      w->OnNcLButtonUp(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), static_cast<UINT>(wParam));
      return 0;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
      w->OnNcRButtonDown(hwnd, msg == WM_NCRBUTTONDBLCLK, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                         static_cast<UINT>(wParam));
      return 0;
    case WM_NCRBUTTONUP:
      w->OnNcRButtonUp(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), static_cast<UINT>(wParam));
      return 0;
    case WM_MOUSEACTIVATE:
      return w->OnMouseActivate(hwnd, reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
    case WM_GETTEXT: return w->OnGetText(hwnd, static_cast<int>(wParam), reinterpret_cast<char*>(lParam));
    case WM_TIMER: w->OnTimer(hwnd, wParam); return 0;
    case kSysTimer: w->OnSysTimer(hwnd, wParam); return 0;
    case WM_INITMENU: w->OnInitMenu(hwnd, reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_INITMENUPOPUP:
      w->OnInitMenuPopup(hwnd, reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_MENUSELECT: return OnMenuSelectMessage(w, hwnd, wParam, lParam);
    case WM_MENUCHAR:
      return w->OnMenuChar(hwnd, static_cast<char>(LOWORD(wParam)), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
    case WM_COMMAND:
      w->OnCommand(hwnd, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_SYSCOMMAND:
      w->OnSysCommand(hwnd, static_cast<UINT>(wParam), SignedLow(lParam), SignedHigh(lParam));
      return 0;
    case WM_ENTERIDLE: w->OnEnterIdle(hwnd, static_cast<UINT>(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_SETFONT: w->OnSetFont(hwnd, reinterpret_cast<HFONT>(wParam), static_cast<int>(lParam)); return 0;
    case WM_GETFONT: return w->OnGetFont(hwnd);
    case WM_DRAWITEM: w->OnDrawItem(hwnd, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return 0;
    case WM_MEASUREITEM: w->OnMeasureItem(hwnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return 0;
    case WM_DELETEITEM: w->OnDeleteItem(hwnd, reinterpret_cast<DELETEITEMSTRUCT*>(lParam)); return 0;
    case WM_COMPAREITEM: return w->OnCompareItem(hwnd, reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
    case WM_INITDIALOG: return w->OnInitDialog(hwnd, reinterpret_cast<HWND>(wParam), lParam);
    // The character is narrowed to a signed char, so codes above 0x7F reach the handler as
    // negative numbers: 0xE9 arrives as -23. The dead-key and system character cases do the same.
    case WM_CHAR: w->OnChar(hwnd, static_cast<signed char>(wParam), SignedLow(lParam)); return 0;
    case WM_DEADCHAR: w->OnDeadChar(hwnd, static_cast<signed char>(wParam), SignedLow(lParam)); return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      w->OnSysKey(hwnd, static_cast<UINT>(wParam), msg == WM_SYSKEYDOWN, SignedLow(lParam), HIWORD(lParam));
      return 0;
    case WM_SYSCHAR: w->OnSysChar(hwnd, static_cast<signed char>(wParam), SignedLow(lParam)); return 0;
    case WM_SYSDEADCHAR: w->OnSysDeadChar(hwnd, static_cast<signed char>(wParam), SignedLow(lParam)); return 0;
    case WM_HSCROLL:
      // The control's handle comes from lParam and is null for the window's own scroll bar. The
      // thumb position is a signed 16-bit value, so positions beyond 32767 do not survive this
      // route.
      w->OnHScroll(hwnd, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_VSCROLL:
      w->OnVScroll(hwnd, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_SETCURSOR:
      return w->OnSetCursor(hwnd, reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // The seven colour messages have consecutive numbers, so the subtraction gives a control
      // kind from 0 to 6. WM_CTLCOLORSTATIC, 0x138, less WM_CTLCOLORMSGBOX, 0x132, gives 6.
      return w->OnCtlColor(hwnd, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                           static_cast<int>(msg - WM_CTLCOLORMSGBOX));
    case WM_HELP: w->DefaultProc(hwnd, WM_HELP, 0, lParam); return 0;
    case kDragSelect:
      // The slot hears only about a wParam of 0, but the default procedure gets the message in
      // either case.
      if (wParam == 0 && FrameworkSlots.dragEnded) FrameworkSlots.dragEnded();
      return w->DefaultProc(hwnd, msg, wParam, lParam);
    case kQueryDropObject: return OnDropQuery(w);
    case WM_DROPFILES: return OnDropFiles(w, hwnd, wParam, lParam);
  }
  // Reached only by messages without a case above. Both ranges include their ends, so 0x400 goes
  // to OnUserMessage and 0x3FF does not. Messages from WM_APP, 0x8000, up to 0xBFFF match neither
  // this test nor the next and end in DefaultProc.
  if ((msg >= WM_USER && msg <= 0x7FFF) || (msg >= 0x180 && msg <= 0x1B0))
    return w->OnUserMessage(hwnd, msg, wParam, lParam);
  // This is the range from which RegisterWindowMessage hands out numbers. They are known only at
  // run time, so they cannot be cases of the switch.
  if (msg >= 0xC000 && msg <= 0xFFFF) return w->OnRegisteredMessage(hwnd, msg, wParam, lParam);
  return w->DefaultProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// Entry point for the messages of every window using this procedure. It looks up the object,
// publishes it in CurrentWindowObject, lets the frame act first, and calls Dispatch if the frame
// passes the message on. Any handler may destroy the window, the object or the frame, so each is
// checked again after the frame has run.
extern "C" LRESULT CALLBACK ZWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Answered before the lookup, so this message leaves CurrentWindowObject as it was.
  if (msg == WM_ACTIVATEAPP) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ZWindow* w = WindowObjectOf(hwnd);
  CurrentWindowObject = w;

  // WM_NCDESTROY is the last message a window receives, so the tie between object and window must
  // end here. Each path in this block returns, and Dispatch does not see the message.
  if (msg == WM_NCDESTROY) {
    if (!w) return 0;
    if (w->frame) w->frame->HandleMessage(hwnd, msg, wParam, lParam);
    if (!(w->flags & ZWindow::FlagHandled) && w->previousProc)
      CallWindowProcA(w->previousProc, hwnd, msg, wParam, lParam);
    if (w->flags & ZWindow::FlagAutoDelete) {
      // No probe of the object's memory first: an object from the library's
      // allocator is writable here, and a probe (IsBadWritePtr) would only
      // hide the fault that had spoilt it.
      w->flags &= ~ZWindow::FlagAutoDelete;
      // The object owns itself when FlagAutoDelete is set. Otherwise somebody else holds it, and
      // it is only separated from the window.
      delete w;
    } else {
      w->Detach();
    }
    // Messages nested in the teardown may have made another object current, so the pointer is
    // cleared only if it still names this one.
    if (CurrentWindowObject == w) CurrentWindowObject = nullptr;
    return 0;
  }

  if (!w) return 0;
  // The flag belongs to a single message. Left over from the previous one, it would be taken as
  // the answer for this one.
  w->flags &= ~ZWindow::FlagHandled;

  WindowFrame* framed = w->frame;
  // A frame that does not take the message is treated as absent, so the message goes straight to
  // Dispatch without the second lookup below.
  if (WindowFrame* frame = framed && framed->TakesMessage(msg) ? framed : nullptr) {
    // These are the defaults the frame's handler starts from: pass the message on, and do not skip
    // the default handling. The handler changes them to say otherwise.
    frame->passOn = 1;
    frame->skipDefault = 0;
    FrameWatch alive(frame);
    LRESULT r = frame->HandleMessage(hwnd, msg, wParam, lParam);
    // Once the frame or the window is gone, neither frame nor w may be dereferenced, so this test
    // has to come before any use of them.
    if (alive.Gone() || !IsWindow(hwnd)) return r;
    // The frame's handler may have let other windows run: look the object
    // up again by the handle rather than trusting the shared pointer.
    w = WindowObjectOf(hwnd);
    CurrentWindowObject = w;
    // Dispatch goes on only if the same object still has the same frame and the frame left passOn
    // set. Otherwise the frame's result is final, as for a hit test it has answered.
    if (!w || w->frame != frame || !frame->passOn) return r;
    if (frame->skipDefault)
      w->flags |= ZWindow::FlagHandled;
    else
      w->flags &= ~ZWindow::FlagHandled;
  }

  // An object without a handle is no longer attached to a window, so its operations are not
  // called.
  if (!w->hwnd) return 0;
  return Dispatch(w, hwnd, msg, wParam, lParam);
}
