/*
 * Sets up the global state that menus are drawn from and gives tests the means to write menu
 * files, list native menus and inspect drawn pixels. EnsureMenuEnvironment fills App and Config
 * first and then makes GlobalDrawStyle from them, so it belongs before any drawing or text lookup.
 * WriteMenu stores numbered records, and MenuItemFor makes the submenu item that refers to the
 * same file and section.
 */
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "base/OsVersion.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "menuview/DrawStyle.h"

namespace menutest {

// The old style is deleted, so pointers to it must not be kept across this call.
void RebuildDrawStyle() {
  delete GlobalDrawStyle;
  GlobalDrawStyle = CreateDrawStyle(Config.DrawStyle, Config);
  if (GlobalDrawStyle) GlobalDrawStyle->installed = 1;
}

// Kind 2 with windows4 0 gives NT 3.51, for example; kind 1 ignores windows4. App takes over the
// override only through DetectOS.
ScopedOsKind::ScopedOsKind(int osKind, int windows4) {
  // The system of that kind: NT 4.0 or 3.51, Windows 95, Win32s.
  if (osKind == 2) SetOsVersionOverride(VER_PLATFORM_WIN32_NT, windows4 ? 4 : 3, windows4 ? 0 : 51);
  else if (osKind == 1) SetOsVersionOverride(VER_PLATFORM_WIN32_WINDOWS, 4, 0);
  else SetOsVersionOverride(VER_PLATFORM_WIN32s, windows4 ? 4 : 3, windows4 ? 0 : 10);
  App.DetectOS();
}

ScopedOsKind::~ScopedOsKind() {
  // Ends the override altogether and does not bring back an earlier one, so these objects must not
  // be nested.
  SetOsVersionOverride(-1);
  App.DetectOS();
}

void EnsureMenuEnvironment() {
  if (!App.hInstance) App.hInstance = GetModuleHandleA(nullptr);
  if (!App.hResourceLibrary) App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
  App.DetectOS();
  // The defaults are set once, so settings that a test changes survive later calls.
  static bool configured = false;
  if (!configured) {
    configured = true;
    Config.ClrText = RGB(0, 0, 0);
    Config.ClrBackground = RGB(192, 192, 192);
    Config.ClrSelectedText = RGB(255, 255, 255);
    Config.ClrSelectedBackground = RGB(0, 0, 128);
    LOGFONTA font = {};
    font.lfHeight = -13;
    font.lfWeight = FW_NORMAL;
    lstrcpyA(font.lfFaceName, "Tahoma");
    Config.ItemMenuFont = font;
    Config.DrawStyle = 0;
    Config.WithIcons = 0;
    Config.IconSize = 16;
    Config.AutoDistributeShortCuts = 1;
    Config.INICacheSize = 15;
    Config.MenuWMPopupOverSubMarkWide = 20;
  }
  if (!GlobalDrawStyle) RebuildDrawStyle();
}

// Numbering starts at 1. Records already in the section beyond the new ones stay there, so a
// shorter list does not shorten the menu.
void WriteMenu(const std::string& file, const std::string& section, const std::vector<Entry>& entries) {
  int n = 1;
  for (const Entry& e : entries) {
    const std::string k = std::to_string(n++);
    WritePrivateProfileStringA(section.c_str(), (k + "Type").c_str(), std::to_string(e.type).c_str(), file.c_str());
    WritePrivateProfileStringA(section.c_str(), (k + "Label").c_str(), e.label.c_str(), file.c_str());
    WritePrivateProfileStringA(section.c_str(), (k + "Cmd").c_str(), e.cmd.c_str(), file.c_str());
  }
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

GItem* MenuItemFor(const std::string& file, const std::string& section) {
  return new SubINIItem(section.c_str(), file.c_str());
}

std::string DumpMenu(HMENU menu) {
  std::string s;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_SUBMENU | MIIM_FTYPE;
    GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
    GItem* item = reinterpret_cast<GItem*>(info.dwItemData);
    if (!s.empty()) s += "|";
    if (info.fType & MFT_MENUBREAK) s += "[break]";
    s += item ? item->Label.c_str() : "?";
    if (info.hSubMenu) s += ">";
  }
  return s;
}

std::string Labels(GItem* chain) {
  std::string s;
  for (GItem* it = chain; it; it = it->Next) {
    if (!s.empty()) s += "|";
    s += it->Label.c_str();
  }
  return s;
}

std::string Language(UINT id) {
  char buffer[1024] = "";
  LoadStringA(App.hResourceLibrary, id, buffer, sizeof buffer);
  return buffer;
}

Canvas::Canvas(int w, int h, COLORREF fill) : width(w), height(h) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height puts the top row first in memory, as Pixel assumes.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  dc = CreateCompatibleDC(screen);
  bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(fill);
  RECT r = {0, 0, w, h};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

Canvas::~Canvas() {
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

COLORREF Canvas::Pixel(int x, int y) const {
  GdiFlush();
  // Rows are padded to 4 bytes: a width of 5 needs 15 and takes 16. Each pixel is stored blue,
  // green, red.
  const int stride = (width * 3 + 3) & ~3;
  const unsigned char* p = static_cast<const unsigned char*>(bits) + y * stride + x * 3;
  return RGB(p[2], p[1], p[0]);
}

}  // namespace menutest
