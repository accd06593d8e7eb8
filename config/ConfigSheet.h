// The configuration sheet: a tabbed modal dialog over a private working
// copy of the configuration, read afresh from QLMX.INI and ROOT.MNU when it
// opens. The pages edit the copy; OK has every page take its controls back
// (a page may refuse and keep the sheet open), writes the copy and, once the
// write succeeded, applies what lies outside the files (the icon caches, the
// shell switch, the system's menu delay). Cancel throws the copy away.
#pragma once
#include <windows.h>
#include "app/window/Dialog.h"
#include "app/window/DialogControls.h"
#include "app/window/PropertyPage.h"
#include "shell/IconDatabase.h"

struct AppConfig;
struct TriggerMenu;
class GItem;

// Template ids of the configuration dialog library.
enum ConfigTemplate : int {
  kConfigFrameTemplate = 7,
  kSettingsPageTemplate = 10,
  kMousePageTemplate = 11,
  kColorPageTemplate = 13,
  kMenusPageTemplate = 23,
  kFileMgrPageTemplate = 12,
  kDeskbarPageTemplate = 18,
  kHotkeyItemPageTemplate = 21,
  kHotkeysPageTemplate = 22,
};

// Control ids of the pages that the sheet itself reads.
enum ConfigControl : int {
  kStyleCombo = 1007,
  kWithIconsBox = 1008,
  kIconSize32 = 8008,
  kIconSize24 = 8009,
  kIconSize16 = 8010,
  kUseAsShellBox = 8080,
};

// Check boxes that show 0/1 settings: a three-state box shows -1 as
// indeterminate, a two-state box shows it unchecked; reading gives -1 for
// the indeterminate state, else 0 or 1.
void ShowSettingInBox(ZDialog* sheet, int controlId, int value);
int ReadSettingFromBox(ZDialog* sheet, int controlId);

// A page of the configuration sheet: its controls live in the sheet's
// window, so their objects are bound to the sheet.
class ConfigPage : public ZPropertyPage {
public:
  explicit ConfigPage(int templateId) { pageTemplateId = templateId; }
  void OnRemoved() override {}
  void SetRecord(AppConfig* working) { record = working; }

  AppConfig* record = nullptr;

protected:
  // A plain check box object of the sheet.
  ButtonControl* Box(int controlId, int forwardToSheet = 0);
  // A message box owned by the sheet: language text under language title.
  void Refuse(UINT textId, UINT titleId) const;
};

class SettingsConfigPage : public ConfigPage {
public:
  SettingsConfigPage() : ConfigPage(kSettingsPageTemplate) {}
  void OnInitDialog(int zero) override;
  int OnDataChanged() override;
  int Validate() override;

  ComboBoxControl* style = nullptr;
  ButtonControl* withIcons = nullptr;
  RadioGroup* iconSize = nullptr;
  TextControl* columns = nullptr;
  TextControl* rows = nullptr;
  ButtonControl* useAsShell = nullptr;
  ButtonControl* launchStartup = nullptr;

private:
  // Reads a 1 to 8 field into target; 0 after the page's message.
  int ReadDesktopCount(int controlId, int& target);
};

class MouseConfigPage : public ConfigPage {
public:
  MouseConfigPage() : ConfigPage(kMousePageTemplate) {}
  void OnInitDialog(int zero) override;
  int OnDataChanged() override;
  int Validate() override;

  ButtonControl* oldMenuMode = nullptr;
  TextControl* subMarkWidth = nullptr;
  RadioGroup* popupAlign = nullptr;
  TextControl* menuShowDelay = nullptr;
  RadioGroup* xmouse = nullptr;
  TextControl* xmouseDelay = nullptr;
  // The menu delay taken from the field by Validate, for the sheet to store
  // once the settings are written; -1 when it is not to be stored.
  int delayToStore = -1;
};

// A push button that holds one counted reference to a menu item (or none)
// and lets the user edit or replace it with the Edit Item dialog.
class MenuItemButton : public ButtonControl {
public:
  MenuItemButton(ZDialog* dialog, int controlId, GItem* item);
  ~MenuItemButton() override;
  void OnClick() override;

  GItem* item = nullptr;
};

// The trigger refers to the chosen item from now on: the item it held
// loses a reference, the chosen one gains one.
void TakeTriggerItem(TriggerMenu& trigger, GItem* chosen);

// One row of the Menus page: a trigger of the record, its button, its
// "None" box and its "Only Desktop" box (0 for none).
struct TriggerRow {
  TriggerMenu AppConfig::*trigger;
  int button, none, onlyDesktop;
};

class MenusConfigPage : public ConfigPage {
public:
  MenusConfigPage() : ConfigPage(kMenusPageTemplate) {}
  void OnInitDialog(int zero) override;
  int OnDataChanged() override;
  int Validate() override;

  MenuItemButton* buttons[7] = {};
  static const TriggerRow kRows[7];
};

class FileMgrConfigPage : public ConfigPage {
public:
  FileMgrConfigPage() : ConfigPage(kFileMgrPageTemplate) {}
  void OnInitDialog(int zero) override;
  int OnDataChanged() override;
  int Validate() override;

  TextControl* viewer = nullptr;
  TextControl* editor = nullptr;
  CheckGroup* confirm = nullptr;
  TextControl* maxHistory = nullptr;
};

// The Deskbar page: the deskbar's switch, its three menus with their
// "Deactivated" boxes, and its placement.
class DeskbarConfigPage : public ConfigPage {
public:
  DeskbarConfigPage() : ConfigPage(kDeskbarPageTemplate) {}
  void OnInitDialog(int zero) override;
  int OnDataChanged() override;
  int Validate() override;

  ButtonControl* useDeskbar = nullptr;
  MenuItemButton* buttons[3] = {};
  RadioGroup* align = nullptr;
  // Left, centre, right: the trigger, its button and its box.
  static const TriggerRow kRows[3];
};

class DialogItemList;
class HotkeyListRadioGroup;
class SampleItemList;

// The Color page: the four menu colours and the item font, each taken into
// the working record as soon as the system's colour or font dialog is
// confirmed, and a sample list painted with a draw style of its own built
// from the working record (the program's draw style stays until OK).
class ColorConfigPage : public ConfigPage {
public:
  ColorConfigPage() : ConfigPage(kColorPageTemplate) {}
  void OnInitDialog(int zero) override;
  int OnDataChanged() override;
  int Validate() override { return 1; }

  SampleItemList* sample = nullptr;
};

// The Hotkeys page: the two hotkey switches of the record and the list of
// the global hotkeys, whose New, Edit and Delete act on HOTKEYS.INI at once
// (Cancel does not undo them).
class HotkeysConfigPage : public ConfigPage {
public:
  HotkeysConfigPage() : ConfigPage(kHotkeysPageTemplate) {}
  void OnInitDialog(int zero) override;
  int OnDataChanged() override;
  int Validate() override;

  DialogItemList* list = nullptr;
  HotkeyListRadioGroup* scope = nullptr;
};

class ConfigSheet : public ZModalDialog {
public:
  // Runs the sheet modally on a working record read afresh; the result is
  // in LastModalResult (1 for OK, written and to be applied).
  explicit ConfigSheet(HWND parent);
  ~ConfigSheet() override;

  void Init() override;                    // hands the record to the pages
  void OnInitDialog(int zero) override;    // the pages' controls
  int CanClose(int* id) override;          // validation and writing on OK
  void AfterInit() override;               // the pages show the record
  void OnCommand(HWND window, int id, HWND control, int notification) override;
  void OnTimer(HWND window, UINT_PTR id) override;   // the focus, once in front
  // A page shown for the first time: its controls exist now.
  LRESULT OnNotify(HWND window, WPARAM controlId, NMHDR* header) override;

  HMODULE library = nullptr;
  AppConfig* working = nullptr;
  // XMousePopupDelay as read when the sheet opened.
  int openedXMousePopupDelay = 0;
  SettingsConfigPage settings;
  ColorConfigPage color;
  MouseConfigPage mouse;
  MenusConfigPage menus;
  FileMgrConfigPage fileMgr;
  DeskbarConfigPage deskbar;
  HotkeysConfigPage hotkeys;

private:
  // In tab order; the pages are made and validated in this order too. The
  // first page's controls are made with the sheet, every other page's when
  // its tab is first selected; a page never shown leaves the working record
  // as it was.
  ConfigPage* pages_[7] = {&settings, &color, &mouse, &menus, &fileMgr, &deskbar, &hotkeys};
  int focusTries_ = 0;
  // The Color page's sample draws in settings not yet chosen: nothing it
  // draws goes into the icon caches while the sheet is open.
  IconCacheWritesPaused iconCacheWritesPaused_;
  void ReleaseWorking();
};

// The system's submenu delay (HKCU "Control Panel\desktop" MenuShowDelay):
// its value, 0 when it cannot be read; writing stores the decimal text.
int ReadMenuShowDelay();
void WriteMenuShowDelay(int value);
