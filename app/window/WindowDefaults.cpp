// The default operations of ZWindow: each rebuilds its message and hands it
// to DefaultProc, except those with behaviour of their own (minimised icon,
// background brush, F1/Ctrl+F4/Alt+F4, timer 1, the current popup's menu
// messages, the pager's minimise).
#include "app/window/Window.h"
#include "app/Application.h"
#include "app/HandlerSlots.h"
#include "base/Messages.h"
#include "base/MsgBox.h"
#include "app/Texts.h"
#include "app/window/WindowFrame.h"
#include "app/window/WindowSupport.h"
#include "items/GItem.h"
#include "menuview/PopupMenu.h"
#include "resources/LanguageStrings.h"
#include "winmgr/Pager.h"

// Gives window messages their fallback behaviour. A typical handler packs its typed arguments back
// into wParam and lParam, and DefaultProc passes them to the replaced procedure, or to
// DefWindowProcA if there is none. Menu messages are offered first to CurrentPopup, with
// InPopupCallback set around most of those calls, while FrameworkSlots holds optional hooks that
// are tested before use. Items and commands that no popup takes go on to DefDrawItem,
// DefMeasureItem and DefCommand, which a derived class can override without losing the popup
// routing.
LRESULT ZWindow::DefaultProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The flag is only read here, neither set nor cleared. The sender then gets 0, so a handler that
  // needs another answer must return it itself.
  if (flags & FlagHandled) return 0;
  WNDPROC proc = previousProc ? previousProc : DefWindowProcA;
  // CallWindowProcA is required because the value read from GWLP_WNDPROC can be a special handle
  // instead of a callable address, when an ANSI and a Unicode procedure meet.
  return CallWindowProcA(proc, h, msg, wParam, lParam);
}

LRESULT ZWindow::OnNcDestroy(HWND h) { return DefaultProc(h, WM_NCDESTROY, 0, 0); }
LRESULT ZWindow::OnQueryEndSession(HWND h) { return DefaultProc(h, WM_QUERYENDSESSION, 0, 0); }

LRESULT ZWindow::OnEndSession(HWND h, int exitFlag) {
  // Runs before the default processing, since Windows may end the process at any time once this
  // message has been answered.
  if (FrameworkSlots.shutdown) FrameworkSlots.shutdown(&App);
  return DefaultProc(h, WM_ENDSESSION, static_cast<WPARAM>(exitFlag), 0);
}

LRESULT ZWindow::OnQuit(HWND h, int exitCode) { return DefaultProc(h, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }
LRESULT ZWindow::SpareA() { return 0; }

// Does not reach the replaced procedure. The answer 1 lets creation go on; only -1 would make
// Windows destroy the window.
LRESULT ZWindow::OnCreate(HWND, CREATESTRUCTA* cs) {
  if (cs) instance = cs->hInstance;
  return 1;
}

LRESULT ZWindow::OnNcCreate(HWND h, CREATESTRUCTA* cs) {
  return DefaultProc(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(cs));
}
LRESULT ZWindow::OnDestroy(HWND h) { return DefaultProc(h, WM_DESTROY, 0, 0); }
LRESULT ZWindow::OnShowWindow(HWND h, int show, int status) {
  return DefaultProc(h, WM_SHOWWINDOW, static_cast<WPARAM>(show), status);
}
LRESULT ZWindow::OnWindowPosChanging(HWND h, WINDOWPOS* pos) {
  return DefaultProc(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(pos));
}
LRESULT ZWindow::OnWindowPosChanged(HWND h, WINDOWPOS* pos) {
  return DefaultProc(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(pos));
}
// MAKELPARAM keeps the low 16 bits of each value, so (-5, 20) becomes 0x0014FFFB; the receiver
// must read each half as signed to get -5 back.
LRESULT ZWindow::OnMove(HWND h, int x, int y) { return DefaultProc(h, WM_MOVE, 0, MAKELPARAM(x, y)); }
LRESULT ZWindow::OnSize(HWND h, int type, int width, int height) {
  return DefaultProc(h, WM_SIZE, static_cast<WPARAM>(type), MAKELPARAM(width, height));
}
LRESULT ZWindow::OnClose(HWND h) { return DefaultProc(h, WM_CLOSE, 0, 0); }
LRESULT ZWindow::OnQueryOpen(HWND h) { return DefaultProc(h, WM_QUERYOPEN, 0, 0); }
LRESULT ZWindow::OnGetMinMaxInfo(HWND h, MINMAXINFO* info) {
  return DefaultProc(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(info));
}

// A minimised window draws its own icon. The icon is fetched from the icon source on the first
// such paint and kept for later ones; with neither an icon nor a source, painting is left to the
// default.
LRESULT ZWindow::OnPaint(HWND h) {
  if (IsIconic(h)) {
    if (!icon) {
      ItemListModel* model = GetIconSource();
      if (model && model->Root) icon = model->Root->GetDragIcon(0);
    }
    if (icon) {
      HDC dc = GetWindowDC(h);
      // Goes out as a message, not a direct call, so that the window's own handling of the icon
      // background applies before the icon is drawn over it.
      SendMessageA(h, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      DrawIcon(dc, 0, 0, icon);
      ReleaseDC(h, dc);
      // GetWindowDC, unlike BeginPaint, does not validate the window. Without this call Windows
      // would keep sending WM_PAINT.
      ValidateRect(h, nullptr);
      return 0;
    }
  }
  return DefaultProc(h, WM_PAINT, 0, 0);
}

LRESULT ZWindow::OnEraseBkgnd(HWND h, HDC dc) {
  // While minimised, nothing is erased here, because OnPaint asks for the background itself just
  // before it draws the icon.
  if (IsIconic(h)) return 0;
  if (backgroundBrush) {
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, backgroundBrush);
    // Nonzero tells Windows that the background is done; 0 would leave it marked for erasing.
    return 1;
  }
  return DefaultProc(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
}

LRESULT ZWindow::OnIconEraseBkgnd(HWND h, HDC dc) {
  return DefaultProc(h, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
}
LRESULT ZWindow::OnNcPaint(HWND h, HRGN region) {
  return DefaultProc(h, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
}
LRESULT ZWindow::OnNcHitTest(HWND h, int x, int y) { return DefaultProc(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)); }
LRESULT ZWindow::OnNcCalcSize(HWND h, int, RECT* rect) {
  // With wParam 0 the receiver reads lParam as a plain RECT, not as NCCALCSIZE_PARAMS.
  return DefaultProc(h, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(rect));
}
LRESULT ZWindow::OnQueryDragIcon(HWND h) {
  if (icon) return reinterpret_cast<LRESULT>(icon);
  return DefaultProc(h, WM_QUERYDRAGICON, 0, 0);
}
LRESULT ZWindow::OnActivate(HWND h, int state, HWND other, int minimized) {
  return DefaultProc(h, WM_ACTIVATE, MAKEWPARAM(state, minimized), reinterpret_cast<LPARAM>(other));
}
LRESULT ZWindow::OnActivateApp(HWND h, int active, DWORD thread) {
  return DefaultProc(h, WM_ACTIVATEAPP, static_cast<WPARAM>(active), static_cast<LPARAM>(thread));
}
LRESULT ZWindow::OnNcActivate(HWND h, int active, int, int) {
  // An lParam of 0 lets DefWindowProcA redraw the title bar for the new state; -1 would suppress
  // that.
  return DefaultProc(h, WM_NCACTIVATE, static_cast<WPARAM>(active), 0);
}
LRESULT ZWindow::OnSetFocus(HWND h, HWND losing) {
  return DefaultProc(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
}
LRESULT ZWindow::OnKillFocus(HWND h, HWND gaining) {
  return DefaultProc(h, WM_KILLFOCUS, reinterpret_cast<WPARAM>(gaining), 0);
}

// F1 shows the help for helpContext and still gets default processing. A pressed F4 stops here
// with or without Ctrl, but its release goes on as WM_KEYUP.
LRESULT ZWindow::OnKey(HWND h, UINT key, int down, int repeat, UINT keyFlags) {
  if (down) {
    if (key == VK_F1) WindowLibShowHelp(h, helpContext);
    if (key == VK_F4) {
      // The high bit of GetKeyState means the key is down. The close is posted, so this handler
      // has returned before the window can go away.
      if (GetKeyState(VK_CONTROL) & 0x8000) PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    }
  }
  // Rebuilds the key data: the repeat count in the low word, the scan code and state bits in the
  // high word.
  return DefaultProc(h, down ? WM_KEYDOWN : WM_KEYUP, key, MAKELPARAM(repeat, keyFlags));
}

LRESULT ZWindow::OnMouseMove(HWND h, int x, int y, UINT keys) {
  return DefaultProc(h, WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
}
// Serves client and non-client buttons alike: keys goes into wParam unchanged, so the non-client
// callers pass their hit-test code there. WM_RBUTTONDOWN, 0x204, with dbl set gives 0x206, which
// is WM_RBUTTONDBLCLK.
LRESULT ZWindow::DefaultMouseButton(HWND h, UINT downMessage, int dbl, int x, int y, UINT keys) {
  // The double-click message of each button follows its down message by 2.
  return DefaultProc(h, dbl ? downMessage + 2 : downMessage, keys, MAKELPARAM(x, y));
}
LRESULT ZWindow::OnLButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  return DefaultMouseButton(h, WM_LBUTTONDOWN, dbl, x, y, keys);
}
LRESULT ZWindow::OnLButtonUp(HWND h, int x, int y, UINT keys) {
  return DefaultProc(h, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}
LRESULT ZWindow::OnRButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  return DefaultMouseButton(h, WM_RBUTTONDOWN, dbl, x, y, keys);
}
LRESULT ZWindow::OnRButtonUp(HWND h, int x, int y, UINT keys) {
  return DefaultProc(h, WM_RBUTTONUP, keys, MAKELPARAM(x, y));
}
LRESULT ZWindow::OnMButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  return DefaultMouseButton(h, WM_MBUTTONDOWN, dbl, x, y, keys);
}
LRESULT ZWindow::OnMButtonUp(HWND h, int x, int y, UINT keys) {
  return DefaultProc(h, WM_MBUTTONUP, keys, MAKELPARAM(x, y));
}
LRESULT ZWindow::OnNcMouseMove(HWND h, int x, int y, UINT hit) {
  return DefaultProc(h, WM_NCMOUSEMOVE, hit, MAKELPARAM(x, y));
}
LRESULT ZWindow::OnNcLButtonDown(HWND h, int dbl, int x, int y, UINT hit) {
  return DefaultMouseButton(h, WM_NCLBUTTONDOWN, dbl, x, y, hit);
}
LRESULT ZWindow::OnNcLButtonUp(HWND h, int x, int y, UINT hit) {
  return DefaultProc(h, WM_NCLBUTTONUP, hit, MAKELPARAM(x, y));
}
LRESULT ZWindow::OnNcRButtonDown(HWND h, int dbl, int x, int y, UINT hit) {
  return DefaultMouseButton(h, WM_NCRBUTTONDOWN, dbl, x, y, hit);
}
LRESULT ZWindow::OnNcRButtonUp(HWND h, int x, int y, UINT hit) {
  return DefaultProc(h, WM_NCRBUTTONUP, hit, MAKELPARAM(x, y));
}
LRESULT ZWindow::OnMouseActivate(HWND h, HWND top, UINT hit, UINT mouseMessage) {
  return DefaultProc(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, mouseMessage));
}
LRESULT ZWindow::OnGetText(HWND h, int size, char* buffer) {
  return DefaultProc(h, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer));
}

// Timer id 1 is reserved for dropping the current popup, and it fires once because it is killed
// first. A derived class that wants a repeating timer must use another id or handle this one
// itself.
LRESULT ZWindow::OnTimer(HWND h, UINT_PTR timerId) {
  if (timerId == 1) {
    KillTimer(h, 1);
    if (FrameworkSlots.dropCurrentPopup) FrameworkSlots.dropCurrentPopup();
    if (frame) frame->systemMenuOpen = 0;
    return 0;
  }
  return DefaultProc(h, WM_TIMER, timerId, 0);
}

LRESULT ZWindow::OnSysTimer(HWND h, UINT_PTR timerId) { return DefaultProc(h, 0x118, timerId, 0); }
LRESULT ZWindow::OnInitMenu(HWND h, HMENU menu) {
  return DefaultProc(h, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
}

LRESULT ZWindow::OnInitMenuPopup(HWND h, HMENU menu, int index, int systemMenu) {
  // The window menu belongs to Windows, not to the popup, so it is skipped. Windows sends this
  // message before it displays the submenu, so items added by ExpandSubmenu still appear.
  if (!systemMenu && CurrentPopup) {
    InPopupCallback = 1;
    CurrentPopup->ExpandSubmenu(menu);
    InPopupCallback = 0;
  }
  return DefaultProc(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, systemMenu));
}

LRESULT ZWindow::OnMenuSelect(HWND h, HMENU menu, UINT itemId, HMENU submenu, int menuFlags) {
  // Only the low word counts: flags that arrive as -1 become 0xFFFF, which together with a null
  // menu is how Windows reports that the menu has closed. That case bypasses the popup hook.
  const UINT flagWord = static_cast<UINT>(menuFlags) & 0xFFFF;
  if (!menu && flagWord == 0xFFFF) return DefaultProc(h, WM_MENUSELECT, MAKEWPARAM(itemId, 0xFFFF), 0);
  if (!(flagWord & MF_SYSMENU) && CurrentPopup && FrameworkSlots.popupMenuSelect) {
    InPopupCallback = 1;
    FrameworkSlots.popupMenuSelect(h, menu, itemId, submenu, menuFlags);
    InPopupCallback = 0;
  }
  // A null menu handle is replaced by the submenu's, so the default still gets a menu to refer to.
  return DefaultProc(h, WM_MENUSELECT, MAKEWPARAM(itemId, flagWord),
                     reinterpret_cast<LPARAM>(menu ? menu : submenu));
}

// CharUpperA treats a value whose upper part is zero as a single character and returns it the same
// way. The cast to unsigned char ensures this: 0xE9 held in a negative int would otherwise be
// taken for a string pointer.
static int UpperChar(int c) {
  return static_cast<int>(reinterpret_cast<UINT_PTR>(
      CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(c))))));
}

// A character that the list windows' key handling has left in PendingMnemonic is swallowed here
// once, ignoring case. With 'o' pending, an incoming 'O' answers 0; a second 'O' goes to the
// popup's hook.
LRESULT ZWindow::OnMenuChar(HWND h, int character, UINT menuFlags, HMENU menu) {
  if (CurrentPopup && FrameworkSlots.popupMenuChar) {
    const bool same = PendingMnemonic && UpperChar(PendingMnemonic) == UpperChar(character);
    // Cleared whether or not it matched, so a leftover character can affect only the next menu
    // character.
    PendingMnemonic = 0;
    if (same) return 0;
    return FrameworkSlots.popupMenuChar(character);
  }
  return DefaultProc(h, WM_MENUCHAR, MAKEWPARAM(static_cast<unsigned char>(character), menuFlags),
                     reinterpret_cast<LPARAM>(menu));
}

LRESULT ZWindow::OnCommand(HWND h, int commandId, HWND control, int code) {
  // A null control marks a menu or accelerator command. While a popup is current it opens its own
  // selection, and commandId is not used.
  if (CurrentPopup && !control) return CurrentPopup->OpenSelected(0);
  return DefCommand(h, commandId, control, code);
}

LRESULT ZWindow::OnSysCommand(HWND h, UINT command, int x, int y) {
  // Windows uses the low four bits of the command internally, so they are masked off before
  // comparing: 0xF022 still counts as SC_MINIMIZE, 0xF020. The pager's window is hidden instead of
  // becoming an icon.
  if (Pager && Pager->hwnd == h && (command & 0xFFF0) == SC_MINIMIZE) {
    ShowWindow(h, SW_HIDE);
    return 0;
  }
  return DefaultProc(h, WM_SYSCOMMAND, command, MAKELPARAM(x, y));
}

LRESULT ZWindow::OnEnterIdle(HWND h, UINT reason, HWND window) {
  return DefaultProc(h, WM_ENTERIDLE, reason, reinterpret_cast<LPARAM>(window));
}
LRESULT ZWindow::OnSetFont(HWND h, HFONT font, int redraw) {
  return DefaultProc(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}
LRESULT ZWindow::OnGetFont(HWND h) { return DefaultProc(h, WM_GETFONT, 0, 0); }

LRESULT ZWindow::OnDrawItem(HWND h, DRAWITEMSTRUCT* record) {
  // Only menu items go to the popup; owner-drawn controls such as buttons and list boxes take the
  // DefDrawItem path even while a popup is open.
  if (record && record->CtlType == ODT_MENU && CurrentPopup) {
    InPopupCallback = 1;
    CurrentPopup->DrawItem(h, record, record->itemData);
    InPopupCallback = 0;
    return 0;
  }
  return DefDrawItem(h, record);
}

LRESULT ZWindow::OnMeasureItem(HWND h, MEASUREITEMSTRUCT* record) {
  if (record && record->CtlType == ODT_MENU && CurrentPopup) {
    InPopupCallback = 1;
    // The result travels in the record: Windows reads itemWidth and itemHeight from it once the
    // message has been answered.
    CurrentPopup->MeasureItem(h, record, record->itemData);
    InPopupCallback = 0;
    return 0;
  }
  return DefMeasureItem(h, record);
}

LRESULT ZWindow::OnDeleteItem(HWND h, DELETEITEMSTRUCT* record) {
  // The control id in wParam is taken from the record; a null record gives 0.
  return DefaultProc(h, WM_DELETEITEM, record ? record->CtlID : 0, reinterpret_cast<LPARAM>(record));
}
LRESULT ZWindow::OnCompareItem(HWND h, COMPAREITEMSTRUCT* record) {
  return DefaultProc(h, WM_COMPAREITEM, record ? record->CtlID : 0, reinterpret_cast<LPARAM>(record));
}

LRESULT ZWindow::OnInitDialog(HWND h, HWND focus, LPARAM init) {
  // Answers 1 where DefaultProc would answer 0, because a nonzero result for WM_INITDIALOG asks
  // the dialog manager to set the initial focus.
  if (flags & FlagHandled) return 1;
  return DefDlgProcA(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), init);
}

LRESULT ZWindow::SpareB() { return 0; }
LRESULT ZWindow::SpareC() { return 0; }

LRESULT ZWindow::OnChar(HWND h, int character, int repeat) {
  // The cast keeps characters above 127 positive: 0xE9 passed as a negative int goes out as 0xE9,
  // not sign-extended.
  return DefaultProc(h, WM_CHAR, static_cast<unsigned char>(character), repeat);
}
LRESULT ZWindow::OnDeadChar(HWND h, int character, int repeat) {
  return DefaultProc(h, WM_DEADCHAR, static_cast<unsigned char>(character), repeat);
}

// Catches Alt+F4 before DefWindowProcA can turn it into SC_CLOSE, so the key offers to quit the
// whole program instead of closing this window. After No, nothing happens.
LRESULT ZWindow::OnSysKey(HWND h, UINT key, int down, int repeat, UINT keyFlags) {
  if (down && key == VK_F4) {
    char title[260];
    LoadLanguageText(IDL_TITLE, title, sizeof title);
    const char* text = LoadLanguageText(IDL_QUIT_QUERY);
    // The box runs its own message loop, during which this window may be destroyed, so nothing
    // after it uses the object. The quit request is posted to the message window; if there is
    // none, Yes has no effect.
    if (AppMessageBox(h, text, title, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES && App.hMessageWindow)
      PostMessageA(App.hMessageWindow, WM_QUITAPP, 0, 0);
    return 0;
  }
  return DefaultProc(h, down ? WM_SYSKEYDOWN : WM_SYSKEYUP, key, MAKELPARAM(repeat, keyFlags));
}

LRESULT ZWindow::OnSysChar(HWND h, int character, int repeat) {
  return DefaultProc(h, WM_SYSCHAR, static_cast<unsigned char>(character), repeat);
}
LRESULT ZWindow::OnSysDeadChar(HWND h, int character, int repeat) {
  return DefaultProc(h, WM_SYSDEADCHAR, static_cast<unsigned char>(character), repeat);
}
LRESULT ZWindow::OnHScroll(HWND h, HWND bar, int code, int position) {
  // The message has room for only 16 bits of position: 70000 would arrive as 4464. A receiver with
  // a longer range has to ask the scroll bar itself.
  return DefaultProc(h, WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(bar));
}
LRESULT ZWindow::OnVScroll(HWND h, HWND bar, int code, int position) {
  return DefaultProc(h, WM_VSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(bar));
}
LRESULT ZWindow::OnSetCursor(HWND h, HWND under, UINT hit, UINT mouseMessage) {
  return DefaultProc(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, mouseMessage));
}
LRESULT ZWindow::OnCtlColor(HWND h, HDC dc, HWND control, int kind) {
  // The seven colour messages are numbered in a row, so kind is an offset: 3 gives 0x132 + 3 =
  // 0x135, WM_CTLCOLORBTN. Values above 5 are treated as static controls.
  const UINT msg = WM_CTLCOLORMSGBOX + static_cast<UINT>(kind > 5 ? 6 : kind);
  return DefaultProc(h, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}
LRESULT ZWindow::OnUserMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(h, msg, wParam, lParam);
}
LRESULT ZWindow::OnRegisteredMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(h, msg, wParam, lParam);
}
LRESULT ZWindow::DefDrawItem(HWND h, DRAWITEMSTRUCT* record) {
  return DefaultProc(h, WM_DRAWITEM, record ? record->CtlID : 0, reinterpret_cast<LPARAM>(record));
}
LRESULT ZWindow::DefMeasureItem(HWND h, MEASUREITEMSTRUCT* record) {
  return DefaultProc(h, WM_MEASUREITEM, record ? record->CtlID : 0, reinterpret_cast<LPARAM>(record));
}
LRESULT ZWindow::DefCommand(HWND h, int commandId, HWND control, int code) {
  return DefaultProc(h, WM_COMMAND, MAKEWPARAM(commandId, code), reinterpret_cast<LPARAM>(control));
}
