// WindowPosition: the WinPos and ExtWinPos keys, capturing the record from
// a live window and applying it to one.
#include <windows.h>
#include <new>
#include "items/GItem.h"
#include "items/ItemRecord.h"
#include "items/PairList.h"
#include "items/ProfileStore.h"
#include "app/window/Window.h"
#include "app/window/WindowFrame.h"
#include "winmgr/Pager.h"

// In the coordinates, sizes and desktop cell -1 means "not set", and ApplyWindowPosition then
// keeps what the window has. The show command has no such value: its default of 1 is the normal,
// restored state.
void WindowPosition::SetDefaults() {
  iShowCmd = 1;
  iNormX = iNormY = iNormDX = iNormDY = -1;
  iMinX = iMinY = iMaxX = iMaxY = -1;
  iWPFlags = 0;
  bTopmost = 0;
  iVDRow = iVDCol = -1;
  bVDFixed = 0;
}

namespace {
// Ties the name of a pair to its field and default. The default must agree with SetDefaults,
// because a value equal to it is left out of the text.
struct Field {
  const char* name;
  int32_t WindowPosition::*member;
  int32_t def;
};
const Field kWinPosFields[] = {
    {"iShowCmd", &WindowPosition::iShowCmd, 1}, {"iNormX", &WindowPosition::iNormX, -1},
    {"iNormY", &WindowPosition::iNormY, -1},    {"iNormDX", &WindowPosition::iNormDX, -1},
    {"iNormDY", &WindowPosition::iNormDY, -1},  {"iMinX", &WindowPosition::iMinX, -1},
    {"iMinY", &WindowPosition::iMinY, -1},      {"iMaxX", &WindowPosition::iMaxX, -1},
    {"iMaxY", &WindowPosition::iMaxY, -1},      {"iWPFlags", &WindowPosition::iWPFlags, 0},
};
// These fields go into a key of their own. A name from one table is ignored when it turns up in
// the other key's text.
const Field kExtWinPosFields[] = {
    {"bTopmost", &WindowPosition::bTopmost, 0},
    {"iVDRow", &WindowPosition::iVDRow, -1},
    {"iVDCol", &WindowPosition::iVDCol, -1},
    {"bVDFixed", &WindowPosition::bVDFixed, 0},
};

// The size of the table is a template parameter, so one body serves both keys. A record at 100, 50
// with all else at its defaults gives "iNormX=100;iNormY=50;" for the first key and an empty text
// for the second.
template <size_t N>
void FormatFields(const WindowPosition& r, const Field (&fields)[N], char* out, size_t size) {
  if (!out || !size) return;
  out[0] = 0;
  for (const Field& f : fields)
    if (r.*f.member != f.def) AppendPair(out, size, f.name, r.*f.member);
}

// Fields that the text does not name keep their values, which lets ParseWindowPosition fill one
// record from two texts in turn.
template <size_t N>
void ParseFields(WindowPosition& r, const Field (&fields)[N], const char* value) {
  ForEachPair(value, [&r, &fields](const char* name, const char* text) {
    for (const Field& f : fields)
      if (!lstrcmpiA(name, f.name)) {
        r.*f.member = static_cast<int32_t>(PairValue(text));
        break;
      }
  });
}
}  // namespace

void FormatWinPos(const WindowPosition& r, char* out, size_t size) { FormatFields(r, kWinPosFields, out, size); }
void FormatExtWinPos(const WindowPosition& r, char* out, size_t size) {
  FormatFields(r, kExtWinPosFields, out, size);
}

// Both keys are handled on every call. One whose fields are all at their defaults gets a null
// value, as in DeleteWindowPosition, so no outdated text is passed on for it.
int WriteWindowPosition(const WindowPosition* record, int N, const char* file, GItem* owner) {
  char list[512] = "";
  if (record) FormatWinPos(*record, list, sizeof list);
  WriteItemKey(owner, N, ItemKeyName(KeyWinPos), list[0] ? list : nullptr, file);
  list[0] = 0;
  if (record) FormatExtWinPos(*record, list, sizeof list);
  WriteItemKey(owner, N, ItemKeyName(KeyExtWinPos), list[0] ? list : nullptr, file);
  return 1;
}

int DeleteWindowPosition(int N, const char* file, GItem* owner) {
  WriteItemKey(owner, N, ItemKeyName(KeyWinPos), nullptr, file);
  WriteItemKey(owner, N, ItemKeyName(KeyExtWinPos), nullptr, file);
  return 1;
}

WindowPosition* ReadWindowPosition(int N, const char* file, GItem* owner) {
  char winPos[kItemValueSize], extWinPos[kItemValueSize];
  ReadItemKey(owner, N, ItemKeyName(KeyWinPos), winPos, file, kItemValueSize);
  ReadItemKey(owner, N, ItemKeyName(KeyExtWinPos), extWinPos, file, kItemValueSize);
  return ParseWindowPosition(winPos, extWinPos);
}

// The first text that is not empty creates the record and the other adds to it. Two empty or null
// texts give null, which means "no position stored", unlike ReadSubItemFlags, which returns a
// record even then. The caller owns the result.
WindowPosition* ParseWindowPosition(const char* winPos, const char* extWinPos) {
  WindowPosition* r = nullptr;
  if (winPos && winPos[0]) {
    r = new (std::nothrow) WindowPosition;
    if (!r) return nullptr;
    ParseFields(*r, kWinPosFields, winPos);
  }
  if (extWinPos && extWinPos[0]) {
    if (!r) r = new (std::nothrow) WindowPosition;
    // Nothing is lost by returning here: the pointer is null only if the first text created no
    // record.
    if (!r) return nullptr;
    ParseFields(*r, kExtWinPosFields, extWinPos);
  }
  return r;
}

// Does the same as WriteWindowPosition for a caller that knows the section's name and has no owner
// item.
int WriteWindowPositionIn(const char* section, const WindowPosition* record, int N, const char* file) {
  char list[512] = "";
  if (record) FormatWinPos(*record, list, sizeof list);
  WriteProfileEntry(section, ItemKeyName(KeyWinPos), N, list[0] ? list : nullptr, file);
  list[0] = 0;
  if (record) FormatExtWinPos(*record, list, sizeof list);
  WriteProfileEntry(section, ItemKeyName(KeyExtWinPos), N, list[0] ? list : nullptr, file);
  return 1;
}

int DeleteWindowPositionIn(const char* section, int N, const char* file) {
  WriteProfileEntry(section, ItemKeyName(KeyWinPos), N, nullptr, file);
  WriteProfileEntry(section, ItemKeyName(KeyExtWinPos), N, nullptr, file);
  return 1;
}

WindowPosition* ReadWindowPositionIn(const char* section, int N, const char* file) {
  char winPos[kItemValueSize], extWinPos[kItemValueSize];
  // The empty default makes a missing key look like an empty one, which ParseWindowPosition passes
  // over.
  ReadProfileEntry(section, ItemKeyName(KeyWinPos), N, "", winPos, kItemValueSize, file);
  ReadProfileEntry(section, ItemKeyName(KeyExtWinPos), N, "", extWinPos, kItemValueSize, file);
  return ParseWindowPosition(winPos, extWinPos);
}

// Gives 0 for equal and 1 for different. Two null pointers are equal; one null pointer differs
// from any record, even from one with only default values.
int CompareWindowPosition(const WindowPosition* a, const WindowPosition* b) {
  if (!a || !b) return a != b;
  for (const Field& f : kWinPosFields)
    if (a->*f.member != b->*f.member) return 1;
  for (const Field& f : kExtWinPosFields)
    if (a->*f.member != b->*f.member) return 1;
  return 0;
}

// The defaults come first because the capture does not fill everything: it leaves the record alone
// for an invalid window and the desktop fields alone without a pager.
void InitWindowPosition(WindowPosition* record, HWND window) {
  if (!record) return;
  record->SetDefaults();
  CaptureWindowPosition(record, window);
}

void CaptureWindowPosition(WindowPosition* r, HWND window) {
  if (!r || !IsWindow(window)) return;
  RECT rc;
  // This rectangle is only the fallback. For a maximised or minimised window it is not the normal
  // one, so the restored rectangle from GetWindowPlacement replaces it below.
  GetWindowRect(window, &rc);
  r->iNormX = rc.left;
  r->iNormY = rc.top;
  r->iNormDX = rc.right - rc.left;
  r->iNormDY = rc.bottom - rc.top;
  // Visibility is tested first, so a hidden window is stored as 0 even if it is also maximised.
  // The other values are 3 for maximised, 2 for minimised and 5 for shown.
  if (!IsWindowVisible(window)) r->iShowCmd = 0;
  else if (IsZoomed(window)) r->iShowCmd = 3;
  else if (IsIconic(window)) r->iShowCmd = 2;
  else r->iShowCmd = 5;
  WINDOWPLACEMENT wp;
  // GetWindowPlacement expects the length to be filled in before the call.
  wp.length = sizeof wp;
  if (GetWindowPlacement(window, &wp)) {
    r->iWPFlags = static_cast<int32_t>(wp.flags);
    r->iMinX = wp.ptMinPosition.x;
    r->iMinY = wp.ptMinPosition.y;
    r->iMaxX = wp.ptMaxPosition.x;
    r->iMaxY = wp.ptMaxPosition.y;
    r->iNormX = wp.rcNormalPosition.left;
    r->iNormY = wp.rcNormalPosition.top;
    r->iNormDX = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
    r->iNormDY = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
  }
  // The style bit itself is stored, so a topmost window gives 8 and not 1. Test the field for zero
  // or not zero.
  r->bTopmost = static_cast<int32_t>(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  if (DesktopPager* pager = Pager) {
    r->bVDFixed = pager->IsSticky(window);
    POINT cell = pager->DesktopOfWindow(window);
    r->iVDCol = cell.x;
    r->iVDRow = cell.y;
    // Cells count from 1, and the position is stored as if the window were on the first one. With
    // a screen 1920 wide, an iNormX of 4000 in column 3 becomes 4000 - 2 * 1920 = 160.
    if (cell.x > 1) r->iNormX -= GetSystemMetrics(SM_CXSCREEN) * (cell.x - 1);
    if (cell.y > 1) r->iNormY -= GetSystemMetrics(SM_CYSCREEN) * (cell.y - 1);
  }
}

// Works on a copy, as sizes may be replaced on the way. The value returned is that of the last
// step carried out, which may be the pager's and not that of the placement.
BOOL ApplyWindowPosition(const WindowPosition* record, HWND window) {
  if (!record || !IsWindow(window)) return FALSE;
  WindowPosition r = *record;
  WINDOWPLACEMENT wp;
  wp.length = sizeof wp;
  // The current placement is the starting point, so each field not set in the record goes back to
  // the window unchanged.
  GetWindowPlacement(window, &wp);
  // A window without a sizing border keeps its current size; the record can only move it.
  if (!(GetWindowStyleForPosition(window) & WS_THICKFRAME)) {
    r.iNormDX = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
    r.iNormDY = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
  }
  if (r.iWPFlags != 0) wp.flags = static_cast<UINT>(r.iWPFlags);
  if (r.iMinX != -1) wp.ptMinPosition.x = r.iMinX;
  if (r.iMinY != -1) wp.ptMinPosition.y = r.iMinY;
  if (r.iMaxX != -1) wp.ptMaxPosition.x = r.iMaxX;
  if (r.iMaxY != -1) wp.ptMaxPosition.y = r.iMaxY;
  // Both are measured before an edge changes; afterwards the difference would mix old and new
  // edges.
  LONG width = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
  LONG height = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
  // A size below one pixel (a damaged record) would leave a window that
  // cannot be seen or taken: the window keeps its own.
  if (r.iNormDX < 1) r.iNormDX = -1;
  if (r.iNormDY < 1) r.iNormDY = -1;
  // The edges not set keep the current ones; a new left or top edge moves
  // the window and keeps its size unless a size is set too.
  if (r.iNormX != -1) {
    // With a current width of 300, an iNormX of 100 gives the edges 100 and 400; with an iNormDX
    // of 500 as well they are 100 and 600. A width takes effect only together with iNormX, and a
    // height only with iNormY.
    wp.rcNormalPosition.left = r.iNormX;
    wp.rcNormalPosition.right = r.iNormX + (r.iNormDX != -1 ? r.iNormDX : width);
  }
  if (r.iNormY != -1) {
    wp.rcNormalPosition.top = r.iNormY;
    wp.rcNormalPosition.bottom = r.iNormY + (r.iNormDY != -1 ? r.iNormDY : height);
  }
  wp.showCmd = static_cast<UINT>(r.iShowCmd);
  BOOL result = SetWindowPlacement(window, &wp);
  // A bTopmost of 0 does nothing here, so a window that is already topmost stays so.
  if (r.bTopmost) result = SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (DesktopPager* pager = Pager) {
    if (r.iVDRow != -1 && r.iVDCol != -1) {
      int col = r.iVDCol, row = r.iVDRow;
      // The pair -2, -2 asks for a free desktop. If the cell found lies outside 1 to 8, the pair
      // goes on to the pager as it is.
      if (col == -2 && row == -2) {
        POINT freeCell = pager->FindFreeDesktop();
        if (freeCell.x >= 1 && freeCell.x <= 8 && freeCell.y >= 1 && freeCell.y <= 8) {
          col = freeCell.x;
          row = freeCell.y;
        }
      }
      // Comes after the placement because the stored position is relative to the first cell; the
      // pager then takes the window to its own.
      result = pager->MoveWindowToDesktop(window, col, row);
    }
    if (r.bVDFixed) result = pager->StickWindow(window);
  }
  return result;
}

// Right and bottom hold a width and a height here, not edges, so the usual rectangle arithmetic
// does not apply. The value -1 stands for "not set", as in the record.
RECT DefaultCreateRect = {-1, -1, -1, -1};

void SetDefaultCreateRect(const WindowPosition* record) {
  if (!record) return;
  SetRect(&DefaultCreateRect, record->iNormX, record->iNormY, record->iNormDX, record->iNormDY);
}

// The style that decides whether a window may be sized: for a window of
// the program with a self-drawn frame the style as it was before the frame
// took the caption and border styles away; other windows answer their own.
LONG_PTR GetWindowStyleForPosition(HWND window) {
  ZWindow* object = WindowObjectOf(window);
  if (object && object->frame) return static_cast<LONG_PTR>(object->frame->savedStyle);
  return GetWindowLongPtrA(window, GWL_STYLE);
}
