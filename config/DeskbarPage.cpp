// The Deskbar page of the configuration sheet.
#include <initializer_list>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "config/ConfigSheet.h"
#include "items/GItem.h"

namespace {
// Moves the deskbar settings between a configuration record and the controls of the sheet.
// OnInitDialog makes the controls once, OnDataChanged fills them from the record, and Validate
// copies them back; nothing is written to a file here. kRows ties a trigger of the record to its
// button and its box, and its index is also that of the button in buttons.
enum : int {
  kUseDeskbarBox = 5030,
  kAutoHideBox = 5003,
  kOnTopBox = 5004,
  kResizeDesktopBox = 5005,
  kHideIconsBox = 5006,
  kAlignTop = 5010,
  kAlignBottom = 5011,
};
}  // namespace

// In the order Validate takes them: left, right, centre.
const TriggerRow DeskbarConfigPage::kRows[3] = {
    {&AppConfig::DeskbarLeftTrigger, 5001, 5002, 0},
    {&AppConfig::DeskbarRightTrigger, 5033, 5034, 0},
    {&AppConfig::DeskbarCenterTrigger, 5031, 5032, 0},
};

void DeskbarConfigPage::OnInitDialog(int) {
  // useDeskbar doubles as the sign that the controls exist: a second call makes none anew, and the
  // other two methods do nothing while it is null.
  if (useDeskbar || !record) return;
  useDeskbar = Box(kUseDeskbarBox);
  for (int i = 0; i < 3; ++i) {
    buttons[i] = new MenuItemButton(sheet, kRows[i].button, (record->*kRows[i].trigger).Item);
    Box(kRows[i].none);
  }
  for (int id : {kAutoHideBox, kOnTopBox, kResizeDesktopBox, kHideIconsBox}) Box(id);
  align = new RadioGroup(sheet);
  // The radio values are the numbers Align stores: 0 for bottom, 1 for top.
  align->AddButton(kAlignBottom, 0);
  align->AddButton(kAlignTop, 1);
}

int DeskbarConfigPage::OnDataChanged() {
  if (!useDeskbar || !record) return 1;
  ShowSettingInBox(sheet, kUseDeskbarBox, record->UseTasbar);
  // The box carries Deaktivated, so it tells that the trigger is off, not that it is on.
  for (const TriggerRow& row : kRows) ShowSettingInBox(sheet, row.none, (record->*row.trigger).Deaktivated);
  ShowSettingInBox(sheet, kAutoHideBox, record->AutoHide);
  ShowSettingInBox(sheet, kOnTopBox, record->OnTop);
  ShowSettingInBox(sheet, kResizeDesktopBox, record->ResizeDesktop);
  ShowSettingInBox(sheet, kHideIconsBox, record->HideDesktopIcons);
  align->SetValue(record->Align);
  // The box is hidden when the program holds the desktop's list view
  // window; it is offered only when the program has none.
  if (App.hDesktopListView) ShowControl(kHideIconsBox, 0);
  return 1;
}

int DeskbarConfigPage::Validate() {
  if (!useDeskbar || !record) return 1;
  record->UseTasbar = ReadSettingFromBox(sheet, kUseDeskbarBox);
  for (int i = 0; i < 3; ++i) {
    TriggerMenu& t = record->*kRows[i].trigger;
    t.Deaktivated = ReadSettingFromBox(sheet, kRows[i].none);
    // Called for a switched-off trigger too, with the item its button holds now.
    TakeTriggerItem(t, buttons[i]->item);
  }
  record->AutoHide = ReadSettingFromBox(sheet, kAutoHideBox);
  record->OnTop = ReadSettingFromBox(sheet, kOnTopBox);
  record->ResizeDesktop = ReadSettingFromBox(sheet, kResizeDesktopBox);
  record->HideDesktopIcons = ReadSettingFromBox(sheet, kHideIconsBox);
  record->Align = align->GetValue();
  return 1;
}
