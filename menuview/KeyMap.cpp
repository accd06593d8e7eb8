// The key map of the list windows and the actions it binds.
#include "menuview/KeyMap.h"
#include <new>
#include "app/AppConfig.h"
#include "commands/ContextCommands.h"
#include "items/GItem.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "shell/FileManager.h"

namespace {
KeyMapEntry g_table[KeyMap::kEntries];
int g_layout = -1;

// A binding names no state: Fill gives each one KeyStateDown.
struct Binding {
  UINT key;
  KeyAction action;
};
// In the order they are filled; the fifth entry stays empty.
const Binding kLayout0[] = {
    {VK_F12, KeyRefreshList}, {VK_TAB, KeyPassToParent}, {VK_INSERT, KeyNewItemMenu}, {VK_F7, KeyMoveFiles}};
const Binding kLayout1[] = {
    {VK_F12, KeyRefreshList}, {VK_TAB, KeyPassToParent}, {VK_F7, KeyNewItemMenu}, {VK_INSERT, KeyToggleMark}};

// Built with layout 0 at start-up.
struct InitialLayout {
  // Must stay below the table and the layout number: objects of one file are initialised in the
  // order they are defined, and Reset writes to both.
  InitialLayout() { KeyMap::Reset(0); }
} g_initial;
}  // namespace

void KeyMap::Fill(KeyMapEntry* table, int layout) {
  if (!table) return;
  // Clears the entries left over from an earlier layout too. Find skips an entry without an
  // action, so the unfilled fifth one never matches.
  for (int i = 0; i < kEntries; ++i) table[i] = KeyMapEntry{0, 0, nullptr};
  const Binding* bindings = layout == 0 ? kLayout0 : layout == 1 ? kLayout1 : nullptr;
  if (!bindings) return;
  for (int i = 0; i < 4; ++i) table[i] = KeyMapEntry{bindings[i].key, KeyStateDown, bindings[i].action};
}

void KeyMap::Reset(int mode) {
  // A mode other than 1 counts as 0, so the process-wide table is never left empty by Reset.
  g_layout = mode == 1 ? 1 : 0;
  Fill(g_table, g_layout);
}

int KeyMap::Layout() { return g_layout; }

const KeyMapEntry* KeyMap::Table() { return g_table; }

KeyAction KeyMap::Find(const KeyMapEntry* table, UINT virtualKey, int state) {
  if (!table) return nullptr;
  // One common bit is enough, so extra modifiers do not prevent a match. Ctrl+F7 going down has
  // the state 0x20 | 8 = 0x28 and meets the mask 0x20; its release, 0x40 | 8, does not.
  for (int i = 0; i < kEntries; ++i)
    if (table[i].action && table[i].virtualKey == virtualKey && (table[i].stateMask & state)) return table[i].action;
  return nullptr;
}

int KeyStateMask(int down) {
  // The modifiers as they were when the key message was typed.
  int state = down ? KeyStateDown : KeyStateUp;
  // GetKeyState sets the high bit for a key held down, which makes the result negative.
  if (GetKeyState(VK_MENU) < 0) state |= KeyStateAlt;
  if (GetKeyState(VK_CONTROL) < 0) state |= KeyStateCtrl;
  if (GetKeyState(VK_SHIFT) < 0) state |= KeyStateShift;
  return state;
}

// ------------------------------------------------------------ actions

int KeyRefreshList(ItemListWindow* list, UINT, int) {
  if (list && list->Model) list->Model->Refresh(-1, 1);
  return KeyDone;
}

int KeyPassToParent(ItemListWindow*, UINT, int) { return KeyToParent; }

// The entry is the model's selection, else the list box's, else the first one. When the model has
// no item there, the key falls back to the built-in handling, with the selection already set.
int KeyNewItemMenu(ItemListWindow* list, UINT, int) {
  ListItemModel* model = list ? list->Model : nullptr;
  if (!model) return KeyBuiltIn;
  int index = model->SelectionIndex;
  if (index == -1) index = GetListSelection(list);
  if (index == -1) index = 0;
  model->SetSelection(index);
  GItem* item = model->ItemAt(index);
  if (!item) return KeyBuiltIn;
  CBSubItem* menu = new (std::nothrow) CBSubItem(model, item, CTX_NEWMENU);
  if (!menu) return KeyDone;
  list->OpenPopupBelowEntry(index, menu);
  // OpenPopupBelowEntry leaves the caller its reference, so the one from new is given up here.
  menu->Release();
  return KeyDone;
}

int KeyMoveFiles(ItemListWindow* list, UINT, int) {
  if (list && list->Model) MoveSelectedFiles(list->Model);
  return KeyDone;
}

int KeyToggleMark(ItemListWindow* list, UINT, int) {
  ListItemModel* model = list ? list->Model : nullptr;
  // Without a selected item nothing is marked, but the key still counts as done and does not reach
  // the built-in keys.
  if (model && model->SelectionIndex != -1 && model->ItemAt(model->SelectionIndex))
    ToggleEntryMark(model, model->SelectionIndex);
  return KeyDone;
}
