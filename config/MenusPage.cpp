// The Menus page of the configuration sheet: the menu of each mouse and
// screen-area trigger with its "None" and "Only Desktop" flags, and the
// button that edits or replaces a trigger's menu.
#include "app/AppConfig.h"
#include "app/Application.h"
#include "config/ConfigSheet.h"
#include "config/EditItemDialog.h"
#include "items/GItem.h"

// ---------------------------------------------------------------- MenuItemButton

MenuItemButton::MenuItemButton(ZDialog* dialog, int controlId, GItem* held)
    : ButtonControl(dialog, controlId, 0), item(held) {
  if (item) item->AddRef();
}

MenuItemButton::~MenuItemButton() {
  if (item) item->Release();
  item = nullptr;
}

void MenuItemButton::OnClick() {
  RunEditItemDialog(dialog, dialog ? dialog->hwnd : nullptr, &item, 1);
}

void TakeTriggerItem(TriggerMenu& trigger, GItem* chosen) {
  if (trigger.Item == chosen) return;
  if (trigger.Item) trigger.Item->Release();
  trigger.Item = chosen;
  if (chosen) chosen->AddRef();
}

// ---------------------------------------------------------------- the page

// In the order Validate takes them: right, middle, left and right, Ctrl and
// right, double click, title bar, and the taskbar (Windows 4.x only).
const TriggerRow MenusConfigPage::kRows[7] = {
    {&AppConfig::RightTrigger, 2011, 2031, 2021},     {&AppConfig::MiddleTrigger, 2010, 2030, 2020},
    {&AppConfig::LeftRightTrigger, 2012, 2022, 2032}, {&AppConfig::CtrlRightTrigger, 2013, 2023, 2033},
    {&AppConfig::DoubleClickTrigger, 2014, 2024, 0},  {&AppConfig::TitleBarTrigger, 2015, 2025, 0},
    {&AppConfig::TaskbarTrigger, 2016, 2026, 0},
};

void MenusConfigPage::OnInitDialog(int) {
  if (buttons[0] || !record) return;
  for (int i = 0; i < 7; ++i) {
    const TriggerRow& row = kRows[i];
    buttons[i] = new MenuItemButton(sheet, row.button, (record->*row.trigger).Item);
    Box(row.none);
    if (row.onlyDesktop) Box(row.onlyDesktop);
  }
}

int MenusConfigPage::OnDataChanged() {
  if (!buttons[0] || !record) return 1;
  for (const TriggerRow& row : kRows) {
    const TriggerMenu& t = record->*row.trigger;
    ShowSettingInBox(sheet, row.none, t.Deaktivated);
    if (row.onlyDesktop) ShowSettingInBox(sheet, row.onlyDesktop, t.OnlyDesktop);
  }
  // The notification area exists from Windows 4.x on.
  if (!App.isWindows4) {
    ShowControl(2016, 0);
    ShowControl(2026, 0);
  }
  return 1;
}

int MenusConfigPage::Validate() {
  if (!buttons[0] || !record) return 1;
  for (int i = 0; i < 7; ++i) {
    const TriggerRow& row = kRows[i];
    if (row.button == 2016 && !App.isWindows4) continue;
    TriggerMenu& t = record->*row.trigger;
    t.Deaktivated = ReadSettingFromBox(sheet, row.none);
    TakeTriggerItem(t, buttons[i]->item);
    if (row.onlyDesktop) t.OnlyDesktop = ReadSettingFromBox(sheet, row.onlyDesktop);
  }
  return 1;
}
