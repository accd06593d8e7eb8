// The window commands: menu entries bound to one top-level window and one
// command code (a system command, or one of the program's own codes
// 0xFF00..0xFF32).
#pragma once
#include <windows.h>
#include <string>
#include "items/GItem.h"

enum : UINT {
  WindowCommandToBottom = 0xFF00,
  WindowCommandOnTop = 0xFF01,
  WindowCommandNotOnTop = 0xFF02,
  WindowCommandStick = 0xFF03,
  WindowCommandUnstick = 0xFF04,
  WindowCommandRoll = 0xFF05,
  WindowCommandRollDown = 0xFF06,
  WindowCommandLineUp = 0xFF07,
  WindowCommandToPinnedMenu = 0xFF08,
  WindowCommandToHierList = 0xFF09,
  WindowCommandToPanel = 0xFF0A,
  WindowCommandExplorer = 0xFF0B,
  WindowCommandHide = 0xFF0C,
  WindowCommandDirProperties = 0xFF0D,
  WindowCommandShowOnDesktop = 0xFF10,
  WindowCommandDesktopLeft = 0xFF11,
  WindowCommandDesktopRight = 0xFF12,
  WindowCommandDesktopUp = 0xFF13,
  WindowCommandDesktopDown = 0xFF14,
  WindowCommandFreeDesktop = 0xFF15,
  WindowCommandNone = 0xFF20,
  WindowCommandBrowser = 0xFF21,
  WindowCommandRaisePriority = 0xFF30,
  WindowCommandLowerPriority = 0xFF31,
  WindowCommandEndProcess = 0xFF32,
};

class ContextWindowMenu : public virtual GItem {
public:
  ContextWindowMenu(HWND window, UINT command);
  ~ContextWindowMenu() override;
  // Keeps the window, the command and every item field (Cmd and Label too).
  GItem* Clone() override;
  char* GetFilePath(char* buffer) override;
  // Applies the command to the window: 1, or 0 where a command cannot act.
  int Execute(GItem* droppedItems) override;
  // Never written to a menu file.
  int Write(int N, const char* file, GItem* owner) override;

  HWND window;
  UINT command;
};

// The parameters Explorer gets for a directory: the option text, then the
// directory ending in a backslash, in double quotes when it holds a comma
// or a blank. Empty for the drives.
std::string ExplorerParameters(const char* option, const char* directory);

// The panel form of a pinned menu (winmgr/Panel.cpp): its root, copied, in
// a panel window of its own; the menu window closes. 0 for any other window.
int OpenWindowAsPanel(HWND window);
// The window commands that wait for other parts: the directory properties
// of a list window's directory, and a menu window's root opened in the
// browser.
void EditListDirectory(HWND window, GItem* root);
int OpenWindowInBrowser(HWND window);
