#include "items/GlobalHotkeys.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "app/StagedFile.h"
#include "app/Texts.h"
#include "base/Debug.h"
#include "base/Messages.h"
#include "commands/CommandItems.h"
#include "hooklib/qlhc32.h"
#include "items/CommandLineItem.h"
#include "items/DefinitionText.h"
#include "items/HotkeyEdit.h"
#include "items/INIItem.h"
#include "items/ItemExecute.h"
#include "resources/ProgramStrings.h"

GlobalHotkeyTable* GlobalHotkeys = nullptr;

namespace {
std::string ProgramText(UINT id) {
  char text[MAX_PATH];
  return LoadProgramText(id, text, sizeof text);
}

bool KeyHeld(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// One change of the hotkey file (a null value deletes the key), made in a
// copy beside it that takes its place once it gives the change back: a
// failure leaves the file as it was.
bool WriteHotkeyFile(const char* path, const std::string& key, const char* value) {
  StagedFile file;
  const bool written = file.Begin(path) &&
                       file.WriteProfileValue(ProgramText(IDS_GLOBAL_HOTKEYS).c_str(), key.c_str(), value) &&
                       file.Flush() && file.ReadBack() && file.Commit();
  if (!written)
    DebugPrint("qlmx32: hotkey %s not stored in %s (step %d, error %lu)\n", key.c_str(), path,
               static_cast<int>(file.fault), file.error);
  return written;
}

// Bits of the key data of a keyboard event.
constexpr uint32_t kKeyUp = 1u << 31;
constexpr uint32_t kWasDown = 1u << 30;
}  // namespace

int32_t HeldHotkeyModifiers() {
  return (KeyHeld(VK_SHIFT) ? kHotkeyShift : 0) | (KeyHeld(VK_CONTROL) ? kHotkeyCtrl : 0) |
         (KeyHeld(VK_MENU) ? kHotkeyAlt : 0);
}

// ---------------------------------------------------------------- IniSection

int IniSection::Read() {
  entries_.clear();
  std::vector<char> names(16000);
  for (;;) {
    const DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", names.data(),
                                             static_cast<DWORD>(names.size()), file.c_str());
    if (n + 2 < names.size() || names.size() >= (4u << 20)) break;
    names.assign(names.size() * 4, 0);
  }
  char value[kDefinitionTextSize];
  for (const char* p = names.data(); *p; p += std::strlen(p) + 1) {
    GetPrivateProfileStringA(section.c_str(), p, "", value, sizeof value, file.c_str());
    Entry e;
    e.key = p;
    e.value = value;
    entries_.push_back(e);
  }
  return Count();
}

int IniSection::GetEntry(int i, Char& key, Char& value) const {
  if (i < 0 || i >= Count()) return 0;
  key = entries_[static_cast<size_t>(i)].key.c_str();
  value = entries_[static_cast<size_t>(i)].value.c_str();
  return 1;
}

// ---------------------------------------------------------------- the table

GlobalHotkeyTable::~GlobalHotkeyTable() {
  Unload();
  for (GItem* item : pending_) item->Release();
  pending_.clear();
}

void GlobalHotkeyTable::Load() {
  path = Config.ConfigDir.c_str();
  path += ProgramText(IDS_HOTKEYS_INI).c_str();
  IniSection section(path.c_str(), ProgramText(IDS_GLOBAL_HOTKEYS).c_str());
  const int count = section.Read();
  codes.clear();
  Char key, value;
  for (int i = 0; i < count; ++i)
    if (section.GetEntry(i, key, value)) codes.push_back(std::atoi(key.c_str()));
  if (Config.EnableHotkeys && registeredFilters_.empty()) Register();
}

void GlobalHotkeyTable::Register() {
  // The hook library is asked only about first presses of the hotkeys' own
  // keys with their own modifiers, so that typing costs nothing else. A code without
  // modifiers never fires. With more codes than the library's table should
  // hold, every key is asked about.
  std::vector<uint32_t> filters;
  for (int32_t code : codes) {
    const uint32_t filter = static_cast<uint32_t>(code);
    if ((filter >> 16) == 0 || (filter & 0xFFFF) == 0 || (filter >> 16) > 7) continue;
    // Only first presses can fire a hotkey: releases and repeats are not
    // sent across either.
    const uint32_t pressed = filter | (kKeyFilterPressesOnly << 16);
    if (std::find(filters.begin(), filters.end(), pressed) == filters.end()) filters.push_back(pressed);
  }
  if (filters.empty()) return;
  if (filters.size() > kMaxKeyFilters) filters.assign(1, 0u);
  for (uint32_t filter : filters)
    if (RegisterHookCallback(kHookTypeKeyboard, nullptr, filter, OnKeyboardEvent, this, 0))
      registeredFilters_.push_back(filter);
  registered = static_cast<int>(registeredFilters_.size());
}

void GlobalHotkeyTable::Unload() {
  // What was registered goes, whatever the setting says now.
  for (uint32_t filter : registeredFilters_)
    UnregisterHookCallback(kHookTypeKeyboard, nullptr, filter, OnKeyboardEvent, this);
  registeredFilters_.clear();
  registered = 0;
  codes.clear();
}

int GlobalHotkeyTable::Add(int32_t code, GItem* item) {
  if (!item) return 0;
  char text[kDefinitionTextSize];
  DefinitionFault fault = DefinitionFault::None;
  if (!SerializeItemDefinition(item, text, &fault) || !text[0]) {
    DebugPrint("qlmx32: hotkey %ld not stored: %s\n", static_cast<long>(code), DefinitionFaultText(fault));
    return 0;
  }
  const bool written = WriteHotkeyFile(path.c_str(), std::to_string(code), text + 1);
  Unload();
  Load();
  return written ? 1 : 0;
}

int GlobalHotkeyTable::Remove(int32_t code) {
  // A file that cannot be written keeps the hotkey, and is not touched.
  if (!MenuStoreWritable(path.c_str())) return 0;
  const bool written = WriteHotkeyFile(path.c_str(), std::to_string(code), nullptr);
  Unload();
  Load();
  return written ? 1 : 0;
}

int GlobalHotkeyTable::GetDefinition(int32_t code, char* text, int size) {
  if (!text || size <= 0) return 0;
  text[0] = 0;
  const std::string key = std::to_string(code);
  GetPrivateProfileStringA(ProgramText(IDS_GLOBAL_HOTKEYS).c_str(), key.c_str(), "", text, static_cast<DWORD>(size),
                           path.c_str());
  return text[0] ? 1 : 0;
}

int GlobalHotkeyTable::Lookup(int32_t modifiers, int32_t virtualKey, char* text, int size) {
  const int32_t code = MakeHotkeyCode(modifiers, virtualKey);
  for (int32_t c : codes)
    if (c == code) return GetDefinition(code, text, size);
  return 0;
}

int32_t GlobalHotkeyTable::FindItem(GItem* item) {
  if (!item) return 0;
  char text[kDefinitionTextSize];
  for (int32_t code : codes) {
    if (!GetDefinition(code, text, sizeof text)) continue;
    GItem* made = CreateCommandLineItem(text);
    if (!made) continue;
    const int equal = made->IsEqual(item, 1);
    made->Release();
    if (equal) return code;
  }
  return 0;
}

uint32_t GlobalHotkeyTable::OnKeyboardEvent(uint32_t, uintptr_t, HookEvent* event, uintptr_t object) {
  if (!event) return 0;
  const uint32_t keyData = event->keyboard.keyFlags;
  // A release, or a repeat: a count above 1, or the key that was down
  // already (the system reports its repeats one at a time).
  if ((keyData & kKeyUp) || (keyData & 0xFFFF) > 1 || (keyData & kWasDown)) return 0;
  GlobalHotkeyTable* table = reinterpret_cast<GlobalHotkeyTable*>(object);
  if (!table) table = GlobalHotkeys;
  if (!table) return 0;
  const int32_t modifiers = HeldHotkeyModifiers();
  if (!modifiers) return 0;
  char text[kDefinitionTextSize];
  if (!table->Lookup(modifiers, static_cast<int32_t>(event->keyboard.virtualKey & 0xFFFF), text, sizeof text))
    return 0;
  // Decided at once; the item runs after the answer, so that no program's
  // typing waits for a slow start or a message box.
  GItem* item = CreateCommandLineItem(text);
  if (!item) return 0;
  if (!App.hMessageWindow || !PostMessageA(App.hMessageWindow, WM_RUNHOTKEYS, 0, 0)) {
    item->Release();
    return 0;
  }
  table->pending_.push_back(item);
  return 1;
}

void GlobalHotkeyTable::RunPending() {
  // An item that pumps messages may let the next hotkey in meanwhile.
  std::vector<GItem*> items;
  items.swap(pending_);
  for (GItem* item : items) {
    ++RunningHotkeyItem;
    item->Execute(nullptr);
    --RunningHotkeyItem;
    item->Release();
  }
}

// ---------------------------------------------------------------- the global one

void CreateGlobalHotkeyTable() {
  DestroyGlobalHotkeyTable();
  GlobalHotkeys = new (std::nothrow) GlobalHotkeyTable;
  if (GlobalHotkeys) GlobalHotkeys->Load();
}

void DestroyGlobalHotkeyTable() {
  GlobalHotkeyTable* table = GlobalHotkeys;
  GlobalHotkeys = nullptr;
  delete table;
}

int GlobalHotkeyTableExists() { return GlobalHotkeys ? 1 : 0; }

int RemoveGlobalHotkey(int32_t code) { return GlobalHotkeys ? GlobalHotkeys->Remove(code) : 0; }

void RunPendingHotkeys() {
  if (GlobalHotkeys) GlobalHotkeys->RunPending();
}

// ---------------------------------------------------------------- waiting changes

namespace {
struct StagedHotkey {
  GItem* item = nullptr;  // one reference
  int32_t oldCode = 0;
  int32_t newCode = 0;
};
StagedHotkey staged;
int deferrals = 0;
}  // namespace

void StageHotkeyChange(GItem* item, int32_t oldCode, int32_t newCode) {
  DropHotkeyChange();
  if (!item || !newCode) return;
  item->AddRef();
  staged = {item, oldCode, newCode};
}

void DropHotkeyChange() {
  GItem* item = staged.item;
  staged = {};
  if (item) item->Release();
}

int CommitHotkeyChange() {
  if (!staged.item) return 1;
  const StagedHotkey change = staged;
  staged = {};
  int done = 0;
  if (GlobalHotkeys && GlobalHotkeys->Add(change.newCode, change.item)) {
    change.item->ExtraValue2 = change.newCode;
    done = 1;
    // The old code would still run the entry.
    if (change.oldCode && change.oldCode != change.newCode) done = GlobalHotkeys->Remove(change.oldCode);
  }
  change.item->Release();
  return done;
}

HotkeyChangesDeferred::HotkeyChangesDeferred() { ++deferrals; }

HotkeyChangesDeferred::~HotkeyChangesDeferred() {
  if (--deferrals == 0) DropHotkeyChange();
}

int HotkeyChangesDeferred::Active() { return deferrals > 0; }

void SettleHotkeyChange(int ok) {
  if (!ok) {
    DropHotkeyChange();
  } else if (!HotkeyChangesDeferred::Active()) {
    CommitHotkeyChange();
  }
}

// ---------------------------------------------------------------- the list

void BuildHotkeyListMenu(GItem* submenu, GItem* itemBase) {
  if (!submenu || !GlobalHotkeys) return;
  GItem* last = itemBase ? itemBase : submenu;
  char command[64];
  LoadProgramText(IDS_MNU_HOTKEYITEM, command, sizeof command);
  char text[kDefinitionTextSize];
  // A copy: building the entries reads the file, which may change the table.
  const std::vector<int32_t> codes = GlobalHotkeys->codes;
  for (int32_t code : codes) {
    if (!GlobalHotkeys->GetDefinition(code, text, sizeof text)) continue;
    GItem* made = CreateCommandLineItem(text);
    if (!made) continue;
    made->ExtraValue2 = code;
    auto* entry = new (std::nothrow) InternalMNUExecItem(command);
    if (!entry) {
      made->Release();
      continue;
    }
    entry->Param = new (std::nothrow) ItemRefParam(made);
    Char label;
    HotkeyName(code, label);
    label += ": ";
    label += made->Label.c_str();
    entry->Label = label.c_str();
    entry->Params = std::to_string(code).c_str();
    made->Release();
    last = AppendMenuItem(submenu, last, entry);
  }
}
