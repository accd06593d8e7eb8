// The desktop list submenu (MNU_VDS) and the desktop entries (MNU_VD).
#include "winmgr/DesktopMenus.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include "app/Texts.h"
#include "base/ModuleText.h"
#include "commands/CommandItems.h"
#include "commands/DeskbarMenus.h"
#include "commands/TaskList.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/SimpleItems.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "winmgr/Pager.h"

namespace {

// Text without a number reads as 0 and becomes 1, and 12 becomes 8. The actual grid may be smaller
// than 8.
int Clamp8(int v) { return v < 1 ? 1 : v > 8 ? 8 : v; }

// A decimal window handle of an existing window, or null.
HWND ParseWindow(const char* text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // Without a leading number nothing is consumed and end stays at text. Characters after the
  // digits are ignored.
  if (end == text || value == 0) return nullptr;
  HWND w = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
  return IsWindow(w) ? w : nullptr;
}

}  // namespace

DesktopParams ParseDesktopParams(const char* params) {
  DesktopParams p;
  if (!params) return p;
  const char* first = std::strchr(params, ';');
  // A text without a semicolon keeps (1, 1), even "3". In "3;2" atoi stops at the semicolon,
  // giving column 3 and row 2.
  if (!first) return p;
  p.column = std::atoi(params);
  p.row = std::atoi(first + 1);
  if (const char* second = std::strchr(first + 1, ';')) p.window = ParseWindow(second + 1);
  return p;
}

int BuildDesktopListMenu(GItem* submenu) {
  DesktopPager* pager = Pager;
  if (!pager) return 0;
  pager->dirty = 1;
  const bool grid = submenu->SubItemFlags && submenu->SubItemFlags->bShowWithIcons &&
                    !submenu->SubItemFlags->bShowWithText && !BuildingBarMenus;
  // Here the submenu's whole parameter text is one window handle, not a "column;row" pair. When
  // the window exists, the entries move it instead of switching desktops.
  const HWND window = ParseWindow(submenu->Params.c_str());
  // The chain's tail: each append updates it, so the items stand in the order of the calls below.
  GItem* last = submenu;
  int added = 0;
  auto divider = [&](const char* label, int value) {
    if (auto* d = new (std::nothrow) HDivItem) {
      d->Label = label;
      d->Cmd = LoadProgramText(IDS_MNU_HDIVIDER);
      d->ColumnBreakHeight = value;
      last = AppendMenuItem(submenu, last, d);
      ++added;
    }
  };
  auto entry = [&](int column, int row) {
    char cmd[32];
    auto* e = new (std::nothrow) InternalMNUExecItem(LoadProgramText(IDS_MNU_VD, cmd, sizeof cmd));
    if (!e) return;
    char text[64];
    std::snprintf(text, sizeof text, "%s%d %d", LoadLanguageText(IDL_DESKTOP_ENTRY), column, row);
    e->Label = text;
    std::string params = std::to_string(column) + ";" + std::to_string(row);
    // For column 2, row 3 and a submenu parameter of 1234 the entry gets "2;3;1234", which
    // ParseDesktopParams takes apart again.
    if (window) params += ";" + std::string(submenu->Params.c_str());
    e->Params = params.c_str();
    e->OwnImage = 1;
    e->DesktopDependent = 1;
    last = AppendMenuItem(submenu, last, e);
    ++added;
  };
  // On a 2 x 2 grid this gives 1 1, 1 2, |, 2 1, 2 2; the other branch gives 1 1, 2 1, -, 1 2, 2
  // 2, -.
  if (grid) {
    for (int c = 1; c <= pager->cols; ++c) {
      if (c > 1) divider("|", 0);
      for (int r = 1; r <= pager->rows; ++r) entry(c, r);
    }
  } else {
    for (int r = 1; r <= pager->rows; ++r) {
      for (int c = 1; c <= pager->cols; ++c) entry(c, r);
      divider("-", -1);
    }
  }
  return added ? 1 : 0;
}

int ExecuteDesktopItem(GItem* item, GItem* dropped) {
  DesktopPager* pager = Pager;
  if (!pager) return 0;
  DesktopParams p = ParseDesktopParams(item->Params.c_str());
  p.column = Clamp8(p.column);
  p.row = Clamp8(p.row);
  // Dropped items that are not tasks are passed over.
  for (GItem* d = dropped; d; d = d->Next)
    if (auto* task = dynamic_cast<TaskItem*>(d)) pager->MoveWindowToDesktop(task->Window, p.column, p.row);
  if (p.window) {
    // A window named in the parameters is moved without a switch. Otherwise the desktop is
    // switched to, also after a drop, unless Shift is held during that drop.
    pager->MoveWindowToDesktop(p.window, p.column, p.row);
  } else if (!(dropped && GetKeyState(VK_SHIFT) < 0) && pager->hwnd) {
    // The switch waits until the menu has closed.
    PostMessageA(pager->hwnd, WM_VDCOMMAND, 1, MAKELPARAM(p.column, p.row));
  }
  pager->dirty = 1;
  return 1;
}

int DesktopItemImageSize(GItem* item, SIZE* size) {
  if (!item) return 0;
  // The qualified call runs GItem's own version, bypassing any override.
  const int result = item->GItem::GetImageSize(size);
  char cmd[32];
  // The width follows the screen's proportions: a height of 48 on 1920 x 1080 gives 85. The
  // product is formed in 64 bits so that it can't overflow.
  if (size && item->Cmd == LoadProgramText(IDS_MNU_VD, cmd, sizeof cmd))
    size->cx = static_cast<LONG>(static_cast<long long>(size->cy) * GetSystemMetrics(SM_CXSCREEN) /
                                 GetSystemMetrics(SM_CYSCREEN));
  return result;
}
