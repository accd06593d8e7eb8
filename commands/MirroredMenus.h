// Mirrored menus: the menu bar or system menu of another window, or the
// shell's popup menu of a file, shown as entries of the program's own
// menus. Choosing an entry posts its command to the window that owns the
// menu, or invokes the shell's verb. A mirror owns neither the window nor
// the menu handles it reads.
#pragma once
#include <windows.h>
#include <cstdint>
#include "items/GItem.h"

// Mode bits of a mirror; neither set is the menu-bar mode.
enum : uint32_t {
  MirrorSystemMenu = 1,
  MirrorShell = 4,
};

// How long the owner of a mirrored menu may take to answer that its menu
// opens; a window that does not answer in time is read as it stands.
constexpr UINT kMirrorInitTimeoutMs = 2000;

// One entry of a mirrored menu (type code 60).
class HMenuItem : public virtual GItem {
public:
  // A new entry under parent, taking over its system-menu and shell bits.
  explicit HMenuItem(HMenuItem* parent = nullptr);
  ~HMenuItem() override;
  GItem* Clone() override;
  // Posts WM_COMMAND (menu bar) or WM_SYSCOMMAND (system menu) to the
  // window, or invokes the shell verb; 0 when the window is gone or the
  // verb did not run.
  int Execute(GItem* droppedItems) override;
  // The disabled and checked state bits from a GetMenuState answer.
  void ApplyMenuState(UINT state);

  uint32_t Mode = 0;
  HWND Window = nullptr;
  HMENU Menu = nullptr;
  uint32_t MirroredId = 0;  // the entry's command identifier, 0 for none

protected:
  int InvokeShellVerb();
};

// A popup of a mirrored menu (type code 61): its entries are read from the
// foreign menu when it is opened, once while it keeps them.
class HMenuSubItem : public HMenuItem, public SubItem {
public:
  HMenuSubItem();
  ~HMenuSubItem() override;
  GItem* Clone() override;
  void Expand() override;
  int Execute(GItem* droppedItems) override;

  // System-menu mode over the window's system menu; nothing without one.
  void BuildFromSystemMenu();
  // The window's menu bar; nothing without one.
  void BuildFromMenuBar();
  // The entries of MirroredMenu, after telling the window that it opens.
  void BuildFromMenu();

  HMENU MirroredMenu = nullptr;
};

// The text of a menu entry up to its first tab (the accelerator's text).
void CutAtTab(char* text);

// The item of MNU_TEST: the menu bar of the window of class "CPPFRAME"
// found now (or none), holding one reference for the caller, or null.
GItem* CreateTestMenuMirror();
