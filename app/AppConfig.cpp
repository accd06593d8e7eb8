// The QLMX.INI reader: fills the configuration record in a fixed order.
// Section and key names come by id from the program's own string table.
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/ConfigKeys.h"
#include "app/Splash.h"
#include "app/Texts.h"
#include "resources/ProgramStrings.h"
#include <cstdlib>
#include <cstring>
#include <string>

// Each setting goes from a string-table id to a section and key name, then through the Windows
// profile functions into a field of the caller's AppConfig. Plain integers are driven by tables of
// ids, defaults and member pointers, while texts, colours, fonts and trigger flags have readers of
// their own. ReadConfig runs them all and depends on LocateConfigFile having filled IniPath and
// ConfigDir first. IniPath serves the settings, ConfigDir leads to ROOT.MNU for the trigger flags.
// The readers also look at the shared App object and StartupInProgress.
AppConfig Config;

namespace {

// A section and a key name loaded by id, in buffers of the reader's own.
struct Names {
  char section[260];
  char key[1024];
  Names(UINT sectionId, UINT keyId) {
    LoadProgramText(sectionId, section, sizeof section);
    LoadProgramText(keyId, key, sizeof key);
  }
};

// The profile function returns an unsigned value; the cast back to int lets a negative entry or
// default keep its sign.
int ReadInt(const AppConfig& cfg, UINT section, UINT key, int def) {
  Names n(section, key);
  return static_cast<int>(GetPrivateProfileIntA(n.section, n.key, def, cfg.IniPath.c_str()));
}

template <size_t N>
void ReadIntKeys(AppConfig& cfg, const ConfigIntKey (&keys)[N]) {
  // The member pointer in the table row picks the field, so a new integer key needs a row and no
  // code here. A key absent from the file sets the field to the row's default, also on a reload.
  for (const ConfigIntKey& k : keys) cfg.*k.field = ReadInt(cfg, k.section, k.key, k.def);
}

// The window-manager keys the writer's table leaves out.
constexpr ConfigIntKey kReadAloneKeys[] = {kINICacheSizeKey, kXMousePopupDelayKey};

int ReadTextKey(AppConfig& cfg, UINT section, UINT key, Char& target, const char* def, int size) {
  Names n(section, key);
  return ReadIniChar(cfg, n.section, n.key, target, def, size);
}

// A signed decimal number (leading blanks and one sign, up to the first
// non-digit) as the 32-bit pattern of a COLORREF; an empty text is 0.
COLORREF ParseColour(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  // Unsigned arithmetic wraps instead of overflowing, so a colour written as a negative int comes
  // back bit for bit: "-2147483633" gives 0x8000000F, and "255" gives 0x000000FF, which is red.
  uint32_t value = 0;
  for (; *s >= '0' && *s <= '9'; ++s) value = value * 10u + static_cast<uint32_t>(*s - '0');
  return negative ? 0u - value : value;
}

// A colour key; a missing one reads as the system's colour of that part of
// a menu, so that a configuration without colours still gives readable
// menus. A value that is there holds as written, 0 and the empty text (0)
// included.
COLORREF ReadColour(const AppConfig& cfg, UINT key, int systemColour) {
  Names n(IDS_COLORS, key);
  // The default doubles as a marker: it comes back when the key is missing, which an empty default
  // could not tell apart from a key with an empty value.
  static const char kMissing[] = "\x01";
  char buf[30];
  ReadIniString(cfg, n.section, n.key, buf, kMissing, sizeof buf);
  if (std::strcmp(buf, kMissing) == 0) return GetSysColor(systemColour);
  return buf[0] ? ParseColour(buf) : 0;
}

// A trigger's flags, read from its ROOT.MNU section. Its menu item is the
// item model's to read (LoadTriggerMenuItems) at start-up.
void ReadTrigger(AppConfig& cfg, const ConfigTriggerKey& t, bool withOnlyDesktop) {
  // Item is left alone here, and OnlyDesktop too unless it is asked for, so a reload does not
  // disturb the menu reference.
  TriggerMenu& trigger = cfg.*t.field;
  char section[260];
  LoadProgramText(t.section, section, sizeof section);
  if (withOnlyDesktop) trigger.OnlyDesktop = ReadOnlyDesktopFlag(cfg, section);
  trigger.Deaktivated = ReadDeaktivatedFlag(cfg, section);
}

// The name without its directory; when the call fails, path is still empty and so is the result.
std::string ModuleFileName() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

}  // namespace

int ReadIniString(const AppConfig& cfg, const char* section, const char* key, char* buffer, const char* def,
                  int size) {
  if (!buffer || size <= 0) return 0;
  return static_cast<int>(
      GetPrivateProfileStringA(section, key, def ? def : "", buffer, static_cast<DWORD>(size), cfg.IniPath.c_str()));
}

int ReadIniChar(const AppConfig& cfg, const char* section, const char* key, Char& target, const char* def, int size) {
  if (size <= 0) return 0;
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  if (!buffer) return 0;
  buffer[0] = 0;
  int n = ReadIniString(cfg, section, key, buffer, def, size);
  // The target is assigned only after the read, so def may point into the target's own text.
  target = buffer;
  std::free(buffer);
  return n;
}

void ReadFontSettings(const AppConfig& cfg, const char* section, LOGFONTA& font) {
  std::memset(&font, 0, sizeof font);
  // The stock font fills every field first; the keys below then overwrite face, height, weight,
  // width, italic and underline.
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font);
  char key[1024];
  char def[LF_FACESIZE];
  LoadProgramText(IDS_MS_SANS_SERIF, def, sizeof def);
  LoadProgramText(IDS_LF_FACE_NAME, key, sizeof key);
  ReadIniString(cfg, section, key, font.lfFaceName, def, LF_FACESIZE);
  // Every call reloads the shared key buffer, so a key name does not outlast the next call.
  auto readInt = [&](UINT id, int d) {
    LoadProgramText(id, key, sizeof key);
    return static_cast<int>(GetPrivateProfileIntA(section, key, d, cfg.IniPath.c_str()));
  };
  font.lfHeight = readInt(IDS_LF_HEIGHT, 12);
  font.lfWeight = readInt(IDS_LF_WEIGHT, 400);
  font.lfWidth = readInt(IDS_LF_WIDTH, 10);
  font.lfItalic = static_cast<BYTE>(readInt(IDS_LF_ITALIC, 0));
  font.lfUnderline = static_cast<BYTE>(readInt(IDS_LF_UNDERLINE, 0));
}

void ReadDocIconSettings(AppConfig& cfg) {
  cfg.WithDocIconSheet = ReadInt(cfg, IDS_DOCUMENT_ICON_STYLE, IDS_WITH_DOC_ICON_SHEET, 0);
  // The temporary string lives until the end of this statement, so its pointer is valid throughout
  // the call. A missing key thus yields the program's own file name, while a key with an empty
  // value leaves DocIcon empty.
  ReadTextKey(cfg, IDS_DOCUMENT_ICON_STYLE, IDS_DOC_ICON, cfg.DocIcon, ModuleFileName().c_str(), MAX_PATH);
  cfg.DocIconID = ReadInt(cfg, IDS_DOCUMENT_ICON_STYLE, IDS_DOC_ICON_ID, 45);
  cfg.DocIconLeftOffset = ReadInt(cfg, IDS_DOCUMENT_ICON_STYLE, IDS_DOC_ICON_LEFT_OFFSET, 4);
  cfg.DocIconTopOffset = ReadInt(cfg, IDS_DOCUMENT_ICON_STYLE, IDS_DOC_ICON_TOP_OFFSET, 4);
  if (cfg.DocIcon.IsEmpty()) cfg.WithDocIconSheet = 0;
}

void ReadLanguageSettings(AppConfig& cfg) {
  // LoadResourceLibrary does nothing while a library is loaded, so without this release a changed
  // suffix would have no effect on a reload. Handles taken from the old library must not be used
  // after this point.
  FreeResourceLibrary(&App);
  // The size counts the terminating null: 3 leaves room for two characters.
  ReadTextKey(cfg, IDS_LANGUAGE, IDS_DLL_EXTENSION, cfg.DLLExtension, "", 3);
  LoadResourceLibrary(&App);
  if (StartupInProgress) {
    cfg.NoSplashScreen = ReadInt(cfg, IDS_LANGUAGE, IDS_NO_SPLASH_SCREEN, 0);
    if (cfg.NoSplashScreen == 0) ShowSplash();
  }
}

void ReadTriggerSettings(AppConfig& cfg) {
  for (const ConfigTriggerKey& t : kMouseTriggers) ReadTrigger(cfg, t, true);
  for (const ConfigTriggerKey& t : kAreaTriggers) ReadTrigger(cfg, t, false);
  ReadIntKeys(cfg, kTaskBarKeys);
  for (const ConfigTriggerKey& t : kDeskbarTriggers) ReadTrigger(cfg, t, false);
  // Relies on App.DetectOS having run before, since isWindows4 is 0 until then.
  if (App.isWindows4) {
    ReadTrigger(cfg, {IDS_NEW_UI_TASKBAR, &AppConfig::TaskbarTrigger}, false);
  } else {
    // Before Windows 4.x there is no notification area: the trigger is off.
    cfg.TaskbarTrigger.Deaktivated = 1;
  }
  ReadIntKeys(cfg, kMonitorKeys);
}

int ReadConfig(AppConfig& cfg) {
  // Must come first: the reads below take their file from the paths set here.
  LocateConfigFile(cfg);
  ReadLanguageSettings(cfg);
  WarnMissingConfigDir(cfg);

  ReadIntKeys(cfg, kStyleKeys);
  ReadDocIconSettings(cfg);
  ReadTextKey(cfg, IDS_FILE_MANAGER, IDS_FILE_VIEWER, cfg.FileViewer, "Notepad.exe", MAX_PATH);
  ReadTextKey(cfg, IDS_FILE_MANAGER, IDS_FILE_EDITOR, cfg.FileEditor, "Notepad.exe", MAX_PATH);
  ReadIntKeys(cfg, kFileManagerKeys);
  ReadTriggerSettings(cfg);

  char section[260];
  ReadFontSettings(cfg, LoadProgramText(IDS_ITEM_MENU_FONT, section, sizeof section), cfg.ItemMenuFont);
  ReadFontSettings(cfg, LoadProgramText(IDS_TITLE_MENU_FONT, section, sizeof section), cfg.TitleMenuFont);

  cfg.ClrText = ReadColour(cfg, IDS_CLR_TEXT, COLOR_MENUTEXT);
  cfg.ClrBackground = ReadColour(cfg, IDS_CLR_BACKGROUND, COLOR_MENU);
  cfg.ClrSelectedText = ReadColour(cfg, IDS_CLR_SELECTED_TEXT, COLOR_HIGHLIGHTTEXT);
  cfg.ClrSelectedBackground = ReadColour(cfg, IDS_CLR_SELECTED_BACKGROUND, COLOR_HIGHLIGHT);

  ReadIntKeys(cfg, kWindowManagerKeys);
  ReadIntKeys(cfg, kReadAloneKeys);
  // On Windows 4.x any nonzero value ends as 4, so 1 becomes 4, while 0 stays 0.
  if (App.isWindows4 && cfg.XMouseFlags != 0) cfg.XMouseFlags = 4;
  ReadIntKeys(cfg, kVirtualDesktopKeys);

  cfg.MaxHistoryItems = ReadInt(cfg, IDS_HISTORY, IDS_MAX_HISTORY_ITEMS, 15);
  char oftenUsed[260];
  LoadProgramText(IDS_OFTEN_USED, oftenUsed, sizeof oftenUsed);
  ReadTextKey(cfg, IDS_HISTORY, IDS_HISTORY_LABEL, cfg.HistoryLabel, oftenUsed, MAX_PATH);
  cfg.AddDocs = ReadInt(cfg, IDS_HISTORY, IDS_ADD_DOCS, 1);
  cfg.AddExes = ReadInt(cfg, IDS_HISTORY, IDS_ADD_EXES, 1);

  ReadIntKeys(cfg, kWinShellKeys);
  return 1;
}

void ReloadConfig(AppConfig& cfg) { ReadConfig(cfg); }

// Numbers, fonts, colours and trigger flags keep their values; only texts are emptied.
void ReleaseConfigRecord(AppConfig& cfg) {
  cfg.IniPath.Clear();
  cfg.DLLExtension.Clear();
  cfg.ConfigDir.Clear();
  cfg.IconCacheDir.Clear();
  cfg.FileViewer.Clear();
  cfg.FileEditor.Clear();
  cfg.HistoryLabel.Clear();
  cfg.DocIcon.Clear();
}

void GetRootMenuPath(const AppConfig& record, Char& path) {
  char name[MAX_PATH];
  path = record.ConfigDir.c_str();
  // No separator is added here, so the loaded name has to bring its own leading backslash.
  path += LoadProgramText(IDS_ROOT_MNU, name, sizeof name);
}

int ReadRootMenuInt(const AppConfig& record, const char* section, const char* key, int def) {
  Char path;
  // The path is built anew on each call and so follows a ConfigDir that has changed.
  GetRootMenuPath(record, path);
  return static_cast<int>(GetPrivateProfileIntA(section, key, def, path.c_str()));
}

int ReadOnlyDesktopFlag(const AppConfig& record, const char* section) {
  char key[MAX_PATH];
  return ReadRootMenuInt(record, section, LoadProgramText(IDS_ONLY_DESKTOP, key, sizeof key), 1);
}

// The default of 1 means that a trigger whose section or key is missing from ROOT.MNU counts as
// deactivated; it takes an explicit 0 to turn it on.
int ReadDeaktivatedFlag(const AppConfig& record, const char* section) {
  char key[MAX_PATH];
  return ReadRootMenuInt(record, section, LoadProgramText(IDS_DEAKTIVATED, key, sizeof key), 1);
}
