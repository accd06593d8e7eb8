/*
 * Sets up the global state that the shell tests depend on and stands in for the user while they
 * run. App, Config and the draw style are filled on request and stay filled for the process,
 * whereas the icon directory and the message box hook are undone by destructors. Box counts live
 * in globals, so only one BoxCounter can be in use at a time. Answerer works from a thread of its
 * own, because the thread that opened a dialog is busy with it.
 */
#include "ShellTestSupport.h"
#include <fstream>
#include <sstream>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "base/MsgBox.h"
#include "resources/FileManagerResources.h"
#include "menuview/DrawStyle.h"
#include "items/ItemTree.h"
#include "shell/DirItems.h"
#include "shell/IconDatabase.h"

namespace shelltest {

void EnsureShellEnvironment() {
  if (!App.hInstance) App.hInstance = GetModuleHandleA(nullptr);
  if (!App.hResourceLibrary) App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
  App.DetectOS();
  Config.ClrBackground = RGB(192, 192, 192);
  Config.ClrText = RGB(0, 0, 0);
  Config.ClrSelectedText = RGB(255, 255, 255);
  Config.ClrSelectedBackground = RGB(0, 0, 128);
  // Created once and kept, so later calls change the colours in Config but do not make a second
  // style.
  if (!GlobalDrawStyle) {
    GlobalDrawStyle = CreateDrawStyle(0, Config);
    if (GlobalDrawStyle) GlobalDrawStyle->installed = 1;
  }
}

IconCacheDir::IconCacheDir() : testsupport::TempDir("qlicons") { Config.IconCacheDir = path.c_str(); }

IconCacheDir::~IconCacheDir() {
  SetIconDatabaseDepthOverride(0);
  Config.IconCacheDir.Clear();
}

long long FileSize(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high half is widened before the shift; a 32-bit shift would lose the size of files of 4 GB
  // and more.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::vector<unsigned char> IconPixels(HICON icon) {
  std::vector<unsigned char> bits;
  ICONINFO info = {};
  if (!icon || !GetIconInfo(icon, &info)) return bits;
  BITMAP bm = {};
  if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
    bits.resize(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
    GetBitmapBits(info.hbmColor, static_cast<LONG>(bits.size()), bits.data());
  }
  // GetIconInfo makes copies of both bitmaps that the caller must delete. An icon without a colour
  // bitmap gives an empty result.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bits;
}

std::vector<unsigned char> InternalIconPixels(int id) {
  return IconPixels(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)));
}

namespace {
int g_boxes = 0;
std::string g_lastBox;
int CountingAnswerer(HWND, const char* text, const char*, UINT) {
  ++g_boxes;
  g_lastBox = text ? text : "";
  return IDOK;
}
}  // namespace

BoxCounter::BoxCounter() {
  g_boxes = 0;
  g_lastBox.clear();
  SetMessageBoxAnswerer(CountingAnswerer);
}
BoxCounter::~BoxCounter() { SetMessageBoxAnswerer(nullptr); }
int BoxCounter::Count() const { return g_boxes; }
std::string BoxCounter::LastText() const { return g_lastBox; }

namespace {
HWND AskingFileAction() {
  HWND d = FindWindowA(nullptr, "File-Action");
  HWND yes = d ? GetDlgItem(d, IDC_FILE_ACTION_YES) : nullptr;
  return yes && IsWindowVisible(yes) ? d : nullptr;
}
}  // namespace

Answerer::Answerer(std::vector<int> buttons) : buttons_(std::move(buttons)) {
  // An empty list or a first button of 0 starts no thread, so questions are then left unanswered.
  if (!buttons_.empty() && buttons_[0]) thread_ = std::thread([this] { Run(); });
}

Answerer::~Answerer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void Answerer::Run() {
  while (!stop_) {
    HWND d = AskingFileAction();
    if (!d) {
      Sleep(10);
      continue;
    }
    const size_t n = static_cast<size_t>(asked_);
    // With two buttons, the third question and later ones get the second.
    int button = buttons_[n < buttons_.size() ? n : buttons_.size() - 1];
    // A button the question does not offer cannot be clicked: the user
    // would have cancelled.
    if (!IsWindowVisible(GetDlgItem(d, button))) button = IDCANCEL;
    // Counted before the click is posted, so asked() already includes a question by the time its
    // dialog closes.
    ++asked_;
    PostMessageA(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, button)));
    // Waits up to 200 times 10 ms for the dialog to go, so that one question is not answered
    // twice.
    for (int i = 0; i < 200 && !stop_ && AskingFileAction(); ++i) Sleep(10);
  }
}

void WriteSizedFile(const std::string& path, size_t size) { WriteBytes(path, std::string(size, 'x')); }

SubDirItem* StoredDirMenu(const std::string& path) {
  SubDirItem* menu = new SubDirItem;
  menu->Cmd = path.c_str();
  menu->Label = "Menu";
  SubDirFilterInfo& f = menu->Filter;
  f.bDeapSearch = f.bOnlyDocs = f.bOnlyExes = f.bWithoutDirs = f.bWithUpperDirs = f.bDirsByPattern = 0;
  return menu;
}

std::string Listing(GItem* menu) {
  std::string text;
  for (GItem* c = menu ? menu->FirstChild : nullptr; c; c = c->Next) {
    if (!text.empty()) text += "|";
    text += c->Label.c_str();
    if (c->HasSubmenu) text += ">";
  }
  return text;
}

void ReleaseMenu(GItem* menu) {
  if (!menu) return;
  // The children go first, as a chain, and then the menu itself.
  if (menu->FirstChild) ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
}

}  // namespace shelltest
