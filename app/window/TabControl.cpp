// ZTabCtl: state, pages and their copied controls, layout, keyboard and
// mouse. Painting is in TabControlPaint.cpp.
#include "app/window/TabControl.h"
#include <cstdlib>
#include <cstring>
#include <array>
#include <new>
#include <string>
#include <vector>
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
  // The screen's context of the control measures as the display's own.
  HDC ic = GetDC(s->self);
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
  ReleaseDC(s->self, ic);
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

struct PageTemplate;
int MakePageControls(TabCtlState* s, TabPage* page, const PageTemplate* known);

// Makes a page that waits to be shown and tells the dialog, whose page
// objects then take up its controls.
void MakeWaitingPage(TabCtlState* s, int index) {
  TabPage* p = s->pages[index];
  if (p->made || !MakePageControls(s, p, nullptr)) return;
  TabPageNotice notice = {};
  notice.header.hwndFrom = s->self;
  notice.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(s->self));
  notice.header.code = TCN_PAGEMADE;
  notice.index = index;
  notice.key = p->key;
  SendMessageA(s->parentWindow, WM_NOTIFY, notice.header.idFrom, reinterpret_cast<LPARAM>(&notice));
}

int SelectPage(TabCtlState* s, int index) {
  if (index < 0 || index >= s->pageCount) return 0;
  MakeWaitingPage(s, index);
  if (index >= s->pageCount) return 0;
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

// One control of a page template as the sheet makes it: its class, text
// and styles, and its place and size in pixels relative to the page's frame
// control.
struct PageControl {
  std::string cls, text;
  DWORD style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  int id = -1;
  bool hidden = false, enabled = true;
};

// A page read: its label and its controls (the frame left out). Answers 1,
// 0 when the template cannot be had, -2 when it has no frame control.
struct PageTemplate {
  std::string label;
  std::vector<PageControl> controls;
};

// Reads a page by making its dialog, as the dialog manager lays it out.
int ReadPageFromDialog(HMODULE module, int templateId, PageTemplate& page) {
  HWND tmp = CreateDialogParamA(module, MAKEINTRESOURCEA(templateId), nullptr, dlgprocnull, 0);
  if (!tmp) return 0;
  HWND frame = GetDlgItem(tmp, kPageFrameId);
  if (!frame) {
    DestroyWindow(tmp);
    return -2;
  }
  RECT origin;
  GetWindowRect(frame, &origin);
  char label[512];
  GetWindowTextA(tmp, label, sizeof label);
  page.label = label;
  for (HWND c = GetWindow(tmp, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == frame) continue;
    PageControl pc;
    char cls[80], text[512];
    GetClassNameA(c, cls, sizeof cls);
    GetWindowTextA(c, text, sizeof text);
    pc.cls = cls;
    pc.text = text;
    pc.style = static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE));
    pc.exStyle = static_cast<DWORD>(GetWindowLongA(c, GWL_EXSTYLE));
    RECT r;
    GetWindowRect(c, &r);
    if (lstrcmpiA(cls, "combobox") == 0) {
      RECT dropped;
      if (SendMessageA(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)))
        r.bottom = r.top + (dropped.bottom - dropped.top);
    }
    pc.x = r.left - origin.left;
    pc.y = r.top - origin.top;
    pc.cx = r.right - r.left;
    pc.cy = r.bottom - r.top;
    pc.id = GetDlgCtrlID(c);
    pc.hidden = !(pc.style & WS_VISIBLE);
    pc.enabled = IsWindowEnabled(c) != 0;
    page.controls.push_back(pc);
  }
  DestroyWindow(tmp);
  return 1;
}

// Reads a plain dialog template's words.
class TemplateReader {
public:
  TemplateReader(const BYTE* data, size_t size) : p_(data), end_(data + size) {}
  bool Word(WORD& w) {
    if (end_ - p_ < 2) return false;
    std::memcpy(&w, p_, 2);
    p_ += 2;
    return true;
  }
  bool Dword(DWORD& d) {
    if (end_ - p_ < 4) return false;
    std::memcpy(&d, p_, 4);
    p_ += 4;
    return true;
  }
  // A zero-ended wide string in ANSI; an ordinal (0xFFFF, value) sets it.
  bool Text(std::string& out, int* ordinal) {
    WORD first;
    if (!Word(first)) return false;
    if (first == 0xFFFF) {
      WORD value;
      if (!Word(value) || !ordinal) return false;
      *ordinal = value;
      return true;
    }
    std::wstring wide;
    for (WORD w = first; w; ) {
      wide.push_back(static_cast<wchar_t>(w));
      if (!Word(w)) return false;
    }
    if (ordinal) *ordinal = -1;
    out.clear();
    if (wide.empty()) return true;
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    out.resize(static_cast<size_t>(length));
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), &out[0], length, nullptr, nullptr);
    return true;
  }
  void AlignDword(const BYTE* base) {
    const size_t offset = static_cast<size_t>(p_ - base);
    p_ = base + ((offset + 3) & ~static_cast<size_t>(3));
    if (p_ > end_) p_ = end_;
  }
  const BYTE* Here() const { return p_; }

private:
  const BYTE* p_;
  const BYTE* end_;
};

// Whether the dialog's font is the one a template of the style, point size
// and face gives its dialog, so that the dialog converts the template's
// units as the template's own dialog would.
bool HasTemplateFont(HWND dialog, DWORD style, WORD points, const std::string& face) {
  if (!(style & DS_SETFONT) || (style & DS_FIXEDSYS) || face.empty()) return false;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  LOGFONTA shown = {};
  if (!font || !GetObjectA(font, sizeof shown, &shown)) return false;
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return shown.lfHeight == height && lstrcmpiA(shown.lfFaceName, face.c_str()) == 0 && !shown.lfItalic &&
         (shown.lfWeight == FW_NORMAL || shown.lfWeight == FW_DONTCARE);
}

// The classes the template names by number.
const char* ClassOfAtom(int atom) {
  switch (atom) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x85: return "ComboBox";
    default: return nullptr;
  }
}

// Reads a page from its template resource, making only an empty dialog of
// the template's font for the dialog units, so that each control is made
// once, in the sheet. Answers 0 for a template it does not read plainly
// (an extended template, an icon or bitmap, creation data, a class that
// sizes itself); the caller then makes the page's dialog.
// With places false it only reads the template (label, ids, classes and
// styles) and makes no window at all. A tabbed dialog given as sameFont
// converts the units itself when its font is the template's (and no list
// box must be measured), so that no empty dialog is made.
int ReadPageFromTemplate(HMODULE module, int templateId, PageTemplate& page, bool places = true,
                         HWND sameFont = nullptr) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));  // RT_DIALOG
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  const size_t size = found ? SizeofResource(module, found) : 0;
  if (!data || size < 18) return 0;
  TemplateReader in(data, size);
  DWORD style, exStyle;
  WORD count, coords[4];
  if (!in.Dword(style) || !in.Dword(exStyle) || !in.Word(count)) return 0;
  if (LOWORD(style) == 1 && HIWORD(style) == 0xFFFF) return 0;  // an extended template
  for (WORD& c : coords)
    if (!in.Word(c)) return 0;
  std::string menu, windowClass, caption, face;
  int ordinal = -1;
  if (!in.Text(menu, &ordinal) || ordinal != -1 || !menu.empty()) return 0;
  if (!in.Text(windowClass, &ordinal) || ordinal != -1 || !windowClass.empty()) return 0;
  if (!in.Text(caption, nullptr)) return 0;
  WORD points = 0;
  if (style & DS_SETFONT) {
    if (!in.Word(points) || !in.Text(face, nullptr)) return 0;
  }
  // The template's header alone, without controls and never shown: the
  // dialog of the template's font that converts the controls' units.
  std::vector<WORD> header((static_cast<size_t>(in.Here() - data) + 1) / 2 + 1, 0);
  std::memcpy(header.data(), data, static_cast<size_t>(in.Here() - data));
  DWORD headerStyle = style & ~WS_VISIBLE;
  std::memcpy(header.data(), &headerStyle, 4);
  const WORD none = 0;
  std::memcpy(reinterpret_cast<BYTE*>(header.data()) + 8, &none, 2);

  std::vector<PageControl> controls;
  bool frameFound = false;
  short frameX = 0, frameY = 0;
  std::vector<std::array<short, 4>> units;
  for (WORD i = 0; i < count; ++i) {
    in.AlignDword(data);
    PageControl pc;
    WORD place[4], id;
    if (!in.Dword(pc.style) || !in.Dword(pc.exStyle)) return 0;
    for (WORD& c : place)
      if (!in.Word(c)) return 0;
    if (!in.Word(id)) return 0;
    int atom = -1;
    std::string cls;
    if (!in.Text(cls, &atom)) return 0;
    if (atom != -1) {
      const char* name = ClassOfAtom(atom);
      if (!name) return 0;
      cls = name;
    } else {
      bool plain = false;
      for (int a : {0x80, 0x81, 0x82, 0x83, 0x85}) plain = plain || lstrcmpiA(cls.c_str(), ClassOfAtom(a)) == 0;
      if (!plain) return 0;
    }
    int textOrdinal = -1;
    if (!in.Text(pc.text, &textOrdinal) || textOrdinal != -1) return 0;
    WORD extra;
    if (!in.Word(extra) || extra != 0) return 0;
    const DWORD kind = pc.style & 0x1F;
    if (lstrcmpiA(cls.c_str(), "static") == 0 && (kind == SS_ICON || kind == SS_BITMAP || kind == SS_ENHMETAFILE))
      return 0;
    // The dialog manager gives a field or list with a border the sunken
    // edge in its place; a border on any other control is left to it.
    if (pc.style & WS_BORDER) {
      if (lstrcmpiA(cls.c_str(), "edit") && lstrcmpiA(cls.c_str(), "listbox")) return 0;
      pc.style &= ~WS_BORDER;
      pc.exStyle |= WS_EX_CLIENTEDGE;
    }
    pc.cls = cls;
    pc.id = static_cast<short>(id);
    if (id == kPageFrameId && !frameFound) {
      frameFound = true;
      frameX = static_cast<short>(place[0]);
      frameY = static_cast<short>(place[1]);
      continue;
    }
    units.push_back({static_cast<short>(place[0]), static_cast<short>(place[1]), static_cast<short>(place[2]),
                     static_cast<short>(place[3])});
    controls.push_back(pc);
  }
  if (!frameFound) return -2;
  if (!places) {
    for (PageControl& pc : controls) {
      pc.hidden = !(pc.style & WS_VISIBLE);
      pc.enabled = !(pc.style & WS_DISABLED);
    }
    page.label = caption;
    page.controls = std::move(controls);
    return 1;
  }
  bool measured = false;
  for (const PageControl& pc : controls)
    measured = measured || (lstrcmpiA(pc.cls.c_str(), "listbox") == 0 && !(pc.style & LBS_NOINTEGRALHEIGHT));
  const bool borrowed = sameFont && !measured && HasTemplateFont(sameFont, style, points, face);
  HWND scale = borrowed ? sameFont
                        : CreateDialogIndirectParamA(module, reinterpret_cast<LPCDLGTEMPLATEA>(header.data()),
                                                     nullptr, dlgprocnull, 0);
  if (!scale) return 0;
  RECT frame = {frameX, frameY, 0, 0};
  MapDialogRect(scale, &frame);
  for (size_t i = 0; i < controls.size(); ++i) {
    PageControl& pc = controls[i];
    // Place and size are converted apart, as the dialog manager does.
    RECT r = {units[i][0], units[i][1], units[i][2], units[i][3]};
    MapDialogRect(scale, &r);
    pc.x = r.left - frame.left;
    pc.y = r.top - frame.top;
    pc.cx = r.right;
    pc.cy = r.bottom;
    if (lstrcmpiA(pc.cls.c_str(), "listbox") == 0 && !(pc.style & LBS_NOINTEGRALHEIGHT)) {
      // A list box fits its height to whole lines of the dialog's font:
      // one made in the empty dialog tells the height.
      HWND probe = CreateWindowExA(pc.exStyle | WS_EX_NOPARENTNOTIFY, "ListBox", "", (pc.style | WS_CHILD) & ~WS_VISIBLE,
                                   r.left, r.top, r.right, r.bottom, scale, nullptr, module, nullptr);
      if (!probe) {
        if (!borrowed) DestroyWindow(scale);
        return 0;
      }
      SendMessageA(probe, WM_SETFONT, static_cast<WPARAM>(SendMessageA(scale, WM_GETFONT, 0, 0)), 0);
      RECT fitted;
      GetWindowRect(probe, &fitted);
      pc.cy = fitted.bottom - fitted.top;
      DestroyWindow(probe);
    }
    pc.style |= WS_CHILD;
    pc.exStyle |= WS_EX_NOPARENTNOTIFY;
    pc.hidden = !(pc.style & WS_VISIBLE);
    pc.enabled = !(pc.style & WS_DISABLED);
  }
  if (!borrowed) DestroyWindow(scale);
  page.label = caption;
  page.controls = std::move(controls);
  return 1;
}

// Reads the page in full (from its template, else from its dialog).
int ReadPage(HMODULE module, int templateId, PageTemplate& read, HWND dialog) {
  const int answer = ReadPageFromTemplate(module, templateId, read, true, dialog);
  if (answer != 0) return answer;
  read = PageTemplate();
  return ReadPageFromDialog(module, templateId, read);
}

// Makes the page's controls in the tabbed dialog, hidden and disabled,
// right before the tab control in the dialog's order, from the page read in
// full (read anew when none is given). 0 when the template cannot be had.
int MakePageControls(TabCtlState* s, TabPage* page, const PageTemplate* known) {
  PageTemplate fresh;
  if (!known) {
    if (ReadPage(page->module, page->templateId, fresh, s->parentWindow) != 1) return 0;
    known = &fresh;
  }
  const PageTemplate& read = *known;
  std::free(page->controls);
  page->controlCount = 0;
  page->controls = static_cast<TabControlRecord*>(
      std::calloc(read.controls.empty() ? 1 : read.controls.size(), sizeof(TabControlRecord)));
  if (!page->controls) return 0;
  page->made = 1;

  HFONT font = reinterpret_cast<HFONT>(SendMessageA(s->parentWindow, WM_GETFONT, 0, 0));
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(s->self, GWLP_HINSTANCE));
  HWND after = s->self;
  for (const PageControl& pc : read.controls) {
    const char* cls = pc.cls.c_str();
    DWORD style = pc.style & ~WS_VISIBLE;
    if (lstrcmpiA(cls, "edit") == 0) style |= WS_BORDER;
    if (IsComboOrList(cls)) style |= WS_VSCROLL;
    const int x = pc.x + s->placeholderRect.left;
    const int y = pc.y + s->placeholderRect.top;
    int id = pc.id;
    if (id == 0xFFFF || id == -1) {
      id = 0xFFFE - s->generatedIds;
      ++s->generatedIds;
    }
    // Made disabled, as EnableWindow would leave it; a combo box is told,
    // since it passes the state on to its list.
    const bool combo = lstrcmpiA(cls, "combobox") == 0;
    HWND copy = CreateWindowExA(pc.exStyle, cls, pc.text.c_str(), combo ? style : style | WS_DISABLED, x, y, pc.cx,
                                pc.cy, s->parentWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                nullptr);
    if (!copy) continue;
    SendMessageA(copy, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    if (combo) EnableWindow(copy, FALSE);
    // A new child usually lands right below the one made before it; only
    // one that does not is moved there.
    if (GetWindow(copy, GW_HWNDPREV) != after)
      SetWindowPos(copy, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = copy;
    TabControlRecord& rec = page->controls[page->controlCount++];
    rec.id = static_cast<uint16_t>(id);
    rec.hidden = pc.hidden ? 1 : 0;
    rec.enabled = pc.enabled ? 1 : 0;
  }
  SetWindowPos(s->self, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 1;
}

LRESULT AddPage(TabCtlState* s, HMODULE module, int templateId, int key, int focus) {
  if (!module || !templateId) return 0;
  // A page that waits to be shown is only read here; the first page, and
  // a page whose template is not read plainly, is made at once.
  bool waits = s->pagesOnDemand && s->pageCount > 0;
  PageTemplate read;
  int answer =
      waits ? ReadPageFromTemplate(module, templateId, read, false) : ReadPage(module, templateId, read, s->parentWindow);
  if (answer == 0 && waits) {
    waits = false;
    read = PageTemplate();
    answer = ReadPageFromDialog(module, templateId, read);
  }
  if (answer == 0) return 0;
  if (s->pageCount >= kMaxTabPages) return -1;
  if (answer == -2) return -2;
  auto* page = new (std::nothrow) TabPage();
  if (!page) return -1;
  page->label = static_cast<char*>(std::malloc(read.label.size() + 1));
  if (page->label) std::strcpy(page->label, read.label.c_str());
  page->key = key;
  page->focusControl = focus;
  page->module = module;
  page->templateId = templateId;
  if (!waits && !MakePageControls(s, page, &read)) {
    FreePage(page);
    return -1;
  }

  const int index = s->pageCount;
  s->pages[s->pageCount++] = page;
  LayoutTabs(s);
  if (index == 0) SelectPage(s, 0);
  if (page->focusControl)
    if (HWND f = GetDlgItem(s->parentWindow, page->focusControl)) SetFocus(f);
  return index;
}

// The page whose template holds control id, made or not; -1 for none.
int FindPageOfControl(TabCtlState* s, int id) {
  for (int i = 0; i < s->pageCount; ++i) {
    TabPage* p = s->pages[i];
    if (p->made) {
      for (int k = 0; k < p->controlCount; ++k)
        if (p->controls[k].id == static_cast<uint16_t>(id)) return i;
      continue;
    }
    PageTemplate read;
    if (ReadPageFromTemplate(p->module, p->templateId, read, false) != 1) continue;
    for (const PageControl& pc : read.controls)
      if (pc.id == id) return i;
  }
  return -1;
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
    case TCM_SETPAGESONDEMAND: s->pagesOnDemand = wParam ? 1 : 0; return 1;
    case TCM_ISPAGEMADE:
      for (int i = 0; i < s->pageCount; ++i)
        if (s->pages[i]->key == static_cast<int>(wParam)) return s->pages[i]->made;
      return -1;
    case TCM_FINDCONTROLPAGE: return FindPageOfControl(s, static_cast<int>(wParam));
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
