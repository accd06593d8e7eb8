// The integer keys of QLMX.INI and the triggers' ROOT.MNU sections, section by
// section in the order the writer stores them. The reader and the writer both
// walk these tables, so a key is named, defaulted and bound to its field once.
#pragma once
#include <windows.h>
#include "app/AppConfig.h"
#include "resources/ProgramStrings.h"

// A section and key (program string ids), the default read when the key is
// missing, and the field of the configuration record it fills.
struct ConfigIntKey {
  UINT section;
  UINT key;
  int def;
  int AppConfig::*field;
};

// A trigger's section and its record.
struct ConfigTriggerKey {
  UINT section;
  TriggerMenu AppConfig::*field;
};

// The pop-up delay is read with the window-manager keys but written only when
// the user changed it (see WriteConfig), so it stands apart.
inline constexpr ConfigIntKey kXMousePopupDelayKey = {IDS_WINDOW_MANAGER, IDS_XMOUSE_POPUP_DELAY, 750,
                                                      &AppConfig::XMousePopupDelay};
// The cache size is read only: no dialog edits it, so the writer never stores it.
inline constexpr ConfigIntKey kINICacheSizeKey = {IDS_WINDOW_MANAGER, IDS_INI_CACHE_SIZE, 15, &AppConfig::INICacheSize};

inline constexpr ConfigIntKey kStyleKeys[] = {
    {IDS_STYLE, IDS_ICON_SIZE, 16, &AppConfig::IconSize},
    {IDS_STYLE, IDS_WITH_ICONS, 1, &AppConfig::WithIcons},
    {IDS_STYLE, IDS_DRAW_STYLE, 3, &AppConfig::DrawStyle},
};
inline constexpr ConfigIntKey kFileManagerKeys[] = {
    {IDS_FILE_MANAGER, IDS_CONFIRM, 63, &AppConfig::Confirm},
    {IDS_FILE_MANAGER, IDS_USE_SYSTEM_DUSTBIN, 1, &AppConfig::UseSystemDustbin},
    {IDS_FILE_MANAGER, IDS_USE_SYSTEM_RECENT, 0, &AppConfig::UseSystemRecent},
    {IDS_FILE_MANAGER, IDS_DETECT_SHELL_FOLDER_IN_DIR, 0, &AppConfig::DetectShellFolderInDir},
    {IDS_FILE_MANAGER, IDS_USE_SYSTEM_SEND_TO, 0, &AppConfig::UseSystemSendTo},
    {IDS_FILE_MANAGER, IDS_USE_SH_FILE_OPERATIONS, 1, &AppConfig::UseSHFileOperations},
};
inline constexpr ConfigIntKey kTaskBarKeys[] = {
    {IDS_QLTASKBAR, IDS_USE_TASBAR, 1, &AppConfig::UseTasbar},
    {IDS_QLTASKBAR, IDS_ALIGN, 0, &AppConfig::Align},
    {IDS_QLTASKBAR, IDS_ON_TOP, 1, &AppConfig::OnTop},
    {IDS_QLTASKBAR, IDS_AUTO_HIDE, 1, &AppConfig::AutoHide},
    {IDS_QLTASKBAR, IDS_RESIZE_DESKTOP, 0, &AppConfig::ResizeDesktop},
    {IDS_QLTASKBAR, IDS_HIDE_DESKTOP_ICONS, 0, &AppConfig::HideDesktopIcons},
    {IDS_QLTASKBAR, IDS_MAX_CENTER_ITEM_WIDE, 150, &AppConfig::MaxCenterItemWide},
};
inline constexpr ConfigIntKey kWindowManagerKeys[] = {
    {IDS_WINDOW_MANAGER, IDS_FULL_DRAG, 0, &AppConfig::FullDrag},
    {IDS_WINDOW_MANAGER, IDS_WITH_VIRTUAL_DESKTOP, 0, &AppConfig::WithVirtualDesktop},
    {IDS_WINDOW_MANAGER, IDS_MENU_WM_SETTINGS_GLOBAL, 0, &AppConfig::MenuWMSettingsGlobal},
    {IDS_WINDOW_MANAGER, IDS_MENU_WM_OLD_MMODE, 1, &AppConfig::MenuWMOldMMode},
    {IDS_WINDOW_MANAGER, IDS_MENU_WM_POPUP_OVER_SUB_MARK, 0, &AppConfig::MenuWMPopupOverSubMark},
    {IDS_WINDOW_MANAGER, IDS_MENU_WM_POPUP_OVER_SUB_MARK_WIDE, 20, &AppConfig::MenuWMPopupOverSubMarkWide},
    {IDS_WINDOW_MANAGER, IDS_EXTENDED_RB_SYS_MENU, 1, &AppConfig::ExtendedRBSysMenu},
    {IDS_WINDOW_MANAGER, IDS_SAVE_PRIVATE_DESKTOP, 1, &AppConfig::SavePrivateDesktop},
    {IDS_WINDOW_MANAGER, IDS_POPUP_ALIGN, 4, &AppConfig::PopupAlign},
    {IDS_WINDOW_MANAGER, IDS_RIGHT_TRACK_RBUTTON_MENUS, 0, &AppConfig::RightTrackRButtonMenus},
    {IDS_WINDOW_MANAGER, IDS_USE_DIALOG_TOOLTIPS, 1, &AppConfig::UseDialogToolTips},
    {IDS_WINDOW_MANAGER, IDS_AUTO_DISTRIBUTE_SHORTCUTS, 1, &AppConfig::AutoDistributeShortCuts},
    {IDS_WINDOW_MANAGER, IDS_ENABLE_HOTKEYS, 0, &AppConfig::EnableHotkeys},
    {IDS_WINDOW_MANAGER, IDS_LAUNCH_STARTUP, -1, &AppConfig::LaunchStartup},
    {IDS_WINDOW_MANAGER, IDS_XMOUSE_FLAGS, 0, &AppConfig::XMouseFlags},
};
inline constexpr ConfigIntKey kVirtualDesktopKeys[] = {
    {IDS_VIRTUAL_DESKTOP, IDS_ROWS, 2, &AppConfig::Rows},
    {IDS_VIRTUAL_DESKTOP, IDS_COLS, 2, &AppConfig::Cols},
    {IDS_VIRTUAL_DESKTOP, IDS_SWITCH_TO_ACTIVE_WINDOW, 1, &AppConfig::SwitchToActiveWindow},
    {IDS_VIRTUAL_DESKTOP, IDS_ALWAYS_STICK_ICONS, 1, &AppConfig::AlwaysStickIcons},
    {IDS_VIRTUAL_DESKTOP, IDS_SHOW_ICONS_IN_VD, 1, &AppConfig::ShowIconsInVD},
    {IDS_VIRTUAL_DESKTOP, IDS_WITH_BITMAP_CACHE, 1, &AppConfig::WithBitmapCache},
};
inline constexpr ConfigIntKey kMonitorKeys[] = {
    {IDS_MONITOR, IDS_MIN_RES, 30, &AppConfig::MinRes},
    {IDS_MONITOR, IDS_MIN_MEM, 1000, &AppConfig::MinMem},
    {IDS_MONITOR, IDS_MIN_DF, 3000, &AppConfig::MinDF},
};
inline constexpr ConfigIntKey kWinShellKeys[] = {
    {IDS_WIN_SHELL, IDS_USE_INTERNAL_DIR_AS_DEFAULT, 0, &AppConfig::UseInternalDirAsDefault},
    {IDS_WIN_SHELL, IDS_SHOW_ZIP_AS_DIR, 1, &AppConfig::ShowZipAsDir},
    {IDS_WIN_SHELL, IDS_DEFAULT_KEY_MAP_MODE, 0, &AppConfig::DefaultKeyMapMode},
};

inline constexpr ConfigTriggerKey kMouseTriggers[] = {
    {IDS_RIGHT_BUTTON, &AppConfig::RightTrigger},
    {IDS_MIDDLE_BUTTON, &AppConfig::MiddleTrigger},
    {IDS_CTRL_RIGHT_BUTTON, &AppConfig::CtrlRightTrigger},
    {IDS_LEFT_RIGHT_BUTTON, &AppConfig::LeftRightTrigger},
};
inline constexpr ConfigTriggerKey kAreaTriggers[] = {
    {IDS_DOUBLE_CLICK, &AppConfig::DoubleClickTrigger},
    {IDS_TITLE_BAR, &AppConfig::TitleBarTrigger},
};
inline constexpr ConfigTriggerKey kDeskbarTriggers[] = {
    {IDS_DESKBAR_LEFT, &AppConfig::DeskbarLeftTrigger},
    {IDS_DESKBAR_CENTER, &AppConfig::DeskbarCenterTrigger},
    {IDS_DESKBAR_RIGHT, &AppConfig::DeskbarRightTrigger},
};
