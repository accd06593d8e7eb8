// The shipped configuration, end to end: qlmx32.exe starts on an empty
// configuration directory (it copies the default files there), in a Wine
// virtual desktop; a right click on the desktop opens the main menu, whose
// "Configuration..." entry opens the configuration sheet and whose "Exit"
// entry asks before it ends the program in order.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::RunningInstanceValue;
using testsupport::VisibleMenu;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::RunProgram;
using testsupport::Xdotool;

const char kDesktop[] = "qlship";

// Keys through the system's input, which reaches the open menu.
void Type(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  PumpFor(250);
}

std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The one visible dialog box titled "qlmx32", or null.
HWND ProgramBox() {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
    char title[64] = "";
    GetWindowTextA(w, title, sizeof title);
    if (IsWindowVisible(w) && std::string(title) == "qlmx32") return w;
  }
  return nullptr;
}
std::string BoxText(HWND box) {
  char text[1024] = "";
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

class Rig : public ::testing::Environment {
public:
  void SetUp() override {
    problem = desktop_.Open(kDesktop);
    if (!problem.empty()) return;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    cfg = std::string(temp) + "qlship" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(cfg.c_str(), nullptr);
    dump = cfg + "\\menus.txt";
    SetEnvironmentVariableA("QLMX_MENU_DUMP", dump.c_str());
    problem = program.Start(cfg, kDesktop);
  }
  void TearDown() override {
    program.Stop();
    desktop_.Close();
    testsupport::RemoveTree(cfg);
  }
  bool Running() const { return program.Running(); }

  std::string problem;
  std::string cfg, dump;
  testsupport::QlmxProcess program;

private:
  testsupport::VirtualDesktop desktop_;
};

Rig* g_rig = static_cast<Rig*>(::testing::AddGlobalTestEnvironment(new Rig));

// The configuration sheet of the running program, visible, or null.
HWND ConfigSheetWindow() {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", "Configuration Item"); w;
       w = FindWindowExA(nullptr, w, "#32770", "Configuration Item")) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (IsWindowVisible(w) && process == g_rig->program.Id()) return w;
  }
  return nullptr;
}

// The control that has the keyboard focus in the sheet's thread.
int FocusedControl(HWND sheet) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(sheet, nullptr), &info) || !info.hwndFocus) return 0;
  return GetDlgCtrlID(info.hwndFocus);
}

// The sheet's page of a template, selected as a click on its tab does
// (a page is made when its tab is first selected).
void SelectConfigPage(HWND sheet, int pageTemplate) {
  HWND tab = GetDlgItem(sheet, 1666);
  const LRESULT page = SendMessageA(tab, WM_USER + 22, static_cast<WPARAM>(pageTemplate), 0);
  if (page < 0) return;
  SendMessageA(tab, WM_USER + 5, static_cast<WPARAM>(page), 0);
  PumpFor(300);
}

// The pixels of a window as the screen shows it, row by row.
std::vector<COLORREF> WindowPixels(HWND window, int& width, int& height) {
  const RECT r = testsupport::WindowRect(window);
  width = r.right - r.left;
  height = r.bottom - r.top;
  std::vector<COLORREF> pixels;
  if (width <= 0 || height <= 0) return pixels;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (int i = 0; i < width * height; ++i)
      pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The dividers of a menu as look 2 draws them and the shipped look 3 does
// not: a black line across the middle half of the menu with a white line
// right under it (look 3 draws the black line only).
int LookTwoDividers(HWND menu) {
  int w = 0, h = 0;
  const std::vector<COLORREF> px = WindowPixels(menu, w, h);
  if (px.empty()) return -1;
  auto share = [&](int y, COLORREF colour) {
    int n = 0, all = 0;
    for (int x = w / 4; x < w - w / 4; ++x, ++all)
      if (px[static_cast<size_t>(y) * w + x] == colour) ++n;
    return all ? n * 100 / all : 0;
  };
  int dividers = 0;
  for (int y = 2; y + 1 < h - 2; ++y)
    if (share(y, RGB(0, 0, 0)) >= 80 && share(y + 1, RGB(255, 255, 255)) >= 80) ++dividers;
  return dividers;
}

// HKCU "Control Panel\desktop" MenuShowDelay as stored: its type and bytes,
// or "absent".
std::string MenuShowDelayAsStored() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return "no key";
  DWORD type = 0, size = 0;
  std::string stored = "absent";
  if (RegQueryValueExA(key, "MenuShowDelay", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    RegQueryValueExA(key, "MenuShowDelay", nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size);
    stored = std::to_string(type) + ":" + data.substr(0, size);
  }
  RegCloseKey(key);
  return stored;
}

class Shipped : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(g_rig->problem, "");
    ASSERT_TRUE(g_rig->Running()) << "an earlier test ended the program";
  }
  // Opens the main menu with a right click on the desktop.
  static bool OpenMainMenu() {
    // The menu of a trigger is released half a second after it closed.
    PumpFor(800);
    Xdotool("mousemove 300 200 sleep 0.2 click 3");
    if (!PumpUntil([] { return VisibleMenu() != nullptr; }, 5000)) return false;
    // Keys typed at once may come before the menu takes the keyboard.
    PumpFor(700);
    return VisibleMenu() != nullptr;
  }
  // Chooses the entry that many Up presses from the menu's end select.
  static void ChooseFromTheEnd(int ups) {
    for (int i = 0; i < ups; ++i) Type(VK_UP);
    Type(VK_RETURN);
  }
  static HWND WaitBox() {
    HWND box = nullptr;
    PumpUntil([&] { return (box = ProgramBox()) != nullptr; }, 8000);
    return box;
  }
  static void Press(HWND box, int id) {
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
    PumpUntil([] { return ProgramBox() == nullptr; }, 3000);
  }
  // "Configuration..." from the main menu: the sheet, in the foreground,
  // with the focus on the style combo.
  static HWND OpenSheet() {
    if (!OpenMainMenu()) return nullptr;
    ChooseFromTheEnd(2);
    HWND sheet = nullptr;
    PumpUntil([&] { return (sheet = ConfigSheetWindow()) != nullptr; }, 8000);
    // In front and settled: the late activation of a window brought to the
    // front moves the focus once more, and the sheet takes it back.
    auto ready = [&] { return GetForegroundWindow() == sheet && FocusedControl(sheet) == 1007; };
    if (sheet) PumpUntil([&] { return ready() && (PumpFor(400), ready()); }, 5000);
    return sheet;
  }
  static bool WaitClosed() {
    return PumpUntil([] { return ConfigSheetWindow() == nullptr; }, 5000);
  }
};

}  // namespace

TEST_F(Shipped, TheMainMenuEndsWithConfigurationAndExitAndTheirIcons) {
  const size_t mark = ReadFile(g_rig->dump).size();
  ASSERT_TRUE(OpenMainMenu());
  PumpFor(500);
  const std::string lines = ReadFile(g_rig->dump).substr(mark);
  std::string entries, icons;
  for (const std::string& line : Split(lines, '\n')) {
    std::string l = line;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (entries.empty() && l.compare(0, 11, "Main Menu: ") == 0) entries = l.substr(11);
    if (icons.empty() && l.compare(0, 16, "Main Menu icons:") == 0) icons = l.substr(17);
  }
  ASSERT_NE(entries, "") << lines;
  const std::vector<std::string> labels = Split(entries, '|'), locations = Split(icons, '|');
  ASSERT_EQ(labels.size(), locations.size()) << entries << "\n" << icons;
  auto plain = [](std::string s) {
    std::string out;
    for (char c : s)
      if (c != '&') out += c;
    return out;
  };
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(plain(labels[labels.size() - 2]), "Configuration...");
  EXPECT_EQ(plain(labels.back()), "Exit");
  EXPECT_EQ(locations[locations.size() - 2], "INTERNAL_ICON 17/17");
  EXPECT_EQ(locations.back(), "INTERNAL_ICON 3/16");
  Type(VK_ESCAPE);
  PumpUntil([] { return VisibleMenu() == nullptr; }, 3000);
}

std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

// The icon cache files of a directory by name, with their contents.
// Their names and sizes, for a failure's message.
std::string Listed(const std::vector<std::pair<std::string, std::string>>& caches) {
  std::string text;
  for (const auto& c : caches) text += c.first + " " + std::to_string(c.second.size()) + "; ";
  return text;
}

std::vector<std::pair<std::string, std::string>> IconCaches(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> caches;
  for (const std::string& name : FileNames(dir))
    if (name.rfind("ICNDB.", 0) == 0 || name.rfind("ICNIDX.", 0) == 0)
      caches.emplace_back(name, ReadFile(dir + "\\" + name));
  return caches;
}

// Every key of every section of a profile file: "[section] key=value".
std::vector<std::string> ProfileKeys(const std::string& file) {
  std::vector<std::string> keys;
  std::vector<char> sections(65536);
  const DWORD n = GetPrivateProfileSectionNamesA(sections.data(), static_cast<DWORD>(sections.size()), file.c_str());
  for (const char* section = sections.data(); section < sections.data() + n && *section;
       section += std::strlen(section) + 1) {
    std::vector<char> lines(65536);
    const DWORD m = GetPrivateProfileSectionA(section, lines.data(), static_cast<DWORD>(lines.size()), file.c_str());
    for (const char* line = lines.data(); line < lines.data() + m && *line; line += std::strlen(line) + 1)
      keys.push_back("[" + std::string(section) + "] " + line);
  }
  return keys;
}

// Escape after changes on every page: the files, the icon caches and the
// system's menu delay stay as they were.
TEST_F(Shipped, ConfigurationOpensTheSheetAndEscapeAfterChangesChangesNothing) {
  const std::string ini = g_rig->cfg + "\\QLMX.INI", root = g_rig->cfg + "\\ROOT.MNU";
  const std::string hotkeys = g_rig->cfg + "\\HOTKEYS.INI";
  const std::string iniBefore = ReadFile(ini), rootBefore = ReadFile(root), hotkeysBefore = ReadFile(hotkeys);
  const std::string delayBefore = MenuShowDelayAsStored();
  ASSERT_NE(iniBefore, "") << "the default configuration was copied";
  // The main menu once: its icons cached, the menu dump made.
  ASSERT_TRUE(OpenMainMenu());
  while (VisibleMenu()) Type(VK_ESCAPE);
  const std::vector<std::string> filesBefore = FileNames(g_rig->cfg);
  HWND sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  // The main menu that opened the sheet has had its icons cached by now.
  const auto cachesBefore = IconCaches(g_rig->cfg);
  EXPECT_FALSE(cachesBefore.empty()) << "the menu's icons are cached";
  EXPECT_EQ(GetForegroundWindow(), sheet) << "the sheet takes the foreground";
  char cls[64] = "";
  GetClassNameA(GetDlgItem(sheet, 1666), cls, sizeof cls);
  EXPECT_EQ(std::string(cls), "ZTabCtl");
  EXPECT_EQ(FocusedControl(sheet), 1007) << "the focus on the style combo";
  Type(VK_UP);  // the style
  SetDlgItemTextA(sheet, 8024, "5");
  PostMessageA(GetDlgItem(sheet, 8008), BM_CLICK, 0, 0);  // icon size 32
  SelectConfigPage(sheet, 13);                             // Color: its sample in the new look
  SelectConfigPage(sheet, 11);                             // Mouse
  const UINT delay = GetDlgItemInt(sheet, 8095, nullptr, TRUE);
  SetDlgItemInt(sheet, 8095, delay + 123, TRUE);
  PostMessageA(GetDlgItem(sheet, 2101), BM_CLICK, 0, 0);
  SelectConfigPage(sheet, 23);  // Menus: "None" of the right button
  PostMessageA(GetDlgItem(sheet, 2031), BM_CLICK, 0, 0);
  SelectConfigPage(sheet, 12);  // File Mgr.
  PostMessageA(GetDlgItem(sheet, 6004), BM_CLICK, 0, 0);
  SelectConfigPage(sheet, 18);  // Deskbar
  PostMessageA(GetDlgItem(sheet, 5030), BM_CLICK, 0, 0);
  SelectConfigPage(sheet, 22);  // Hotkeys
  PostMessageA(GetDlgItem(sheet, 7020), BM_CLICK, 0, 0);
  PumpFor(300);
  EXPECT_EQ(GetDlgItemInt(sheet, 8095, nullptr, TRUE), delay + 123) << "the delay was changed";
  SetForegroundWindow(sheet);
  Type(VK_ESCAPE);
  ASSERT_TRUE(WaitClosed());
  PumpFor(500);
  EXPECT_TRUE(g_rig->Running());
  EXPECT_EQ(ReadFile(ini), iniBefore) << "QLMX.INI unchanged";
  EXPECT_EQ(ReadFile(root), rootBefore) << "ROOT.MNU unchanged";
  EXPECT_EQ(ReadFile(hotkeys), hotkeysBefore) << "HOTKEYS.INI unchanged";
  EXPECT_EQ(FileNames(g_rig->cfg), filesBefore);
  // The icon caches byte for byte: the Color page's sample, drawn at the
  // sheet's icon size, adds nothing to them.
  EXPECT_TRUE(IconCaches(g_rig->cfg) == cachesBefore) << Listed(cachesBefore) << "then "
                                                      << Listed(IconCaches(g_rig->cfg));
  EXPECT_EQ(MenuShowDelayAsStored(), delayBefore) << "MenuShowDelay unchanged";
}

TEST_F(Shipped, UpAndReturnStoreLookTwoAndKeepEveryOtherKey) {
  const std::string ini = g_rig->cfg + "\\QLMX.INI";
  const std::vector<std::string> keysBefore = ProfileKeys(ini);
  const std::vector<std::string> filesBefore = FileNames(g_rig->cfg);
  ASSERT_EQ(GetPrivateProfileIntA("Style", "DrawStyle", -1, ini.c_str()), 3u) << "the shipped look";
  // The shipped look's menu: its dividers have no white line.
  ASSERT_TRUE(OpenMainMenu());
  EXPECT_EQ(LookTwoDividers(VisibleMenu()), 0) << "look 3's dividers";
  while (VisibleMenu()) Type(VK_ESCAPE);
  HWND sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  Type(VK_UP);
  Type(VK_RETURN);
  ASSERT_TRUE(WaitClosed());
  PumpFor(500);
  EXPECT_EQ(GetPrivateProfileIntA("Style", "DrawStyle", -1, ini.c_str()), 2u);
  const std::vector<std::string> keysAfter = ProfileKeys(ini);
  for (const std::string& key : keysBefore) {
    if (key.rfind("[Style] DrawStyle=", 0) == 0) continue;
    EXPECT_NE(std::find(keysAfter.begin(), keysAfter.end(), key), keysAfter.end()) << key << " reads back";
  }
  EXPECT_EQ(FileNames(g_rig->cfg), filesBefore) << "no temporary file left";
  // The next menu is painted in look 2 (its picture for the docs).
  ASSERT_TRUE(OpenMainMenu());
  testsupport::Screenshot(VisibleMenu(), "menu-look2.png");
  EXPECT_EQ(LookTwoDividers(VisibleMenu()), 2) << "both dividers of the main menu in look 2";
  while (VisibleMenu()) Type(VK_ESCAPE);

  // The shipped look again, for the tests after this one.
  sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  Type(VK_DOWN);
  Type(VK_RETURN);
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(GetPrivateProfileIntA("Style", "DrawStyle", -1, ini.c_str()), 3u);
  ASSERT_TRUE(OpenMainMenu());
  EXPECT_EQ(LookTwoDividers(VisibleMenu()), 0) << "look 3 again";
  while (VisibleMenu()) Type(VK_ESCAPE);
}

// Icon size 32 chosen on the Settings page makes the next popup taller
// than the shipped 16; 16 again restores its height.
TEST_F(Shipped, IconSize32MakesTheNextPopupTaller) {
  const std::string ini = g_rig->cfg + "\\QLMX.INI";
  ASSERT_EQ(GetPrivateProfileIntA("Style", "IconSize", -1, ini.c_str()), 16u) << "the shipped size";
  auto menuHeight = [] {
    if (!OpenMainMenu()) return 0L;
    const RECT r = testsupport::WindowRect(VisibleMenu());
    while (VisibleMenu()) Type(VK_ESCAPE);
    return r.bottom - r.top;
  };
  auto choose = [](int button) {
    HWND sheet = OpenSheet();
    if (!sheet) return false;
    PostMessageA(GetDlgItem(sheet, button), BM_CLICK, 0, 0);
    PumpFor(300);
    PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    return WaitClosed();
  };
  const long before = menuHeight();
  ASSERT_GT(before, 0);
  ASSERT_TRUE(choose(8008));  // 32
  EXPECT_EQ(GetPrivateProfileIntA("Style", "IconSize", -1, ini.c_str()), 32u);
  const long taller = menuHeight();
  EXPECT_GT(taller, before) << "the entries are as high as their icons";
  ASSERT_TRUE(choose(8010));  // 16 again, for the tests after this one
  EXPECT_EQ(GetPrivateProfileIntA("Style", "IconSize", -1, ini.c_str()), 16u);
  EXPECT_EQ(menuHeight(), before);
}

// The seven pages of the sheet, each shown in turn (their pictures for the
// docs); Escape then changes nothing.
TEST_F(Shipped, TheSevenPagesShowInTurn) {
  const std::string ini = g_rig->cfg + "\\QLMX.INI";
  const std::string iniBefore = ReadFile(ini);
  HWND sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  HWND tab = GetDlgItem(sheet, 1666);
  const char* names[] = {"settings", "color", "mouse", "menus", "filemgr", "deskbar", "hotkeys"};
  for (int page = 0; page < 7; ++page) {
    SendMessageA(tab, WM_USER + 5, static_cast<WPARAM>(page), 0);
    PumpFor(600);
    testsupport::Screenshot(sheet, std::string("config-") + names[page] + ".png");
  }
  Type(VK_ESCAPE);
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(ReadFile(ini), iniBefore);
}

// The access key of an entry of the last dumped "Main Menu" line (the
// character after its '&'), or 0.
char AccessKeyOf(const std::string& dump, const std::string& label) {
  std::string entries;
  for (const std::string& line : Split(dump, '\n'))
    if (line.compare(0, 11, "Main Menu: ") == 0) entries = line.substr(11);
  for (std::string entry : Split(entries, '|')) {
    if (!entry.empty() && entry.back() == '\r') entry.pop_back();
    if (!entry.empty() && entry.back() == '>') entry.pop_back();
    std::string plain;
    char key = 0;
    for (size_t i = 0; i < entry.size(); ++i) {
      if (entry[i] == '&' && i + 1 < entry.size()) key = entry[i + 1];
      else plain += entry[i];
    }
    if (plain == label) return key;
  }
  return 0;
}

// A program run from the main menu becomes the first entry of its "Often
// Used" submenu, which RECENT.MNU in the configuration directory holds.
// The program's visible dialog of the caption (the system's colour dialog
// among them), or null.
HWND ProgramDialog(const char* caption) {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", caption); w; w = FindWindowExA(nullptr, w, "#32770", caption)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (IsWindowVisible(w) && process == g_rig->program.Id()) return w;
  }
  return nullptr;
}

// A colour chosen in Wine's colour dialog behind a button of the Color
// page, then OK in the dialog and the sheet; whether the sheet closed.
bool ChooseColour(HWND sheet, int button, int red, int green, int blue) {
  SelectConfigPage(sheet, 13);
  // The click runs the colour dialog modally in the program: posted.
  PostMessageA(GetDlgItem(sheet, button), BM_CLICK, 0, 0);
  HWND picker = nullptr;
  if (!PumpUntil([&] { return (picker = ProgramDialog("Color")) != nullptr; }, 8000)) return false;
  // Wine's colour dialog: red, green and blue fields 706, 707, 708.
  EXPECT_NE(GetDlgItem(picker, 706), nullptr);
  SetDlgItemInt(picker, 706, static_cast<UINT>(red), FALSE);
  SetDlgItemInt(picker, 707, static_cast<UINT>(green), FALSE);
  SetDlgItemInt(picker, 708, static_cast<UINT>(blue), FALSE);
  PostMessageA(picker, WM_COMMAND, IDOK, 0);
  if (!PumpUntil([] { return ProgramDialog("Color") == nullptr; }, 5000)) return false;
  PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  return PumpUntil([] { return ConfigSheetWindow() == nullptr; }, 5000);
}

// A text colour alone leaves the icon caches; a green background renews
// them and paints the next menu.
TEST_F(Shipped, AGreenBackgroundFromTheColourDialogIsStoredAndPaintsTheNextMenu) {
  const std::string ini = g_rig->cfg + "\\QLMX.INI";
  auto stored = [&](const char* key) {
    char value[32] = "";
    GetPrivateProfileStringA("Colors", key, "", value, sizeof value, ini.c_str());
    return std::string(value);
  };
  HWND sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  const auto caches = IconCaches(g_rig->cfg);
  ASSERT_FALSE(caches.empty()) << "the main menu's icons are cached";
  ASSERT_TRUE(ChooseColour(sheet, 4011, 0, 0, 128));
  EXPECT_EQ(stored("ClrText"), "8388608");
  EXPECT_TRUE(IconCaches(g_rig->cfg) == caches) << "a text colour leaves the icon caches";

  sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  const auto cachesBefore = IconCaches(g_rig->cfg);
  ASSERT_TRUE(ChooseColour(sheet, 4012, 0, 128, 0));
  EXPECT_EQ(stored("ClrBackground"), "32768");
  EXPECT_FALSE(IconCaches(g_rig->cfg) == cachesBefore) << "the background renews the icon caches";

  // The next menu: most of its right margin has the new background.
  ASSERT_TRUE(OpenMainMenu());
  HWND menu = VisibleMenu();
  ASSERT_NE(menu, nullptr);
  RECT r;
  GetWindowRect(menu, &r);
  HDC screen = GetDC(nullptr);
  int green = 0, all = 0;
  for (int y = r.top + 4; y < r.bottom - 4; y += 2, ++all)
    if (GetPixel(screen, r.right - 6, y) == RGB(0, 128, 0)) ++green;
  ReleaseDC(nullptr, screen);
  EXPECT_GT(green * 2, all) << green << " of " << all << " pixels green";
  while (VisibleMenu()) Type(VK_ESCAPE);
  // The caches made anew hold the icons of the menu painted since.
  EXPECT_TRUE(PumpUntil([] { return !IconCaches(g_rig->cfg).empty(); }, 3000));
}

// The "None" box of the right button: the next right click on the desktop
// opens nothing, while the middle button's menu still opens; a second
// start's sheet turns it on again.
TEST_F(Shipped, TheNoneBoxOfTheRightButtonTurnsItsMenuOff) {
  const std::string root = g_rig->cfg + "\\ROOT.MNU";
  auto deaktivated = [&] { return GetPrivateProfileIntA("Right Mouse Button", "Deaktivated", -1, root.c_str()); };
  ASSERT_EQ(deaktivated(), 0u);
  HWND sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  SelectConfigPage(sheet, 23);
  PostMessageA(GetDlgItem(sheet, 2031), BM_CLICK, 0, 0);
  PumpFor(300);
  EXPECT_EQ(SendMessageA(GetDlgItem(sheet, 2031), BM_GETCHECK, 0, 0), BST_CHECKED);
  PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(deaktivated(), 1u);

  // A right click, then a middle click: the middle button's menu shows that
  // both were handled, and the right one opened nothing.
  PumpFor(800);
  const size_t mark = ReadFile(g_rig->dump).size();
  Xdotool("mousemove 300 200 sleep 0.2 click 3 sleep 0.5 click 2");
  EXPECT_TRUE(PumpUntil([] { return VisibleMenu() != nullptr; }, 5000)) << "the middle button's menu";
  PumpFor(300);
  const std::string opened = ReadFile(g_rig->dump).substr(mark);
  EXPECT_EQ(opened.find("Main Menu: "), std::string::npos) << opened;
  EXPECT_NE(opened.find("Programs: "), std::string::npos) << opened;
  while (VisibleMenu()) Type(VK_ESCAPE);

  // On again, through the sheet a second start opens.
  PROCESS_INFORMATION second = {};
  ASSERT_TRUE(RunProgram("\"" + BinDir() + "\\qlmx32.exe\" /CMD ^Type=9^Label=Config^Cmd=MNU_CONFIG", 0, kDesktop,
                         &second));
  sheet = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (sheet = ConfigSheetWindow()) != nullptr; }, 10000));
  if (sheet) {
    SelectConfigPage(sheet, 23);
    PostMessageA(GetDlgItem(sheet, 2031), BM_CLICK, 0, 0);
    PumpFor(300);
    PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitClosed());
  }
  testsupport::WaitExitPumping(second.hProcess, 10000);
  CloseHandle(second.hProcess);
  EXPECT_EQ(deaktivated(), 0u);
  ASSERT_TRUE(OpenMainMenu()) << "the right button's menu again";
  while (VisibleMenu()) Type(VK_ESCAPE);
}

TEST_F(Shipped, ARunProgramAppearsInOftenUsed) {
  const std::string recent = g_rig->cfg + "\\RECENT.MNU";
  EXPECT_EQ(ReadFile(recent), "") << "nothing recorded before a run";
  size_t mark = ReadFile(g_rig->dump).size();
  ASSERT_TRUE(OpenMainMenu());
  const char notepadKey = AccessKeyOf(ReadFile(g_rig->dump).substr(mark), "Notepad");
  ASSERT_NE(notepadKey, 0) << ReadFile(g_rig->dump).substr(mark);
  Type(LOBYTE(VkKeyScanA(notepadKey)));
  HWND notepad = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (notepad = FindWindowA("Notepad", nullptr)) != nullptr; }, 10000));
  if (VisibleMenu()) Type(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return ReadFile(recent).find("1Cmd=notepad.exe") != std::string::npos; }, 5000))
      << ReadFile(recent);
  EXPECT_NE(ReadFile(recent).find("[Often Used]"), std::string::npos);
  if (notepad) PostMessageA(notepad, WM_CLOSE, 0, 0);
  PumpUntil([] { return FindWindowA("Notepad", nullptr) == nullptr; }, 5000);

  mark = ReadFile(g_rig->dump).size();
  ASSERT_TRUE(OpenMainMenu());
  const char recentKey = AccessKeyOf(ReadFile(g_rig->dump).substr(mark), "Often Used");
  ASSERT_NE(recentKey, 0);
  Type(LOBYTE(VkKeyScanA(recentKey)));
  std::string opened;
  PumpUntil(
      [&] {
        for (const std::string& line : Split(ReadFile(g_rig->dump).substr(mark), '\n'))
          if (line.compare(0, 12, "Often Used: ") == 0) opened = line;
        return !opened.empty();
      },
      5000);
  if (!opened.empty() && opened.back() == '\r') opened.pop_back();
  std::string plain;
  for (char c : opened)
    if (c != '&') plain += c;
  EXPECT_EQ(plain, "Often Used: Often Used|Notepad") << "its head, then the run program";
  while (VisibleMenu()) Type(VK_ESCAPE);
}

TEST_F(Shipped, ExitAsksAndNoKeepsTheProgramRunning) {
  ASSERT_TRUE(OpenMainMenu());
  ChooseFromTheEnd(1);
  HWND box = WaitBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxText(box), "Do you really want to quit qlmx32?");
  EXPECT_NE(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "topmost";
  EXPECT_NE(GetDlgItem(box, IDYES), nullptr);
  EXPECT_NE(GetDlgItem(box, IDNO), nullptr);
  Press(box, IDNO);
  PumpFor(2000);
  EXPECT_TRUE(g_rig->Running());
  EXPECT_NE(FindWindowA("ZDLLMSG", nullptr), nullptr);
  EXPECT_NE(RunningInstanceValue(), "");
}

// Last: it ends the program.
TEST_F(Shipped, ExitYesEndsTheProgramInOrder) {
  ASSERT_TRUE(OpenMainMenu());
  ChooseFromTheEnd(1);
  HWND box = WaitBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxText(box), "Do you really want to quit qlmx32?");
  Press(box, IDYES);
  EXPECT_TRUE(PumpUntil([] { return !g_rig->Running(); }, 20000)) << "the process ends";
  DWORD code = 99;
  GetExitCodeProcess(g_rig->program.Process(), &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(RunningInstanceValue(), "") << "RunningInstance removed";
  EXPECT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr) << "no message window left";
}
