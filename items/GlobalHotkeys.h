// Global hotkeys: a key pressed anywhere together with Shift, Ctrl and/or
// Alt runs an item. The hotkeys live in HOTKEYS.INI of the configuration
// directory, section [GlobalHotKeys]: the key is the hotkey code in
// decimal, the value the item's definition text without its leading "^".
// The table holds the codes; the item is read from the file when its key
// is pressed. Each change is made in a copy of the file that replaces it
// once it holds the change, so that a failed or refused write (a read-only
// file) leaves the file as it was.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>
#include "base/Char.h"
#include "hooklib/HookEventRecord.h"

class GItem;

// A hotkey code: (modifier bits << 16) | virtual-key code. A code without
// modifier bits never fires.
enum : int32_t { kHotkeyShift = 1, kHotkeyCtrl = 2, kHotkeyAlt = 4 };
constexpr int32_t MakeHotkeyCode(int32_t modifiers, int32_t virtualKey) { return (modifiers << 16) | virtualKey; }
// The modifier bits of the keys Shift, Ctrl and Alt held down now.
int32_t HeldHotkeyModifiers();

// All keys and values of one section of a profile file.
class IniSection {
public:
  IniSection(const char* file, const char* section) : file(file), section(section) {}
  // Reads the section; the number of its keys.
  int Read();
  int Count() const { return static_cast<int>(entries_.size()); }
  // Copies entry i; 0 when i is out of range.
  int GetEntry(int i, Char& key, Char& value) const;

  Char file;
  Char section;

private:
  struct Entry {
    Char key;
    Char value;
  };
  std::vector<Entry> entries_;
};

class GlobalHotkeyTable {
public:
  GlobalHotkeyTable() = default;
  ~GlobalHotkeyTable();
  GlobalHotkeyTable(const GlobalHotkeyTable&) = delete;
  GlobalHotkeyTable& operator=(const GlobalHotkeyTable&) = delete;

  // Reads the codes of the hotkey file and, with EnableHotkeys set, asks
  // the hook library for the keyboard events of the hotkeys' keys.
  void Load();
  // Gives back the keyboard events it took and empties the table.
  void Unload();
  // Stores the item as the hotkey of the code, replacing one of the same
  // code. 0 when there is no item, its definition is refused (too long, a
  // "^" in a value: the reason is logged) or the file cannot be written.
  int Add(int32_t code, GItem* item);
  // Deletes the hotkey of the code; 0 when the file cannot be written.
  int Remove(int32_t code);
  // The code of the first hotkey whose item equals the item, placement
  // ignored; 0 when none.
  int32_t FindItem(GItem* item);
  // The definition of the code into text (size characters); 1 when it is
  // not empty.
  int GetDefinition(int32_t code, char* text, int size);
  // The definition of the code (modifiers << 16 | virtualKey) when the code
  // is in the table; 0 when not or empty.
  int Lookup(int32_t modifiers, int32_t virtualKey, char* text, int size);

  // The keyboard callback of the hook library: a key press with modifiers
  // whose hotkey makes an item is swallowed (nonzero), and the item runs
  // once the message window gets to it. Key releases and repeats pass.
  static uint32_t OnKeyboardEvent(uint32_t hookType, uintptr_t zero, HookEvent* event, uintptr_t object);
  // Runs the items of the hotkeys pressed since the last call.
  void RunPending();

  std::vector<int32_t> codes;   // in the order of the section's keys
  Char path;                    // the hotkey file
  int registered = 0;           // entries of the callback in the hook library's keyboard table

  // The most codes that get an entry of their own in the hook library's
  // keyboard table (of 20 entries); with more, one entry takes every key.
  static constexpr size_t kMaxKeyFilters = 12;

private:
  void Register();
  std::vector<uint32_t> registeredFilters_;  // the filters of the entries registered
  std::vector<GItem*> pending_;              // one reference each
};

// The one table, from the start of the hook services to their stop.
extern GlobalHotkeyTable* GlobalHotkeys;

// Destroys the current table, makes a new empty one and loads it.
void CreateGlobalHotkeyTable();
// Unloads and frees the table.
void DestroyGlobalHotkeyTable();
// 1 while a table exists.
int GlobalHotkeyTableExists();
// Remove on the table; 0 without one.
int RemoveGlobalHotkey(int32_t code);
// What the message window does with WM_RUNHOTKEYS.
void RunPendingHotkeys();

// A hotkey an item sheet accepted waits until the entry it belongs to is
// stored: a menu file that refuses the entry, a shortcut that cannot be
// moved or saved, or a cancelled sheet then leave HOTKEYS.INI as it was.
// One change waits at a time (a newer one replaces it).
// item: the entry as it will be stored (one reference is held); oldCode:
// the code the entry had when its sheet opened (0: none).
void StageHotkeyChange(GItem* item, int32_t oldCode, int32_t newCode);
// Writes the waiting change: the entry under its new code (its definition
// as it is now), the old code removed when it differs. 1 when nothing was
// waiting or the change was written.
int CommitHotkeyChange();
// Forgets the waiting change.
void DropHotkeyChange();
// While one lives, the sheets leave an accepted change waiting for the
// caller, which stores the entry and then commits it; the last one to go
// drops a change still waiting.
class HotkeyChangesDeferred {
public:
  HotkeyChangesDeferred();
  ~HotkeyChangesDeferred();
  HotkeyChangesDeferred(const HotkeyChangesDeferred&) = delete;
  HotkeyChangesDeferred& operator=(const HotkeyChangesDeferred&) = delete;
  static int Active();
};
// What a sheet does with a waiting change when it ends: commits it after
// OK unless a caller defers it, drops it after Cancel.
void SettleHotkeyChange(int ok);

// Fills the MNU_LISTHOTKEYS submenu with one MNU_HOTKEYITEM entry per global
// hotkey, appended after itemBase.
void BuildHotkeyListMenu(GItem* submenu, GItem* itemBase);
