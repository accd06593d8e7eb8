// The Settings and Mouse pages of the configuration sheet, and the
// system's submenu delay that the Mouse page edits.
#include <cstdlib>
#include <cstring>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Texts.h"
#include "base/Handles.h"
#include "base/MsgBox.h"
#include "config/ConfigSheet.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

namespace {
// At most this many characters of a number field are read.
constexpr int kNumberFieldLength = 9;

// The text of a field of the sheet, at most kNumberFieldLength characters.
void FieldText(ZDialog* sheet, int controlId, char (&text)[kNumberFieldLength + 1]) {
  // Emptied first, so that a sheet without a window reads as an empty field, which the callers
  // refuse.
  text[0] = '\0';
  if (sheet && sheet->hwnd) GetDlgItemTextA(sheet->hwnd, controlId, text, sizeof text);
}

void ShowNumber(ZDialog* sheet, int controlId, int value) {
  if (sheet && sheet->hwnd) SetDlgItemInt(sheet->hwnd, controlId, static_cast<UINT>(value), TRUE);
}
}  // namespace

// ---------------------------------------------------------------- MenuShowDelay

int ReadMenuShowDelay() {
  // Both names come from the program's texts, the same two that WriteMenuShowDelay loads, so
  // reading and writing meet at one registry value. A key or value that cannot be read answers 0,
  // just like a stored 0.
  char keyName[260], valueName[260];
  LoadProgramText(IDS_DESKTOP_SETTINGS_KEY, keyName, sizeof keyName);
  LoadProgramText(IDS_MENU_SHOW_DELAY, valueName, sizeof valueName);
  RegistryKey key;
  if (RegOpenKeyA(HKEY_CURRENT_USER, keyName, key.put()) != ERROR_SUCCESS) return 0;
  char data[260] = "";
  // One byte is held back for the terminator, as registry text may be stored without one. If only
  // the three bytes of "400" come back, size is 3 and data[3] is set to zero before atoi reads the
  // text. Data too long for the buffer fails the query and answers 0.
  DWORD size = sizeof data - 1;
  if (RegQueryValueExA(key.get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
    return 0;
  data[size < sizeof data ? size : sizeof data - 1] = '\0';
  return std::atoi(data);
}

void WriteMenuShowDelay(int value) {
  char keyName[260], valueName[260];
  LoadProgramText(IDS_DESKTOP_SETTINGS_KEY, keyName, sizeof keyName);
  LoadProgramText(IDS_MENU_SHOW_DELAY, valueName, sizeof valueName);
  RegistryKey key;
  if (RegOpenKeyA(HKEY_CURRENT_USER, keyName, key.put()) != ERROR_SUCCESS) return;
  char data[32];
  wsprintfA(data, "%d", value);
  // The size counts the terminating zero, as REG_SZ data needs it: 400 is stored as 4 bytes.
  RegSetValueExA(key.get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                 static_cast<DWORD>(std::strlen(data) + 1));
}

// ---------------------------------------------------------------- Settings

void SettingsConfigPage::OnInitDialog(int) {
  // The controls are made once. A set style also tells OnDataChanged and Validate that the
  // controls exist; before that both return 1 without touching anything.
  if (style) return;
  style = new ComboBoxControl(sheet, kStyleCombo);
  char caption[260];
  for (int look = 0; look < 4; ++look)
    style->AddItem(look, LoadLanguageText(IDL_DRAW_STYLE_0 + static_cast<UINT>(look), caption, sizeof caption));
  style->forward = 1;
  withIcons = Box(kWithIconsBox, 1);
  // The buttons' values are the sizes themselves and none is 0, so Validate can take 0 to mean
  // that no button is checked.
  iconSize = new RadioGroup(sheet);
  iconSize->AddButton(kIconSize32, 32);
  iconSize->AddButton(kIconSize24, 24);
  iconSize->AddButton(kIconSize16, 16);
  iconSize->forward = 1;
  Box(8060);
  columns = new TextControl(sheet, 8023);
  rows = new TextControl(sheet, 8024);
  for (int id : {8072, 8070, 8071, 8062, 8064, 8050}) Box(id);
  useAsShell = Box(kUseAsShellBox);
  launchStartup = Box(8081);
  // Only Windows 95 takes a shell from SYSTEM.INI.
  if (App.osKind == 0 || App.osKind == 2) ShowControl(kUseAsShellBox, 0);
}

int SettingsConfigPage::OnDataChanged() {
  if (!style || !record) return 1;
  const AppConfig& r = *record;
  style->SetValue(r.DrawStyle);
  ShowSettingInBox(sheet, kWithIconsBox, r.WithIcons);
  iconSize->SetValue(r.IconSize);
  // The box is hidden but still exists, so the loop below fills it and Validate reads FullDrag
  // back from it.
  if (GetDlgItem(sheet->hwnd, 8050)) ShowControl(8050, 0);
  ShowNumber(sheet, 8024, r.Rows);
  ShowNumber(sheet, 8023, r.Cols);
  const struct {
    int id;
    int value;
  } boxes[] = {{8060, r.WithVirtualDesktop}, {8070, r.SwitchToActiveWindow}, {8071, r.AlwaysStickIcons},
               {8072, r.ShowIconsInVD},      {8050, r.FullDrag},             {8062, r.ExtendedRBSysMenu},
               {8064, r.SavePrivateDesktop}, {8081, r.LaunchStartup}};
  for (const auto& b : boxes) ShowSettingInBox(sheet, b.id, b.value);
  // This box shows what IsThisProgramTheShell answers now, not a field of the record, and Validate
  // does not read it.
  SendDlgItemMessageA(sheet->hwnd, kUseAsShellBox, BM_SETCHECK, IsThisProgramTheShell(&App) ? BST_CHECKED : BST_UNCHECKED,
                      0);
  if (style->controlWindow) SetFocus(style->controlWindow);
  return 1;
}

// Accepts 1 to 8 and writes target only then, so a refused field leaves the old count in place.
// "12" is out of range, and "abc" is too, because strtol makes 0 of it. At most nine characters
// arrive here, so the number fits a 32-bit long.
int SettingsConfigPage::ReadDesktopCount(int controlId, int& target) {
  char text[kNumberFieldLength + 1];
  FieldText(sheet, controlId, text);
  if (!text[0]) {
    Refuse(IDL_FIELD_EMPTY, IDL_FIELD_TITLE);
    return 0;
  }
  const long value = std::strtol(text, nullptr, 10);
  if (value < 1 || value > 8) {
    Refuse(IDL_FIELD_RANGE, IDL_FIELD_TITLE);
    return 0;
  }
  target = static_cast<int>(value);
  return 1;
}

// Copies the page into the record and checks the two counts last, rows before columns. A refusal
// returns 0 after the other fields have been written, so a caller must not take 0 for an untouched
// record.
int SettingsConfigPage::Validate() {
  if (!style || !record) return 1;
  AppConfig& r = *record;
  r.DrawStyle = style->GetValue();
  r.WithIcons = ReadSettingFromBox(sheet, kWithIconsBox);
  // No size checked (a size the page does not offer): the record keeps it.
  if (const int size = iconSize->GetValue()) r.IconSize = size;
  if (GetDlgItem(sheet->hwnd, 8050)) r.FullDrag = ReadSettingFromBox(sheet, 8050);
  r.ExtendedRBSysMenu = ReadSettingFromBox(sheet, 8062);
  r.SavePrivateDesktop = ReadSettingFromBox(sheet, 8064);
  r.LaunchStartup = ReadSettingFromBox(sheet, 8081);
  r.WithVirtualDesktop = ReadSettingFromBox(sheet, 8060);
  r.SwitchToActiveWindow = ReadSettingFromBox(sheet, 8070);
  r.AlwaysStickIcons = ReadSettingFromBox(sheet, 8071);
  r.ShowIconsInVD = ReadSettingFromBox(sheet, 8072);
  if (!ReadDesktopCount(8024, r.Rows)) return 0;
  if (!ReadDesktopCount(8023, r.Cols)) return 0;
  return 1;
}

// ---------------------------------------------------------------- Mouse

void MouseConfigPage::OnInitDialog(int) {
  if (oldMenuMode) return;
  oldMenuMode = Box(2100);
  Box(2101);
  subMarkWidth = new TextControl(sheet, 8061);
  popupAlign = new RadioGroup(sheet);
  popupAlign->AddButton(8091, 0);
  popupAlign->AddButton(8092, 4);
  popupAlign->AddButton(8093, 8);
  menuShowDelay = new TextControl(sheet, 8095);
  xmouse = new RadioGroup(sheet);
  xmouse->AddButton(8102, 0);
  xmouse->AddButton(8101, 1);
  xmouse->AddButton(8100, 4);
  xmouseDelay = new TextControl(sheet, 8103);
  if (!App.isWindows4) {
    ShowControl(8097, 0);
    ShowControl(8095, 0);
  }
  // One control is hidden on either system: the xmouse button of value 1 on Windows 4, the old
  // menu mode box elsewhere. Both still exist, so the code below fills and reads them without
  // asking for the system.
  ShowControl(App.isWindows4 ? 8101 : 2100, 0);
}

int MouseConfigPage::OnDataChanged() {
  if (!oldMenuMode || !record) return 1;
  const AppConfig& r = *record;
  ShowSettingInBox(sheet, 2100, r.MenuWMOldMMode);
  ShowSettingInBox(sheet, 2101, r.MenuWMPopupOverSubMark);
  subMarkWidth->SetValue(r.MenuWMPopupOverSubMarkWide);
  popupAlign->SetValue(r.PopupAlign);
  if (App.isWindows4) {
    // The delay belongs to the system and has no field in the record, so it is read from the
    // registry at each refresh.
    menuShowDelay->SetValue(ReadMenuShowDelay());
  } else {
    ShowControl(8097, 0);
    ShowControl(8095, 0);
  }
  xmouse->SetValue(0);
  xmouse->SetValue(r.XMouseFlags);
  xmouseDelay->SetValue(r.XMousePopupDelay);
  return 1;
}

int MouseConfigPage::Validate() {
  if (!oldMenuMode || !record) return 1;
  AppConfig& r = *record;
  // -1 means that there is no delay to store. It is set before the first check, so a refused field
  // cannot leave the delay of an earlier run behind.
  delayToStore = -1;
  char text[kNumberFieldLength + 1];
  FieldText(sheet, 8061, text);
  if (!text[0]) {
    Refuse(IDL_FIELD_EMPTY, IDL_FIELD_TITLE);
    return 0;
  }
  r.MenuWMPopupOverSubMarkWide = subMarkWidth->GetValue();
  r.MenuWMOldMMode = ReadSettingFromBox(sheet, 2100);
  r.MenuWMPopupOverSubMark = ReadSettingFromBox(sheet, 2101);
  r.PopupAlign = popupAlign->GetValue();
  if (App.isWindows4) {
    FieldText(sheet, 8095, text);
    if (!text[0]) {
      Refuse(IDL_FIELD_EMPTY, IDL_FIELD_TITLE);
      return 0;
    }
    const int delay = menuShowDelay->GetValue();
    // The notice appears only for a change: with 400 stored, 400 in the field passes quietly and
    // 200 shows it.
    if (delay != ReadMenuShowDelay()) {
      char notice[512], title[260];
      LoadLanguageText(IDL_MENU_SHOW_DELAY_NOTICE, notice, sizeof notice);
      LoadLanguageText(IDL_TITLE, title, sizeof title);
      AppMessageBox(sheet->hwnd, notice, title, MB_OK | MB_ICONINFORMATION);
    }
    // Stored by the sheet once the settings are written, so that a refusal
    // or Cancel leaves the system's setting alone.
    delayToStore = delay;
  }
  r.XMouseFlags = xmouse->GetValue();
  r.XMousePopupDelay = xmouseDelay->GetValue();
  return 1;
}
