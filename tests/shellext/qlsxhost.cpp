// qlsxhost: does with the Explorer extension what a shell does with a
// context-menu handler, and writes what it saw.
//   qlsxhost [/out FILE] [/flags N] [/invoke OFFSET | /verb TEXT] [/noinit]
//            [/own | /nodrop] PATH...
// CoCreateInstance of the class (so the registration is used), the
// selection's data object from the shell (or one of its own: /own with
// the paths as its drop list, /nodrop without one), Initialize, QueryContextMenu into a real popup menu,
// GetCommandString of each command, InvokeCommand, the releases and
// CoFreeUnusedLibraries. Lines written: "create", "initialize", "query"
// with their results, the menu tree, "help N", "invoke" and "unloaded".
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "tests/support/TestDataObject.h"

namespace {

const CLSID kNewContainerClass = {0xA30A1020, 0x5410, 0x11D0, {0x86, 0x18, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

std::string g_out;
void Line(const char* format, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  g_out += buf;
  g_out += "\n";
}

// The shell's data object of the paths (all in one folder).
IDataObject* ShellDataObject(const std::vector<std::string>& paths) {
  IShellFolder* parent = nullptr;
  std::vector<PIDLIST_ABSOLUTE> absolute;
  std::vector<PCUITEMID_CHILD> children;
  for (const std::string& path : paths) {
    wchar_t wide[MAX_PATH * 2];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 2);
    PIDLIST_ABSOLUTE pidl = nullptr;
    if (FAILED(SHParseDisplayName(wide, nullptr, &pidl, 0, nullptr))) {
      Line("no item %s", path.c_str());
      continue;
    }
    absolute.push_back(pidl);
    PCUITEMID_CHILD child = nullptr;
    IShellFolder* folder = nullptr;
    if (SUCCEEDED(SHBindToParent(pidl, IID_IShellFolder, reinterpret_cast<void**>(&folder), &child))) {
      if (!parent) {
        parent = folder;
      } else {
        folder->Release();
      }
      children.push_back(child);
    }
  }
  IDataObject* data = nullptr;
  if (parent && !children.empty()) {
    HRESULT hr = parent->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()), children.data(), IID_IDataObject,
                                       nullptr, reinterpret_cast<void**>(&data));
    if (FAILED(hr)) Line("no data object 0x%08lX", static_cast<unsigned long>(hr));
  }
  if (parent) parent->Release();
  for (PIDLIST_ABSOLUTE pidl : absolute) CoTaskMemFree(pidl);
  return data;
}

void DumpMenu(HMENU menu, int depth) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    GetMenuItemInfoA(menu, i, TRUE, &info);
    std::string indent(depth * 2, ' ');
    if (info.fType & MFT_SEPARATOR) {
      Line("%s-", indent.c_str());
    } else if (info.hSubMenu) {
      Line("%s%s >", indent.c_str(), text);
      DumpMenu(info.hSubMenu, depth + 1);
    } else {
      Line("%s%u %s%s", indent.c_str(), info.wID, text, (info.fState & MFS_GRAYED) ? " (grayed)" : "");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string outFile, verb;
  UINT flags = CMF_NORMAL;
  int invoke = -1;
  bool init = true, drop = true, own = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "/out" && i + 1 < argc) {
      outFile = argv[++i];
    } else if (a == "/flags" && i + 1 < argc) {
      flags = static_cast<UINT>(std::strtoul(argv[++i], nullptr, 0));
    } else if (a == "/invoke" && i + 1 < argc) {
      invoke = std::atoi(argv[++i]);
    } else if (a == "/verb" && i + 1 < argc) {
      verb = argv[++i];
    } else if (a == "/noinit") {
      init = false;
    } else if (a == "/nodrop") {
      drop = false;
    } else if (a == "/own") {
      own = true;
    } else {
      paths.push_back(a);
    }
  }
  CoInitialize(nullptr);
  const UINT first = 100;
  IShellExtInit* init_ = nullptr;
  HRESULT hr = CoCreateInstance(kNewContainerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit,
                                reinterpret_cast<void**>(&init_));
  Line("create 0x%08lX", static_cast<unsigned long>(hr));
  if (SUCCEEDED(hr)) {
    if (init) {
      // Our own object: the drop list when asked for, else no format at all.
      static TestDataObject ownObject;
      if (drop) ownObject.Offer(CF_HDROP, TestDataObject::DropList(paths));
      IDataObject* data = drop && !own ? ShellDataObject(paths) : &ownObject;
      hr = init_->Initialize(nullptr, data, nullptr);
      Line("initialize 0x%08lX", static_cast<unsigned long>(hr));
      if (data) data->Release();
    }
    IContextMenu* menu = nullptr;
    init_->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu));
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 1, "Open");
    AppendMenuA(popup, MF_STRING, 2, "Properties");
    hr = menu->QueryContextMenu(popup, 1, first, first + 99, flags);
    Line("query 0x%08lX", static_cast<unsigned long>(hr));
    DumpMenu(popup, 0);
    for (UINT offset = 0; offset < 7; ++offset) {
      char help[256] = "";
      if (SUCCEEDED(menu->GetCommandString(offset, GCS_HELPTEXTA, nullptr, help, sizeof help)))
        Line("help %u %s", offset, help);
    }
    if (invoke >= 0 || !verb.empty()) {
      CMINVOKECOMMANDINFO info = {};
      info.cbSize = sizeof info;
      info.lpVerb = invoke >= 0 ? MAKEINTRESOURCEA(invoke) : verb.c_str();
      info.nShow = SW_SHOWNORMAL;
      hr = menu->InvokeCommand(&info);
      Line("invoke 0x%08lX", static_cast<unsigned long>(hr));
    }
    DestroyMenu(popup);
    menu->Release();
    init_->Release();
  }
  CoFreeUnusedLibraries();
  Line("unloaded %d", GetModuleHandleA("QLSHEXT.dll") ? 0 : 1);
  CoUninitialize();
  if (outFile.empty()) {
    std::fputs(g_out.c_str(), stdout);
  } else if (FILE* f = std::fopen(outFile.c_str(), "wb")) {
    std::fputs(g_out.c_str(), f);
    std::fclose(f);
  }
  return 0;
}
