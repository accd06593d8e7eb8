// QLSHEXT.DLL: the context-menu handler of folders and drives. While qlmx32
// runs, the menu of one folder gets a "New Container" submenu whose commands
// open the folder in the running program, in a command prompt or in a new
// Explorer window. The server registers nothing itself.
#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>
#include <new>
#include <string>
#include <vector>
#include "base/Debug.h"
#include "base/Handles.h"
#include "base/ModuleText.h"
#include "base/MsgBox.h"
#include "shellext/ContainerCommands.h"
#include "shellext/ShellExtText.h"

namespace {

// {A30A1020-5410-11D0-8618-444553540000}
const CLSID kNewContainerClass = {0xA30A1020, 0x5410, 0x11D0, {0x86, 0x18, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Set when the DLL is loaded, so that ModuleText reads this DLL's strings and not those of the
// host process.
HINSTANCE g_module = nullptr;
// Live factories and extension objects.
LONG g_objects = 0;

std::string ModuleText(UINT id) {
  char buf[260];
  return LoadModuleText(g_module, id, buf, sizeof buf);
}

// One object serves one context menu: Initialize takes the folder from the shell's selection,
// QueryContextMenu adds the submenu, and InvokeCommand or GetCommandString then gets a command's
// offset. folder_ links these steps; while it is empty no menu is added and no command runs.
class NewContainerMenu : public IContextMenu, public IShellExtInit {
public:
  NewContainerMenu() { InterlockedIncrement(&g_objects); }
  virtual ~NewContainerMenu() {
    // Released before the count drops, because DllCanUnloadNow may allow unloading as soon as the
    // count is zero.
    data_.reset();
    InterlockedDecrement(&g_objects);
  }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(riid, IID_IContextMenu)) {
      *out = static_cast<IContextMenu*>(this);
    } else if (IsEqualIID(riid, IID_IShellExtInit) || IsEqualIID(riid, IID_IUnknown)) {
      *out = static_cast<IShellExtInit*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    // Kept in a local, since refs_ is gone after the delete.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IShellExtInit
  STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY) override {
    // The new one is held before the old one goes: they may be the same.
    data_ = TComRef<IDataObject>::Share(data);
    // Emptied before the first failure can return, so a failed call does not leave the folder of
    // an earlier one behind.
    folder_.clear();
    if (!data_) return E_FAIL;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (FAILED(data_->GetData(&format, &medium))) return E_FAIL;
    HRESULT result = E_FAIL;
    HDROP drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    // The index 0xFFFFFFFF asks for the number of files. A selection of several gives E_FAIL, and
    // so no submenu.
    if (drop && DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
      const UINT length = DragQueryFileA(drop, 0, nullptr, 0);
      // A longer path is refused: the commands would carry it cut.
      if (length > 0 && length <= kFolderPathMax) {
        // The length leaves out the terminator, hence one more here and in the next call.
        std::vector<char> path(length + 1);
        DragQueryFileA(drop, 0, path.data(), length + 1);
        folder_ = path.data();
        // "C:\" becomes "C:", because FolderName would find nothing after the last backslash and
        // the label would be empty. WorkingDirectory puts the backslash back.
        if (folder_.size() == 3 && folder_[2] == '\\') folder_.erase(2);
        result = S_OK;
      }
    }
    // The drop handle points into this memory, so it is unlocked only after the last query and
    // before the medium is released.
    if (drop) GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return result;
  }

  // IContextMenu
  STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) override {
    // Low bits of zero mean an ordinary menu. CMF_DEFAULTONLY alone, which is 1, adds nothing,
    // while CMF_VERBSONLY or CMF_EXPLORE is enough by itself.
    const bool wanted = (flags & 0x0F) == 0 || (flags & (CMF_VERBSONLY | CMF_EXPLORE));
    std::string program;
    // The order matters: the numbers are unsigned, and last < first is ruled out before the
    // subtraction could wrap. Ids 100 to 106 are just enough for the seven commands.
    if (!wanted || folder_.empty() || last < first || last - first + 1 < kContainerCommandCount ||
        !FindRunningMainProgram(&program))
      return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0);
    HMENU popup = CreatePopupMenu();
    if (!popup) return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0);
    // A folder that a definition cannot carry gets its program commands
    // grayed.
    std::string definition;
    // One trial with form 1 answers for all four program commands, as forms 1 to 4 differ in a
    // single digit and give texts of equal length.
    const UINT programState = ContainerDefinition(folder_, 1, &definition) ? 0 : MF_GRAYED;
    for (UINT offset = 0; offset < kContainerCommandCount; ++offset) {
      // The separator takes a position but no id, so the ids stay first + offset, as InvokeCommand
      // expects.
      if (offset == kDosBox) AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
      const UINT state = offset <= kPopupMenu ? programState : 0;
      AppendMenuA(popup, MF_STRING | state, first + offset, ModuleText(IDS_SX_MENU_FIRST + offset).c_str());
    }
    const std::string title = ModuleText(IDS_SX_SUBMENU);
    InsertMenuA(menu, index, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertMenuA(menu, index + 1, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                title.c_str());
    InsertMenuA(menu, index + 2, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    // The code part tells the shell how many ids are used up, counted from first; the next
    // handler's ids begin after them.
    return MAKE_HRESULT(SEVERITY_SUCCESS, 0, kContainerCommandCount);
  }

  STDMETHODIMP InvokeCommand(LPCMINVOKECOMMANDINFO info) override {
    // Shells hand verbs such as "open" to every handler: none is ours.
    if (!info || !IS_INTRESOURCE(info->lpVerb)) return E_INVALIDARG;
    // The shell passes the offset from first, not the menu id, so it compares directly with the
    // ContainerCommand values.
    const UINT offset = LOWORD(reinterpret_cast<UINT_PTR>(info->lpVerb));
    if (offset >= kContainerCommandCount || folder_.empty()) return E_INVALIDARG;
    std::string program;
    // Asked again because the program may have ended while the menu was open. This holds for the
    // prompt and Explorer commands too.
    if (!FindRunningMainProgram(&program)) {
      AppMessageBox(info->hwnd, ModuleText(IDS_SX_NOT_FOUND).c_str(), ModuleText(IDS_SX_TITLE).c_str(),
                    MB_OK | MB_ICONERROR);
      return E_INVALIDARG;
    }
    switch (offset) {
      case kDosBox:
        StartInterpreter();
        return S_OK;
      case kExplorer:
      case kRootedExplorer:
        WinExec(ExplorerCommand(folder_, offset == kRootedExplorer).c_str(), SW_SHOW);
        return S_OK;
      default: {
        std::string definition;
        // Offsets 0 to 3 become forms 1 to 4: kBrowser, offset 2, opens form 3. A folder that
        // cannot be carried is refused here as well, since a command can arrive without its grayed
        // menu item.
        if (!ContainerDefinition(folder_, static_cast<int>(offset) + 1, &definition)) return E_INVALIDARG;
        WinExec(MainProgramCommand(program, definition).c_str(), SW_SHOW);
        return S_OK;
      }
    }
  }

  STDMETHODIMP GetCommandString(UINT_PTR offset, UINT type, UINT*, LPSTR name, UINT size) override {
    if (offset >= kContainerCommandCount) return E_INVALIDARG;
    switch (type) {
      case GCS_VALIDATEA:
      case GCS_VALIDATEW:
        return S_OK;
      case GCS_HELPTEXTA:
      case GCS_HELPTEXTW:
        break;
      default:
        return E_INVALIDARG;
    }
    if (!name) return E_INVALIDARG;
    // With no room there is not even space for a terminator, so nothing is written.
    if (size == 0) return S_OK;
    const std::string help = ModuleText(IDS_SX_HELP_FIRST + static_cast<UINT>(offset));
    if (type == GCS_HELPTEXTA) {
      lstrcpynA(name, help.c_str(), static_cast<int>(size));
      return S_OK;
    }
    // A byte of the ANSI text gives at most one wide character, so its length plus the terminator
    // is enough. For GCS_HELPTEXTW, name really points to wide characters and size counts those,
    // not bytes.
    std::vector<wchar_t> wide(help.size() + 1);
    MultiByteToWideChar(CP_ACP, 0, help.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    lstrcpynW(reinterpret_cast<LPWSTR>(name), wide.data(), static_cast<int>(size));
    return S_OK;
  }

private:
  // The command interpreter in the folder: no file is written there.
  void StartInterpreter() {
    // Quoted so that an interpreter path with spaces is taken as one program name.
    std::string command = "\"" + CommandInterpreter() + "\"";
    const std::string directory = WorkingDirectory(folder_);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &si, &pi)) {
      // Closing the handles does not end the new process; kept open, they would pile up in the
      // shell's process with each command.
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    } else {
      DebugPrintf("QLSHEXT: %s not started in %s (%lu)", command.c_str(), directory.c_str(), GetLastError());
    }
  }

  // Starts at one, the reference of whoever creates the object.
  LONG refs_ = 1;
  TComRef<IDataObject> data_;
  std::string folder_;  // empty until Initialize succeeds
};

class ShellExtFactory : public IClassFactory {
public:
  // A factory counts as a live object too, so the DLL is not reported as free to unload while a
  // caller still holds one.
  ShellExtFactory() { InterlockedIncrement(&g_objects); }
  virtual ~ShellExtFactory() { InterlockedDecrement(&g_objects); }

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    TComRef<NewContainerMenu> menu(new (std::nothrow) NewContainerMenu);
    if (!menu) return E_OUTOFMEMORY;
    // Success adds the caller's own reference. For an unknown interface none is added, and the
    // object goes with the local holder.
    return menu->QueryInterface(riid, out);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
  LONG refs_ = 1;
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    // DllMain acts on process attach alone, so the calls for each new and ending thread of the
    // host are turned off.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, kNewContainerClass)) return CLASS_E_CLASSNOTAVAILABLE;
  TComRef<ShellExtFactory> factory(new (std::nothrow) ShellExtFactory);
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }
