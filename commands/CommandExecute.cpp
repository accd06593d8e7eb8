// InternalMNUExecItem::Execute: the chain of command names, first match
// decides, and the handlers of the commands that act here.
#include "commands/CommandExecute.h"
#include <shellapi.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "app/About.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/window/DebugHostWindow.h"
#include "app/ExitWindows.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "base/Debug.h"
#include "base/Messages.h"
#include "base/MsgBox.h"
#include "items/ClipboardItems.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "config/ConfigDialog.h"
#include "config/RunDialog.h"
#include "hooklib/qlhc32.h"
#include "items/INIItem.h"
#include "items/ItemExecution.h"
#include "items/MenuFileCache.h"
#include "menuview/History.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/MenuBatch.h"
#include "winmgr/DesktopMenus.h"
#include "winmgr/Pager.h"

namespace {

// A depth and not a flag, so that the end of an inner scope does not lift the refusal while an
// outer one still exists.
int g_foreignDepth = 0;
LibraryBinder g_binder = nullptr;
PrintSeam g_printSeam = nullptr;

// A question of the commands: no owner, topmost, Yes and No; true on Yes.
bool Confirm(UINT textId) {
  // The title gets a buffer of its own, since the question's text is loaded without one in the
  // same call.
  char title[260];
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  return AppMessageBox(nullptr, LoadLanguageText(textId), title, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
}

// An error of the commands: no owner, topmost, the stop icon.
void ShowCommandError(const std::string& text, UINT titleId) {
  char title[260];
  LoadLanguageText(titleId, title, sizeof title);
  AppMessageBox(nullptr, text.c_str(), title, MB_OK | MB_ICONSTOP | MB_TOPMOST);
}

// Answers a string of its own, so that several texts can be joined in one expression without
// sharing a buffer.
std::string Language(UINT id) {
  char text[1024];
  return LoadLanguageText(id, text, sizeof text);
}

// WM_QUITAPP to the message window ends the program in order; when it
// cannot be posted, messages are handled for a moment instead.
void PostQuitApp() {
  if (!App.hMessageWindow || !PostMessageA(App.hMessageWindow, WM_QUITAPP, 0, 0)) PumpMessages(&App, 50);
}

// A leading "!" in the parameters skips the question. When the program is the shell, it ends
// through ExitWindowsCommand with "1", the value that EndWindows words as a shutdown, and not
// through the quit message.
void EndProgram(const Char& params) {
  if (params.c_str()[0] != '!' && !Confirm(App.isShell ? IDL_SHELL_QUIT_QUERY : IDL_QUIT_QUERY)) return;
  if (App.isShell) ExitWindowsCommand(&App, "1", 0);
  else PostQuitApp();
}

// The parameters are the flags for ExitWindowsCommand, with an optional "!" that skips the
// question. "! 2" passes "2" on at once, since one blank after the mark is dropped; a plain "2"
// first asks about restarting the computer. A value without a wording of its own gets the general
// end-of-session question.
void EndWindows(const Char& params) {
  const char* p = params.c_str();
  Char flags;
  if (p[0] == '!') {
    ++p;
    if (*p == ' ') ++p;
    flags = p;
  } else {
    UINT question = IDL_END_SESSION_QUERY;
    if (params == "67") question = IDL_REBOOT_SYSTEM_QUERY;
    else if (params == "66") question = IDL_RESTART_WINDOWS_QUERY;
    else if (params == "0") question = IDL_LOGOFF_QUERY;
    else if (params == "1") question = IDL_SHUTDOWN_QUERY;
    else if (params == "2") question = IDL_RESTART_COMPUTER_QUERY;
    if (!Confirm(question)) return;
    flags = params;
  }
  // The program itself is asked to quit only when the exit call answers nonzero; otherwise it
  // keeps running.
  if (ExitWindowsCommand(&App, flags.c_str(), 0)) PostQuitApp();
}

void SetEnvironmentFromItem(const Char& params) {
  if (PutEnvironment(params)) return;
  ShowCommandError(Language(IDL_SETENV_FAILED) + "\n" + params.c_str(), IDL_TITLE);
}

// Cascading and tiling the desktop's windows through the USER32 function of
// that name; nothing when it cannot be bound.
void ArrangeDesktopWindows(UINT functionId, UINT how) {
  char library[64], function[64];
  LoadProgramText(IDS_USER32, library, sizeof library);
  LoadProgramText(functionId, function, sizeof function);
  HMODULE module = nullptr;
  // The library has to stay loaded until the call below has returned, so it is freed last. A
  // test's binder may answer a function without a module, hence the check before FreeLibrary.
  FARPROC bound = BindLibraryFunction(library, function, &module);
  if (!bound) return;
  using Arrange = WORD(WINAPI*)(HWND, UINT);
  // The desktop window is the parent here, so the children being arranged are the top-level
  // windows.
  reinterpret_cast<Arrange>(reinterpret_cast<void*>(bound))(GetDesktopWindow(), how);
  if (module) FreeLibrary(module);
}

// The pager: a hidden one is shown and brought forward, a visible one
// hidden; without one, the user is asked whether to start it.
void ToggleDesktopPager() {
  char cls[64];
  LoadProgramText(IDS_PAGER_CLASS, cls, sizeof cls);
  if (HWND window = FindWindowA(cls, nullptr)) {
    // A window of the pager's class is not enough: while Pager is null it is left as it is, and no
    // second pager is offered.
    if (!Pager) return;
    if (IsWindowVisible(window)) {
      ShowWindow(window, SW_HIDE);
    } else {
      ShowWindow(window, SW_SHOW);
      BringWindowToFront(window);
    }
    return;
  }
  if (!Confirm(IDL_START_PAGER_QUERY)) return;
  DesktopPager* pager = CreateDesktopPager();
  // Creation can fail altogether or leave a pager without a window; neither is reported to the
  // user.
  if (!pager || !pager->hwnd) return;
  if (!IsWindowVisible(pager->hwnd)) ShowWindow(pager->hwnd, SW_SHOW);
  BringWindowToFront(pager->hwnd);
}

// MNU_DUSTBIN: each dropped item leaves the menu it was dragged from. An
// item whose menu file cannot be written stays, and the user is told.
void RemoveDroppedItems(GItem* dropped) {
  std::vector<ListedItem> entries;
  // The whole chain is read before anything is removed, so the removal cannot disturb the walk
  // along Next. Each entry pairs the menu the item came from with the item.
  for (GItem* item = dropped; item; item = item->Next) entries.push_back({item->Origin, item});
  RemoveListedItems(entries, RemoveTellUser);
}

// MNU_GRPCVT: the group converter of the program directory writes
// PROGMAN.MNU into the configuration directory, whose menus are then read
// again.
void ConvertProgramGroups() {
  char program[MAX_PATH] = "";
  const DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
  // A length that reaches the buffer size means the path was cut off, and a program must not be
  // started from a partial path.
  if (n == 0 || n >= sizeof program) return;
  if (char* slash = std::strrchr(program, '\\')) *slash = 0;
  char name[64];
  std::string converter = std::string(program) + LoadProgramText(IDS_GROUP_CONVERTER, name, sizeof name);
  if (INIItem* item = new (std::nothrow) INIItem) {
    item->Cmd = converter.c_str();
    // The directory is quoted: it may hold blanks.
    item->Params = (std::string("-w \"") + Config.ConfigDir.c_str() + "\"").c_str();
    item->Label = Language(IDL_GROUP_CONVERTER).c_str();
    ExecuteProgramItem(item, nullptr);
    item->Release();
  }
  const std::string menuFile = std::string(Config.ConfigDir.c_str()) + LoadProgramText(IDS_PROGMAN_MNU, name, sizeof name);
  // The cached menus of the file are dropped before the submenus that use it are queued and
  // flushed; the other way round, a refresh could still meet the old contents.
  DropCachedMenusOfFile(menuFile.c_str());
  HookManager.QueueMenuFileSubmenus(menuFile.c_str());
  HookManager.FlushChangedItems();
}

}  // namespace

// The count goes up and down with the scope object, so an early return out of the run restores it
// too. It is a plain global without locking.
ForeignCommandScope::ForeignCommandScope() { ++g_foreignDepth; }
ForeignCommandScope::~ForeignCommandScope() { --g_foreignDepth; }
int RunningForeignCommand() { return g_foreignDepth > 0 ? 1 : 0; }

// Passing null brings back the real library loading.
void SetLibraryBinder(LibraryBinder binder) { g_binder = binder; }
void SetPrintSeam(PrintSeam seam) { g_printSeam = seam; }

FARPROC BindLibraryFunction(const char* library, const char* function, HMODULE* module) {
  // Cleared before the first return, so a caller can test module even when the library could not
  // be loaded.
  if (module) *module = nullptr;
  if (g_binder) return g_binder(library, function, module);
  HMODULE loaded = LoadLibraryA(library);
  if (!loaded) return nullptr;
  FARPROC bound = GetProcAddress(loaded, function);
  if (!bound) {
    FreeLibrary(loaded);
    return nullptr;
  }
  // A caller that passes no module pointer leaves the library loaded, because freeing it here
  // could make the answered address invalid.
  if (module) *module = loaded;
  return bound;
}

// The text is split in a local copy, because its first two blanks are overwritten with zeros.
// "a.dll Fn x y" becomes "a.dll", "Fn" and "x y": later blanks belong to the arguments.
void CallDllCommand(const char* text) {
  char work[1024];
  lstrcpynA(work, text ? text : "", sizeof work);
  char* firstBlank = std::strchr(work, ' ');
  char* secondBlank = firstBlank ? std::strchr(firstBlank + 1, ' ') : nullptr;
  if (!secondBlank) {
    DebugPrint("qlmx32: MNU_CALLDLL without library, function and arguments: %s\n", work);
    ShowCommandError(Language(IDL_CALL_FAILED) + Language(IDL_CALL_MALFORMED), IDL_CALL_TITLE);
    return;
  }
  *firstBlank = 0;
  *secondBlank = 0;
  int32_t result = 0;
  const int status = _CallDLLFunctionText(&result, work, firstBlank + 1, secondBlank + 1);
  if (status == 0) return;
  // Status 1 is worded as a missing library and 2 as a missing function; any other nonzero status
  // gets the general call error.
  const UINT reason = status == 1 ? IDL_CALL_NO_LIBRARY : status == 2 ? IDL_CALL_NO_FUNCTION : IDL_CALL_ERROR;
  ShowCommandError(Language(IDL_CALL_FAILED) + Language(reason), IDL_CALL_TITLE);
}

int PrintFiles(GItem*, GItem* droppedItems) {
  char verb[32];
  LoadProgramText(IDS_PRINT_VERB, verb, sizeof verb);
  for (GItem* item = droppedItems; item; item = item->Next) {
    char path[MAX_PATH] = "";
    // GetFilePath fills path only for items that stand for a file; an item that answers 0 or
    // leaves it empty is skipped, and the loop goes on with the next one.
    if (!item->GetFilePath(path) || !path[0]) continue;
    if (!FileOrMemberExists(path) || DirectoryExists(path) || IsArchivePath(path) || !LookupFileType(path)) continue;
    char directory[MAX_PATH];
    lstrcpynA(directory, path, sizeof directory);
    if (char* slash = std::strrchr(directory, '\\')) *slash = 0;
    else directory[0] = 0;
    // The seam comes after all the tests above, so it sees exactly the files that would have been
    // printed.
    if (g_printSeam) g_printSeam(verb, path, directory, SW_SHOWNORMAL);
    else ShellExecuteA(nullptr, verb, path, nullptr, directory, SW_SHOWNORMAL);
  }
  return 1;
}

void RunCommand() {
  INIItem* item = new (std::nothrow) INIItem;
  if (!item) return;
  // Only the answer 1 runs the item; any other answer just leads to the release below, which both
  // ways share.
  if (ShowRunDialog(item) == 1) ExecuteProgramItem(item, nullptr);
  item->Release();
}

// Compares Cmd with one command name after another. 1 means the command was carried out here, even
// if the user declined its question or its handler showed an error. 0 means an unknown name, a
// refusal, or a command that needs dropped items and got none. Some branches pass on the answer of
// their helper instead.
int InternalMNUExecItem::Execute(GItem* droppedItems) {
  // Every command submenu opens as a window of its own.
  if (SubItemFlags) return ExecuteDefault();

  if (IsCommand(Cmd, IDS_MNU_VSCREEN)) {
    ToggleDesktopPager();
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_CONFIG)) {
    RunConfigDialog(&Config);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_END)) {
    EndProgram(Params);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_REBOOT)) {
    EndWindows(Params);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_CALLDLL)) {
    // The refusal comes before the parameters are used. It leaves only a debug line, without a
    // box, and answers 0 like an unknown command. MNU_SETENV below follows the same pattern.
    if (RunningForeignCommand()) {
      DebugPrint("qlmx32: MNU_CALLDLL from another process refused: %s\n", Params.c_str());
      return 0;
    }
    CallDllCommand(Params.c_str());
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_RUN)) {
    RunCommand();
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_MBATCH)) {
    RunMenuBatch(this, nullptr);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_INFO)) {
    ShowAboutBox();
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_SETENV)) {
    if (RunningForeignCommand()) {
      DebugPrint("qlmx32: MNU_SETENV from another process refused: %s\n", Params.c_str());
      return 0;
    }
    SetEnvironmentFromItem(Params);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_HELP)) {
    // Parameters that do not start with a number give 0, the answer of atoi for such text.
    ShowHelp(&App, nullptr, static_cast<DWORD>(std::atoi(Params.c_str())));
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_VD)) return ExecuteDesktopItem(this, droppedItems);
  if (IsCommand(Cmd, IDS_MNU_TASKS_CASCADE)) {
    ArrangeDesktopWindows(IDS_CASCADE_CHILD_WINDOWS, 0);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_TASKS_TILE_H)) {
    ArrangeDesktopWindows(IDS_TILE_CHILD_WINDOWS, 0);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_TASKS_TILE_V)) {
    ArrangeDesktopWindows(IDS_TILE_CHILD_WINDOWS, 1);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_TASKS_ALL_MINIMIZE)) {
    ForAllTasks(1);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_TASKS_ALL_CLOSE)) {
    ForAllTasks(2);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_TASKS_ARRANGEICONS)) {
    ArrangeIconicWindows(GetDesktopWindow());
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_MTASKS_ALIGN)) return ExecuteDeskBarAlign(this, droppedItems);
  if (IsCommand(Cmd, IDS_MNU_DEBUG)) {
    OpenDebugHostWindow();
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_CLIPBOARD)) {
    // Run by itself, the entry opens the clipboard's menu; with dropped items it fills the
    // clipboard.
    if (!droppedItems) {
      OpenClipboardMenu();
      return 1;
    }
    // A negative state means the key is down at this moment: with Ctrl held the items are added to
    // what the clipboard holds, otherwise they replace it. Both ways ask for copies, so the
    // dropped items themselves stay out of the clipboard.
    if (GetAsyncKeyState(VK_CONTROL) < 0) return AppendItemsToClipboard(droppedItems, 1);
    return PutItemOnClipboard(droppedItems, 1);
  }
  if (IsCommand(Cmd, IDS_MNU_PRINTER)) return droppedItems ? PrintFiles(this, droppedItems) : 0;
  if (IsCommand(Cmd, IDS_MNU_CONTHISTSTACK_ITEM)) return OpenHistoryEntry(this);
  if (IsCommand(Cmd, IDS_MNU_DUSTBIN)) {
    // Without dropped items there is nothing to remove, so the entry answers 0 when it is merely
    // clicked, as the printer entry does.
    if (!droppedItems) return 0;
    RemoveDroppedItems(droppedItems);
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_SELECTDIR)) return ExecuteGoto(this);
  if (IsCommand(Cmd, IDS_MNU_GRPCVT)) {
    ConvertProgramGroups();
    return 1;
  }
  if (IsCommand(Cmd, IDS_MNU_SENDTO)) return ExecuteSendTo(this, droppedItems);
  // No name matched. A new command needs its branch above this line, and a branch that falls
  // through without a return would end here as unknown.
  return 0;
}
