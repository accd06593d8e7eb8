// The hotkey pages: the Hotkeys page of the configuration sheet (the
// hotkey switches and the list of global hotkeys) and the Hotkey page of
// the item property sheets (the global hotkey of one item).
#include "app/AppConfig.h"
#include "app/Texts.h"
#include "base/ModuleText.h"
#include "commands/CommandItems.h"
#include "config/ConfigSheet.h"
#include "config/HotkeyItemPage.h"
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "items/HotkeyEdit.h"
#include "items/INIItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "resources/ProgramStrings.h"

namespace {
enum : int {
  kEnableHotkeysBox = 7020,
  kAutoDistributeBox = 7014,
  kHotkeyList = 7010,
  kNewHotkey = 7011,
  kEditHotkey = 7012,
  kDeleteHotkey = 7013,
  kAttentionLabel = 7000,
  kAttentionKey = 7002,
  kGlobalScope = 7003,
  kLocalScope = 7004,
  kGlobalHotkeyField = 7701,
  kLocalHotkeyLabel = 7703,
  kLocalHotkeyField = 7704,
};
}  // namespace

// ---------------------------------------------------------------- Hotkeys page

void HotkeysConfigPage::OnInitDialog(int) {
  if (list || !record || !sheet) return;
  Box(kEnableHotkeysBox);
  Box(kAutoDistributeBox);
  // The list of the hotkeys: a submenu whose expansion makes one entry per
  // hotkey of the table, painted in the program's draw style.
  char command[64];
  LoadProgramText(IDS_MNU_LISTHOTKEYS, command, sizeof command);
  GItem* root = CreateInternalSubItem(command, "", "");
  if (!root) return;
  auto* model = new HierListModel(root, &GlobalDrawStyle, nullptr);
  root->Release();  // the model holds it
  list = new DialogItemList(sheet, kHotkeyList, model, 0);
  model->Release();  // the control and its list window keep theirs
  new HotkeyListCommand(sheet, kNewHotkey, this, model, HotkeyListCommand::kNew);
  new HotkeyListCommand(sheet, kEditHotkey, this, model, HotkeyListCommand::kEdit);
  new HotkeyListCommand(sheet, kDeleteHotkey, this, model, HotkeyListCommand::kDelete);
  scope = new HotkeyListRadioGroup(sheet, model);
  scope->AddButton(kGlobalScope, 0);
  scope->AddButton(kLocalScope, 1);
}

int HotkeysConfigPage::OnDataChanged() {
  if (!list || !record) return 1;
  ShowSettingInBox(sheet, kEnableHotkeysBox, record->EnableHotkeys);
  ShowSettingInBox(sheet, kAutoDistributeBox, record->AutoDistributeShortCuts);
  // Setting the scope fills the list from the hotkey table.
  scope->SetValue(0);
  for (int id : {kGlobalScope, kLocalScope, kAttentionLabel, kAttentionKey}) ShowControl(id, 0);
  return 1;
}

int HotkeysConfigPage::Validate() {
  if (!list || !record) return 1;
  record->EnableHotkeys = ReadSettingFromBox(sheet, kEnableHotkeysBox);
  record->AutoDistributeShortCuts = ReadSettingFromBox(sheet, kAutoDistributeBox);
  return 1;
}

// ---------------------------------------------------------------- Hotkey item page

HotkeyItemPage::HotkeyItemPage(GItem** cell) : ItemPage(kHotkeyItemPageTemplate), itemCell(cell) {}

void HotkeyItemPage::OnInitDialog(int) {
  if (global || !sheet) return;
  global = new HotkeyEdit(sheet, kGlobalHotkeyField);
  local = new HotkeyEdit(sheet, kLocalHotkeyField);
}

int HotkeyItemPage::OnDataChanged() {
  if (!global || !GlobalHotkeys) return 0;
  GItem* item = Item();
  int32_t code = item ? item->ExtraValue2 : 0;
  if (!code && item) code = GlobalHotkeys->FindItem(item);
  openedCode = code;
  if (code) global->SetHotkey(code);
  ShowControl(kLocalHotkeyLabel, 0);
  ShowControl(kLocalHotkeyField, 0);
  return 1;
}

int HotkeyItemPage::Validate() {
  GItem* item = Item();
  if (!global || !item || !GlobalHotkeys) return 1;
  const int32_t code = global->GetHotkey();
  if (!code) return 1;
  // A hotkey file that cannot take the change is named with the reason;
  // the item then keeps the hotkey it had, and the sheet its other edits.
  if (!MenuStoreWritable(GlobalHotkeys->path.c_str(), true)) return 1;
  // Written once the entry itself is stored (the sheet's end or its
  // caller); the code it had then no longer runs it.
  StageHotkeyChange(item, openedCode, code);
  return 1;
}
