// The "Hotkey" page of the item property sheets: the global hotkey of the
// one item the sheet edits. The hotkey is stored in HOTKEYS.INI when the
// page is validated, at once and whatever the sheet does afterwards; no key
// entered leaves an item's hotkey as it is.
#pragma once
#include <windows.h>
#include "app/window/PropertyPage.h"

class GItem;
class HotkeyEdit;

class HotkeyItemPage : public ZPropertyPage {
public:
  // itemCell: the sheet's cell holding the item it edits (it may replace
  // the item); read when the page shows and validates.
  explicit HotkeyItemPage(GItem** itemCell = nullptr);
  void OnInitDialog(int zero) override;
  void OnRemoved() override {}
  // Shows the item's hotkey; 0 without a global hotkey table.
  int OnDataChanged() override;
  // Stores a key entered for the item; accepts in every case (a hotkey
  // file that refuses the change is named with the reason).
  int Validate() override;

  GItem* Item() const { return itemCell ? *itemCell : nullptr; }

  GItem** itemCell = nullptr;
  HotkeyEdit* global = nullptr;
  HotkeyEdit* local = nullptr;
};
