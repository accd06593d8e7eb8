// The configuration record: the paths of the configuration files, the
// network user name, every QLMX.INI setting in a field named by its key, two
// fonts, four colours and the ten mouse and screen-area triggers.
#pragma once
#include <windows.h>
#include "base/Char.h"

class GItem;

// One trigger of the record: the menu it opens (one counted reference, or
// null; read by the item model at start-up), the "Only Desktop"
// flag (read and used for the four mouse-button triggers only; 0 for the
// others) and the "Deaktivated" flag. Both flags come from the trigger's
// section of ROOT.MNU.
struct TriggerMenu {
  GItem* Item = nullptr;
  int OnlyDesktop = 0;
  int Deaktivated = 0;
};

struct AppConfig {
  Char IniPath;           // ConfigDir + "\QLMX.INI"
  Char ConfigDir;         // the configuration directory
  Char UserName;          // network user name, or empty
  Char IconCacheDir;      // directory of the icon database files
  Char DLLExtension;      // [Language] suffix of the resource library names (at most 2 characters)
  int FullDrag = 0;
  int WithVirtualDesktop = 0;
  int Cols = 0;
  int Rows = 0;
  int SwitchToActiveWindow = 0;
  int AlwaysStickIcons = 0;
  int ShowIconsInVD = 0;
  int WithBitmapCache = 0;
  int MenuWMSettingsGlobal = 0;
  int MenuWMOldMMode = 0;
  int MenuWMPopupOverSubMark = 0;
  int MenuWMPopupOverSubMarkWide = 0;
  int PopupAlign = 0;
  int XMouseFlags = 0;
  int XMousePopupDelay = 0;      // milliseconds
  int RightTrackRButtonMenus = 0;
  int ExtendedRBSysMenu = 0;
  int SavePrivateDesktop = 0;
  int AutoDistributeShortCuts = 0;
  int EnableHotkeys = 0;
  int IconSize = 0;              // pixels
  int DrawStyle = 0;
  int WithIcons = 0;
  int WithDocIconSheet = 0;
  Char DocIcon;
  int DocIconID = 0;
  int DocIconLeftOffset = 0;
  int DocIconTopOffset = 0;
  int INICacheSize = 0;
  LOGFONTA ItemMenuFont = {};
  LOGFONTA TitleMenuFont = {};
  COLORREF ClrText = 0;
  COLORREF ClrBackground = 0;
  COLORREF ClrSelectedText = 0;
  COLORREF ClrSelectedBackground = 0;
  int DefaultKeyMapMode = 0;
  int LaunchStartup = 0;
  TriggerMenu RightTrigger;
  TriggerMenu MiddleTrigger;
  TriggerMenu LeftRightTrigger;
  TriggerMenu CtrlRightTrigger;
  TriggerMenu DoubleClickTrigger;
  TriggerMenu TitleBarTrigger;
  TriggerMenu TaskbarTrigger;
  int UseTasbar = 0;
  TriggerMenu DeskbarLeftTrigger;
  TriggerMenu DeskbarCenterTrigger;
  TriggerMenu DeskbarRightTrigger;
  int Align = 0;
  int AutoHide = 0;
  int OnTop = 0;
  int ResizeDesktop = 0;
  int HideDesktopIcons = 0;
  int MaxCenterItemWide = 0;     // pixels
  Char FileViewer;
  Char FileEditor;
  int Confirm = 0;               // bit set
  int MaxHistoryItems = 0;
  Char HistoryLabel;
  int AddDocs = 0;
  int AddExes = 0;
  int ShowZipAsDir = 0;
  int UseSystemDustbin = 0;
  int UseSystemRecent = 0;
  int UseSystemSendTo = 0;
  int UseSHFileOperations = 0;
  int DetectShellFolderInDir = 0;
  int UseInternalDirAsDefault = 0;
  int MinRes = 0;
  int MinMem = 0;
  int MinDF = 0;
  int UseDialogToolTips = 0;
  // [Language] NoSplashScreen as read while the program started (the key
  // is not read again afterwards).
  int NoSplashScreen = 0;
};

extern AppConfig Config;   // the one global configuration record

// Locates the configuration files, reads [Language] and loads the language
// library, warns about an unwritable configuration directory, then reads
// every other setting into cfg. Returns 1.
int ReadConfig(AppConfig& cfg);
// ReadConfig on the same record; its trigger items stay as they are.
void ReloadConfig(AppConfig& cfg);
// Empties the record's texts (not UserName); the trigger items are released
// where the triggers stop.
void ReleaseConfigRecord(AppConfig& cfg);

// The trigger flags of ROOT.MNU (ConfigDir + "\ROOT.MNU").
void GetRootMenuPath(const AppConfig& record, Char& path);
int ReadRootMenuInt(const AppConfig& record, const char* section, const char* key, int def);
int ReadOnlyDesktopFlag(const AppConfig& record, const char* section);
int ReadDeaktivatedFlag(const AppConfig& record, const char* section);

// GetPrivateProfileString of IniPath; a null default reads as "". Returns
// the number of characters copied.
int ReadIniString(const AppConfig& cfg, const char* section, const char* key, char* buffer, const char* def,
                  int size);
// Reads a text of at most size-1 characters into target; returns the count
// of ReadIniString, or 0 (target unchanged) when no buffer can be had.
int ReadIniChar(const AppConfig& cfg, const char* section, const char* key, Char& target, const char* def, int size);
// The [ItemMenuFont]/[TitleMenuFont] keys of section into font; the fields
// that are not stored keep the system font's values.
void ReadFontSettings(const AppConfig& cfg, const char* section, LOGFONTA& font);
// [DocumentIconStyle]; an empty DocIcon turns WithDocIconSheet off.
void ReadDocIconSettings(AppConfig& cfg);
// [Language]: the library suffix, the language library and the splash window.
void ReadLanguageSettings(AppConfig& cfg);
// The trigger flags of ROOT.MNU, [QLTaskBar] and [Monitor].
void ReadTriggerSettings(AppConfig& cfg);

// Configuration directory and QLMX.INI location.
// Fills ConfigDir, UserName, IconCacheDir and IniPath; copies the default
// files into a configuration directory that has no QLMX.INI. Returns 1.
int LocateConfigFile(AppConfig& cfg);
// 1 with UserName and ConfigDir set to <program dir>\cfg\<user> (created and
// filled at the user's first start); 0 when no per-user directory is used.
int ResolveUserConfigDir(AppConfig& cfg);
// A value without a backslash is taken in the program directory, one that
// begins with ".\" in the current directory; a trailing backslash is dropped.
int MakeProgramRelativePath(Char& path);
// Expands the program directory's *.INI and *.MNU files into target
// (created when missing). 1 when the directory exists and both copies worked.
int CopyDefaultConfigFiles(const char* target);
// Message box when ConfigDir cannot be written.
void WarnMissingConfigDir(const AppConfig& cfg);

// Test seam of the locator: the program directory, the command line and the
// network user it works from. A null member takes the real value (the
// module's directory, the command line given to WinMain, WNetGetUser); an
// empty userName means that no network user is known. Passing null restores
// the real values everywhere.
struct ConfigLocatorSeam {
  const char* programDir = nullptr;
  const char* commandLine = nullptr;
  const char* userName = nullptr;
};
void SetConfigLocatorSeam(const ConfigLocatorSeam* seam);
// The program directory the locator works from, without a trailing backslash.
Char ConfigProgramDirectory();
