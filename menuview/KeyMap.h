// The key map of the list windows: five entries, each binding a key to a
// replaceable action, asked before a list's built-in keys. Two layouts
// exist; the hook services choose one from DefaultKeyMapMode.
#pragma once
#include <windows.h>

class ItemListWindow;

// The states in which a key-map entry applies; a key's state is one of the
// first two plus the modifiers held.
enum KeyState : int {
  KeyStateDown = 0x20,
  KeyStateUp = 0x40,
  KeyStateAlt = 0x80,
  KeyStateCtrl = 8,
  KeyStateShift = 4,
};

// What becomes of a key after its action.
enum KeyActionResult : int {
  KeyDone = 0,           // the key is done
  KeyBuiltIn = 1,        // the list's built-in handling takes it
  KeyToParent = 2,       // the key message goes on to the list's parent window
  KeyWindowLibrary = 3,  // the window library's key handling takes it
};

typedef int (*KeyAction)(ItemListWindow* list, UINT virtualKey, int state);

struct KeyMapEntry {
  UINT virtualKey = 0;
  int stateMask = -1;
  KeyAction action = nullptr;
};

class KeyMap {
public:
  static constexpr int kEntries = 5;

  // Clears the five entries, then fills them with the layout (0 or 1); 2
  // leaves the table empty, any other number cleared.
  static void Fill(KeyMapEntry* table, int layout);
  // Fills the process-wide table with layout 1 when mode is 1, else layout 0.
  static void Reset(int mode);
  // The layout the process-wide table holds now.
  static int Layout();
  // The action of the first entry that applies to the key in the state, or
  // null.
  static KeyAction Find(const KeyMapEntry* table, UINT virtualKey, int state);
  // The process-wide table.
  static const KeyMapEntry* Table();
};

// The state of a key message: down or up, and the modifiers held when it
// was typed.
int KeyStateMask(int down);

// The actions of the two layouts.
int KeyRefreshList(ItemListWindow* list, UINT virtualKey, int state);
int KeyPassToParent(ItemListWindow* list, UINT virtualKey, int state);
int KeyNewItemMenu(ItemListWindow* list, UINT virtualKey, int state);
int KeyMoveFiles(ItemListWindow* list, UINT virtualKey, int state);
int KeyToggleMark(ItemListWindow* list, UINT virtualKey, int state);
