// ZTabCtl: state, pages and their copied controls, layout, keyboard and
// mouse. Painting is in TabControlPaint.cpp.
#include "app/window/TabControl.h"
#include <cstdlib>
#include <cstring>
#include <new>
#include "app/Application.h"
#include "app/Texts.h"
#include "app/window/TabControlState.h"
#include "draw/DrawRoutines.h"
#include "resources/ProgramStrings.h"

namespace {

TabCtlState* StateOf(HWND hwnd) { return reinterpret_cast<TabCtlState*>(GetWindowLongPtrA(hwnd, 0)); }

void FreePage(TabPage* page) {
  if (!page) return;
  std::free(page->controls);
  std::free(page->label);
  delete page;
}

// The parent-client rectangle of a child window.
RECT ChildRect(HWND child, HWND parent) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- layout

void LayoutTabs(TabCtlState* s) {
  HFONT font = AcquireDialogFont();
  if (!s->dialogFont) s->dialogFont = AcquireDialogFont();
  HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  HGDIOBJ old = SelectObject(ic, font);
  SIZE sample = {0, 0};
  const char kSample[] = "yYW\xDC";
  GetTextExtentPoint32A(ic, kSample, 4, &sample);
  s->tabHeight = sample.cy + 12;

  const int width = s->placeholderRect.right - s->placeholderRect.left;
  int x = 0, row = 0;
  int rowOf[kMaxTabPages];
  int tabWidth[kMaxTabPages];
  for (int i = 0; i < s->pageCount; ++i) {
    TabPage* p = s->pages[i];
    SIZE extent = {0, 0};
    if (p->label && *p->label) GetTextExtentPoint32A(ic, p->label, static_cast<int>(std::strlen(p->label)), &extent);
    tabWidth[i] = extent.cx + 16;
    if (x > 0 && x + tabWidth[i] > width) {
      ++row;
      x = 0;
    }
    rowOf[i] = row;
    p->tabRect.left = x;
    p->tabRect.right = x + tabWidth[i];
    x += tabWidth[i];
  }
  SelectObject(ic, old);
  DeleteDC(ic);
  ReleaseDialogFont();

  s->rows = s->pageCount ? row + 1 : 0;
  s->stripHeight = s->rows * s->tabHeight;
  for (int i = 0; i < s->pageCount; ++i) {
    TabPage* p = s->pages[i];
    p->tabRect.top = s->stripHeight - (rowOf[i] + 1) * s->tabHeight;
    p->tabRect.bottom = s->stripHeight;
    p->labelRect = p->tabRect;
    p->labelRect.bottom = p->labelRect.top + s->tabHeight;
    InflateRect(&p->labelRect, -5, -5);
  }

  RECT w = s->placeholderRect;
  w.top -= s->stripHeight;
  s->windowRect = w;
  s->stripRect = {w.left, w.top, w.right, s->placeholderRect.top};
  RECT now = ChildRect(s->self, s->parentWindow);
  if (!EqualRect(&now, &w)) {
    MoveWindow(s->self, w.left, w.top, w.right - w.left, w.bottom - w.top, TRUE);
    InvalidateRect(s->self, nullptr, TRUE);
  } else {
    InvalidateRect(s->parentWindow, nullptr, TRUE);
  }
}

// ---------------------------------------------------------------- pages

namespace {

void ShowPageControls(TabCtlState* s, TabPage* p, bool show) {
  for (int i = 0; i < p->controlCount; ++i) {
    HWND c = GetDlgItem(s->parentWindow, p->controls[i].id);
    if (!c) continue;
    if (!show || p->controls[i].hidden) {
      ShowWindow(c, SW_HIDE);
      EnableWindow(c, FALSE);
    } else {
      ShowWindow(c, SW_SHOW);
      EnableWindow(c, p->controls[i].enabled ? TRUE : FALSE);
    }
  }
}

void Redraw(HWND dialog) { RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); }

int SelectPage(TabCtlState* s, int index) {
  if (index < 0 || index >= s->pageCount) return 0;
  SendMessageA(s->parentWindow, WM_SETREDRAW, FALSE, 0);
  if (s->current >= 0 && s->current < s->pageCount) ShowPageControls(s, s->pages[s->current], false);
  s->current = index;
  TabPage* p = s->pages[index];
  ShowPageControls(s, p, true);
  if (p->focusControl)
    if (HWND f = GetDlgItem(s->parentWindow, p->focusControl)) SetFocus(f);
  SendMessageA(s->parentWindow, WM_SETREDRAW, TRUE, 0);
  Redraw(s->parentWindow);
  return 1;
}

bool IsComboOrList(const char* cls) { return lstrcmpiA(cls, "combobox") == 0 || lstrcmpiA(cls, "listbox") == 0; }

LRESULT AddPage(TabCtlState* s, HMODULE module, int templateId, int key, int focus) {
  if (!module || !templateId) return 0;
  HWND tmp = CreateDialogParamA(module, MAKEINTRESOURCEA(templateId), nullptr, dlgprocnull, 0);
  if (!tmp) return 0;
  if (s->pageCount >= kMaxTabPages) {
    DestroyWindow(tmp);
    return -1;
  }
  auto* page = new (std::nothrow) TabPage();
  if (!page) {
    DestroyWindow(tmp);
    return -1;
  }
  HWND frame = GetDlgItem(tmp, kPageFrameId);
  if (!frame) {
    DestroyWindow(tmp);
    FreePage(page);
    return -2;
  }
  RECT origin;
  GetWindowRect(frame, &origin);
  char label[512];
  GetWindowTextA(tmp, label, sizeof label);
  page->label = static_cast<char*>(std::malloc(std::strlen(label) + 1));
  if (page->label) std::strcpy(page->label, label);
  page->key = key;
  page->focusControl = focus;

  int children = 0;
  for (HWND c = GetWindow(tmp, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++children;
  page->controls = static_cast<TabControlRecord*>(std::calloc(children ? children : 1, sizeof(TabControlRecord)));
  if (!page->controls) {
    DestroyWindow(tmp);
    FreePage(page);
    return -1;
  }

  HFONT font = reinterpret_cast<HFONT>(SendMessageA(s->parentWindow, WM_GETFONT, 0, 0));
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(s->self, GWLP_HINSTANCE));
  HWND after = s->self;
  for (HWND c = GetWindow(tmp, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == frame) continue;
    char cls[80], text[512];
    GetClassNameA(c, cls, sizeof cls);
    GetWindowTextA(c, text, sizeof text);
    const DWORD originalStyle = static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE));
    DWORD style = originalStyle & ~WS_VISIBLE;
    if (lstrcmpiA(cls, "edit") == 0) style |= WS_BORDER;
    if (IsComboOrList(cls)) style |= WS_VSCROLL;
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(c, GWL_EXSTYLE)) | WS_EX_NOPARENTNOTIFY;
    RECT r;
    GetWindowRect(c, &r);
    if (lstrcmpiA(cls, "combobox") == 0) {
      RECT dropped;
      if (SendMessageA(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)))
        r.bottom = r.top + (dropped.bottom - dropped.top);
    }
    const int x = r.left - origin.left + s->placeholderRect.left;
    const int y = r.top - origin.top + s->placeholderRect.top;
    int id = GetDlgCtrlID(c);
    if (id == 0xFFFF || id == -1) {
      id = 0xFFFE - s->generatedIds;
      ++s->generatedIds;
    }
    HWND copy = CreateWindowExA(exStyle, cls, text, style, x, y, r.right - r.left, r.bottom - r.top, s->parentWindow,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (!copy) continue;
    SendMessageA(copy, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    EnableWindow(copy, FALSE);
    SetWindowPos(copy, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = copy;
    TabControlRecord& rec = page->controls[page->controlCount++];
    rec.id = static_cast<uint16_t>(id);
    rec.hidden = (originalStyle & WS_VISIBLE) ? 0 : 1;
    rec.enabled = IsWindowEnabled(c) ? 1 : 0;
  }
  SetWindowPos(s->self, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  DestroyWindow(tmp);

  const int index = s->pageCount;
  s->pages[s->pageCount++] = page;
  LayoutTabs(s);
  if (index == 0) SelectPage(s, 0);
  if (page->focusControl)
    if (HWND f = GetDlgItem(s->parentWindow, page->focusControl)) SetFocus(f);
  return index;
}

int RemovePage(TabCtlState* s, int index) {
  if (index < 0 || index >= s->pageCount) return 0;
  TabPage* shown = (s->current >= 0 && s->current < s->pageCount) ? s->pages[s->current] : nullptr;
  if (s->current == s->pageCount - 1) --s->current;
  TabPage* page = s->pages[index];
  for (int i = index; i < s->pageCount - 1; ++i) s->pages[i] = s->pages[i + 1];
  s->pages[--s->pageCount] = nullptr;
  for (int i = 0; i < page->controlCount; ++i)
    if (HWND c = GetDlgItem(s->parentWindow, page->controls[i].id)) DestroyWindow(c);
  TabPage* now = (s->current >= 0 && s->current < s->pageCount) ? s->pages[s->current] : nullptr;
  // The page that was on show before stays hidden unless it is still the
  // current one.
  if (shown && shown != page && shown != now) ShowPageControls(s, shown, false);
  if (now) ShowPageControls(s, now, true);
  LayoutTabs(s);
  Redraw(s->parentWindow);
  FreePage(page);
  return 1;
}

TabControlRecord* FindKeyedControl(TabCtlState* s, int id, int* pageIndex) {
  for (int i = 0; i < s->pageCount; ++i) {
    TabPage* p = s->pages[i];
    if (!p->key) continue;
    for (int k = 0; k < p->controlCount; ++k) {
      if (p->controls[k].id == static_cast<uint16_t>(id)) {
        *pageIndex = i;
        return &p->controls[k];
      }
    }
  }
  return nullptr;
}

int TabAt(TabCtlState* s, POINT p) {
  if (s->current >= 0 && s->current < s->pageCount && PtInRect(&s->pages[s->current]->tabRect, p)) return s->current;
  for (int i = 0; i < s->pageCount; ++i)
    if (PtInRect(&s->pages[i]->tabRect, p)) return i;
  return -1;
}

LRESULT HandleTabMessage(TabCtlState* s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      s->self = hwnd;
      s->parentWindow = cs->hwndParent;
      s->placeholderRect = {cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy};
      LayoutTabs(s);
      return 0;
    }
    case TCM_ADDPAGE:
      return AddPage(s, reinterpret_cast<HMODULE>(wParam), static_cast<int>(lParam), 0, 0);
    case TCM_ADDKEYEDPAGE:
      return AddPage(s, reinterpret_cast<HMODULE>(wParam), LOWORD(lParam), LOWORD(lParam), HIWORD(lParam));
    case TCM_REMOVEPAGE: return RemovePage(s, static_cast<int>(wParam));
    case TCM_FINDPAGE: {
      const char* text = reinterpret_cast<const char*>(lParam);
      for (int i = 0; text && i < s->pageCount; ++i)
        if (s->pages[i]->label && lstrcmpiA(s->pages[i]->label, text) == 0) return i;
      return -1;
    }
    case TCM_PAGECOUNT: return s->pageCount;
    case TCM_CURRENTPAGE: return s->current;
    case TCM_SELECTPAGE: return SelectPage(s, LOWORD(wParam));
    case TCM_LABELLENGTH: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= s->pageCount || !s->pages[i]->label) return 0;
      return static_cast<LRESULT>(std::strlen(s->pages[i]->label));
    }
    case TCM_GETLABEL: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= s->pageCount || !lParam) return 0;
      std::strcpy(reinterpret_cast<char*>(lParam), s->pages[i]->label ? s->pages[i]->label : "");
      return 1;
    }
    case TCM_TABWIDTH: return s->tabWidth;
    case TCM_TABHEIGHT: return s->tabHeight;
    case TCM_SETTABWIDTH: s->tabWidth = static_cast<int>(wParam); LayoutTabs(s); return 0;
    case TCM_SETTABHEIGHT: s->tabHeight = static_cast<int>(wParam); LayoutTabs(s); return 0;
    case TCM_REMOVEKEYEDPAGE:
      for (int i = 0; i < s->pageCount; ++i)
        if (s->pages[i]->key == static_cast<int>(wParam)) return RemovePage(s, i);
      return 0;
    case TCM_FINDKEYEDPAGE:
      for (int i = 0; i < s->pageCount; ++i)
        if (s->pages[i]->key == static_cast<int>(wParam)) return i;
      return -1;
    case TCM_SHOWCONTROL: {
      int page = -1;
      TabControlRecord* rec = FindKeyedControl(s, LOWORD(wParam), &page);
      if (!rec) return 0;
      rec->hidden = lParam ? 0 : 1;
      // Only the page on show changes on the screen; the others show the
      // kept choice when they are selected.
      if (page == s->current)
        if (HWND c = GetDlgItem(s->parentWindow, rec->id)) {
          ShowWindow(c, lParam ? SW_SHOW : SW_HIDE);
          EnableWindow(c, (lParam && rec->enabled) ? TRUE : FALSE);
        }
      return 1;
    }
    case TCM_ENABLECONTROL: {
      int page = -1;
      TabControlRecord* rec = FindKeyedControl(s, LOWORD(wParam), &page);
      if (!rec) return 0;
      const int previous = rec->enabled;
      rec->enabled = lParam ? 1 : 0;
      if (page == s->current)
        if (HWND c = GetDlgItem(s->parentWindow, rec->id)) return EnableWindow(c, (lParam && !rec->hidden) ? TRUE : FALSE);
      return previous;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (s->pageCount && s->current >= 0) InvalidateRect(hwnd, &s->pages[s->current]->labelRect, TRUE);
      return 0;
    case WM_PAINT: PaintTabs(s, hwnd); return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (s->pageCount && wParam == VK_LEFT)
        return SelectPage(s, s->current <= 0 ? s->pageCount - 1 : s->current - 1), 0;
      if (s->pageCount && wParam == VK_RIGHT)
        return SelectPage(s, s->current >= s->pageCount - 1 ? 0 : s->current + 1), 0;
      break;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (p.y < s->stripHeight) {
        const int hit = TabAt(s, p);
        if (hit >= 0 && hit != s->current) SelectPage(s, hit);
      }
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// ---------------------------------------------------------------- class

const char* TabCtlClassName() {
  static char name[32];
  LoadProgramText(IDS_TAB_CONTROL_CLASS, name, sizeof name);
  if (!name[0]) lstrcpynA(name, "ZTabCtl", sizeof name);
  return name;
}

int RegisterTabCtlClass() {
  HINSTANCE instance = App.hInstance ? App.hInstance : GetModuleHandleA(nullptr);
  WNDCLASSA known;
  if (GetClassInfoA(instance, TabCtlClassName(), &known)) return 0;
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW | (App.osKind != 0 ? CS_GLOBALCLASS : 0);
  wc.lpfnWndProc = TabDlgWndProc;
  wc.cbWndExtra = sizeof(TabCtlState*);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = TabCtlClassName();
  return RegisterClassA(&wc) ? 1 : 0;
}

void UnregisterTabCtlClass() {
  UnregisterClassA(TabCtlClassName(), App.hInstance ? App.hInstance : GetModuleHandleA(nullptr));
}

extern "C" LRESULT CALLBACK TabDlgWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* s = new (std::nothrow) TabCtlState();
    if (s) {
      const LONG base = GetDialogBaseUnits();
      s->current = -1;
      s->tabWidth = 50 * LOWORD(base) / 4;
      s->tabHeight = 12 * HIWORD(base) / 8 + 2;
      s->self = hwnd;
      SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) | WS_TABSTOP);
      SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  TabCtlState* s = StateOf(hwnd);
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
    SetWindowLongPtrA(hwnd, 0, 0);
    for (int i = 0; i < s->pageCount; ++i) FreePage(s->pages[i]);
    if (s->dialogFont) ReleaseDialogFont();
    delete s;
    return r;
  }
  return HandleTabMessage(s, hwnd, msg, wParam, lParam);
}

extern "C" INT_PTR CALLBACK dlgprocnull(HWND, UINT, WPARAM, LPARAM) { return 0; }
