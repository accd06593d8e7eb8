// Benchmark of the item context menu: the time from the right click's
// handling to the menu of a file shown and idle (the menu loop's first
// WM_ENTERIDLE), for the program's context menu of a directory entry and,
// in the same run on the same file, for the platform's own: the shell's
// IContextMenu filled into a popup menu by QueryContextMenu and shown by
// TrackPopupMenu. Prints the best of several runs of each and the ratio.
//
// Run: ./bench.sh context_menu_bench
#include <ole2.h>
#include <shlobj.h>
#include <windows.h>
#include <cstdio>
#include <fstream>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "commands/ItemContextMenu.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "menuview/ContextMenuOpener.h"
#include "menuview/ItemListModel.h"
#include "menuview/PopupMenu.h"
#include "shell/DirItems.h"
#include "tests/support/TestSupport.h"

namespace {

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// The moment the menu loop first went idle; the menu is ended there.
double g_idleAt = 0;
LRESULT CALLBACK WatchIdle(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_ENTERIDLE && message->wParam == MSGF_MENU && !g_idleAt) {
    g_idleAt = Now();
    EndMenu();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A list of the directory's entries, enough of a model for the menu.
class DirectoryList : public ItemListModel {
public:
  explicit DirectoryList(GItem* root) : ItemListModel(root, nullptr, nullptr) {
    Kind = ModelKindHierList;
    if (Root && !Root->FirstChild) Root->Expand();
  }
  GItem* Find(const char* label) {
    for (GItem* c = Root->FirstChild; c; c = c->Next)
      if (c->Label == label) return c;
    return nullptr;
  }
};

// The platform's own context menu of the file, shown at the point.
void ShowShellMenu(HWND owner, const std::wstring& path, POINT at) {
  IShellFolder* desktop = nullptr;
  SHGetDesktopFolder(&desktop);
  LPITEMIDLIST pidl = nullptr;
  desktop->ParseDisplayName(nullptr, nullptr, const_cast<wchar_t*>(path.c_str()), nullptr, &pidl, nullptr);
  IShellFolder* parent = nullptr;
  LPCITEMIDLIST child = nullptr;
  SHBindToParent(pidl, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child);
  IContextMenu* menu = nullptr;
  parent->GetUIObjectOf(owner, 1, &child, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu));
  HMENU popup = CreatePopupMenu();
  menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL);
  TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
  DestroyMenu(popup);
  menu->Release();
  parent->Release();
  CoTaskMemFree(pidl);
  desktop->Release();
}

}  // namespace

int main() {
  OleInitialize(nullptr);
  App.hInstance = GetModuleHandleA(nullptr);
  App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
  App.DetectOS();
  testsupport::TempDir dir("qlctxbench");
  Config.ConfigDir = dir.path.c_str();
  std::ofstream(dir.File("report.txt")) << "a file with a context menu";
  for (int i = 0; i < 30; ++i) std::ofstream(dir.File("other" + std::to_string(i) + ".txt")) << i;
  const POINT at = {300, 300};
  SetCursorPos(at.x, at.y);

  HWND host = CreateWindowExA(0, "STATIC", "Context menus", WS_POPUP | WS_VISIBLE, 200, 200, 200, 200, nullptr,
                              nullptr, nullptr, nullptr);
  ZWindow* view = new ZWindow(host, nullptr);
  view->Attach(host);
  HWND plain = CreateWindowExA(0, "STATIC", "Platform menus", WS_POPUP | WS_VISIBLE, 420, 200, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchIdle, nullptr, GetCurrentThreadId());

  GItem* root = new SubDirItem(dir.path.c_str());
  DirectoryList* list = new DirectoryList(root);
  GItem* file = list->Find("report.txt");
  WCHAR wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, dir.File("report.txt").c_str(), -1, wide, MAX_PATH);
  if (!file) {
    std::printf("the file is not listed\n");
    return 1;
  }

  const int runs = 15;
  double ours = 1e30, platform = 1e30;
  for (int r = 0; r < runs; ++r) {
    g_idleAt = 0;
    list->SetSelection(list->IndexOf(file));
    const double a = Now();
    ShowItemContextMenu(view, NewItemContextSubMenu(list, file));
    if (g_idleAt) ours = std::min(ours, g_idleAt - a);
    ClosePopupMenuModel(HookManager, 1);

    g_idleAt = 0;
    const double b = Now();
    ShowShellMenu(plain, wide, at);
    if (g_idleAt) platform = std::min(platform, g_idleAt - b);
  }
  std::printf("context menu of a file, shown and idle (best of %d):\n", runs);
  std::printf("  qlmx32 item context menu            %8.2f ms\n", ours);
  std::printf("  platform QueryContextMenu + Track   %8.2f ms\n", platform);
  std::printf("  ratio                               %8.2f\n", platform > 0 ? ours / platform : 0.0);

  UnhookWindowsHookEx(hook);
  list->Release();
  if (root->FirstChild) ReleaseItemChain(root->FirstChild);
  root->ReleaseTree();
  DestroyWindow(plain);
  DestroyWindow(host);
  OleUninitialize();
  return 0;
}
