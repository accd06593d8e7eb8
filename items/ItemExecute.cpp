/*
 * Starts the program, document or shortcut an item stands for and, when the item has a window
 * position, waits for a window of the started program and places it. ExecuteFileItem drives the
 * sequence: Prepare copies and resolves the item's texts, an optional run dialog edits a temporary
 * copy, StartProgram calls ShellExecute, and the item is recorded before the wait begins. The
 * waiting flag and the slot array are shared with the message window, which fills the slots while
 * messages are pumped. They must be set up before the start and taken down by EndWaiting on each
 * way out after it.
 */
#include "items/ItemExecute.h"
#include <shellapi.h>
#include <cstring>
#include <new>
#include <string>
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "base/FileBasics.h"
#include "base/MsgBox.h"
#include "app/Texts.h"
#include "config/RunDialog.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "resources/LanguageStrings.h"
#include "shell/MenuBatch.h"
#include "shell/PathResolution.h"
#include "shell/RecentMenu.h"
#include "shell/Shortcuts.h"

int WaitingForWindows = 0;
HWND* WaitingWindowSlots = nullptr;
int RunningHotkeyItem = 0;

namespace {

RecentListObserver g_recentObserver = nullptr;

// Executions are recorded in the recent items menu, except those of the
// start-up items; the test observer is told of each.
void RecordInRecentMenu(GItem* item) {
  // Returns ahead of the observer too, so start-up items reach neither the observer nor the menu.
  if (StartupItemsRunning) return;
  if (g_recentObserver) g_recentObserver(item);
  AddToRecentMenu(item);
}

// Stands in for an item without a window position. Only its iShowCmd takes effect then, because
// ExecuteFileItem places a window only for items that have a position.
WindowPosition DefaultPlacement() {
  WindowPosition p;
  p.SetDefaults();
  return p;
}

struct Prepared {
  Char command;
  Char parameters;
  Char directory;
  WindowPosition placement;
};

// Step 3 of an execution: the texts and the placement of the item.
bool Prepare(GItem* item, GItem* extraItems, bool first, Prepared& out) {
  // Works on copies, so resolving and expanding never alter the item. An empty command ends the
  // preparation before anything else is read.
  out.command = item->Cmd;
  if (out.command.IsEmpty()) return false;
  out.parameters = item->Params;
  // A shortcut item's Params are the link's own arguments, which the link
  // passes when it starts its target: given again they would arrive twice.
  if (item->IsShortcut && NamesShortcut(out.command.c_str())) out.parameters.Clear();
  if (extraItems && first) {
    // Collected apart from the parameters, so the joining space is added only when at least one
    // item had a path.
    Char collected;
    if (CollectItemPaths(extraItems, collected)) {
      if (!out.parameters.IsEmpty()) out.parameters += " ";
      out.parameters += collected;
    }
  }
  out.directory = item->WorkDir;
  ResolveItemPath(out.command, ShortcutStep::Skip);
  ExpandEnvironmentRefs(out.parameters);
  ResolveItemPath(out.directory);
  out.placement = item->WindowPosition ? *item->WindowPosition : DefaultPlacement();
  return true;
}

// Places the started program's window by the record. The system's window
// placement call does not act on another process's window under Wine; the
// window is then moved and shown directly.
void PlaceStartedWindow(const WindowPosition& record, HWND window) {
  if (ApplyWindowPosition(&record, window)) return;
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  int x = r.left, y = r.top, cx = r.right - r.left, cy = r.bottom - r.top;
  const bool sizable = (GetWindowLongPtrA(window, GWL_STYLE) & WS_THICKFRAME) != 0;
  // A value of -1 keeps what the window has now. With iNormX 100 and the other three -1, the
  // window moves to x = 100 and keeps its y, width and height. A window without a sizing border
  // keeps its size whatever the record says.
  if (record.iNormX != -1) x = record.iNormX;
  if (record.iNormY != -1) y = record.iNormY;
  if (sizable && record.iNormDX != -1) cx = record.iNormDX;
  if (sizable && record.iNormDY != -1) cy = record.iNormDY;
  if (IsIconic(window) || IsZoomed(window)) ShowWindow(window, SW_RESTORE);
  SetWindowPos(window, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (record.iShowCmd != SW_SHOWNORMAL && record.iShowCmd != SW_SHOW) ShowWindow(window, record.iShowCmd);
  // Needs a call of its own, since SWP_NOZORDER in the earlier one makes the system ignore the
  // insert-after window.
  if (record.bTopmost) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void EndWaiting() {
  // The flag goes down before the array is freed, as it is what lets the message window write into
  // the slots. Harmless when nothing was allocated.
  WaitingForWindows = 0;
  delete[] WaitingWindowSlots;
  WaitingWindowSlots = nullptr;
}

const char* OrNull(const Char& text) { return text.IsEmpty() ? nullptr : text.c_str(); }

UINT ReasonTextId(INT_PTR r) {
  switch (r) {
    case 0: return IDL_START_OUT_OF_MEMORY;
    case 2: return IDL_FILE_ERROR_FILE_NOT_FOUND;
    case 3: return IDL_FILE_ERROR_PATH_NOT_FOUND;
    case 8:
    case 14: return IDL_FILE_ERROR_OUT_OF_MEMORY;
    case 11: return IDL_FILE_ERROR_BAD_FORMAT;
    case 15: return IDL_FILE_ERROR_INVALID_DRIVE;
    case 26: return IDL_START_SHARING_VIOLATION;
    case 27: return IDL_START_INCOMPLETE_ASSOCIATION;
    case 28: return IDL_START_DDE_TIMEOUT;
    case 29: return IDL_START_DDE_FAILED;
    case 30: return IDL_START_DDE_BUSY;
    case 31: return IDL_START_NO_ASSOCIATION;
    // Codes without a case, 5 for instance, end here, and StartFailureText then appends the number
    // itself.
    default: return IDL_START_UNKNOWN_ERROR;
  }
}

}  // namespace

void SetRecentListObserver(RecentListObserver observer) { g_recentObserver = observer; }

Char DefaultWorkingDirectory(const char* command) {
  const char* last = command ? std::strrchr(command, '\\') : nullptr;
  if (!last) return Char();
  // The length leaves out the backslash: "C:\Tools\a.exe" gives "C:\Tools", while "C:\X.EXE" gives
  // "C:" and needs the step below.
  std::string dir(command, static_cast<size_t>(last - command));
  // A file in a drive's root directory works in that root, not in the
  // drive's current directory.
  if (dir.size() == 2 && dir[1] == ':') dir += '\\';
  return Char(dir.c_str());
}

int CollectItemPaths(GItem* chain, Char& out) {
  int any = 0;
  for (GItem* it = chain; it; it = it->Next) {
    char path[MAX_PATH];
    if (it->GetFilePath(path) && path[0]) {
      out.AppendArgument(path);
      any = 1;
    }
  }
  return any;
}

HWND FindWaitingWindow(HWND* slots) {
  if (!slots) return nullptr;
  for (int i = 0; i < 20 && slots[i]; ++i) {
    HWND w = slots[i];
    // A window that is still hidden or untitled is passed over, not removed, so a later call with
    // the same slots can accept it.
    if (!IsWindow(w) || !IsWindowVisible(w)) continue;
    char title[30] = "";
    if (!GetWindowTextA(w, title, sizeof title) || !title[0]) continue;
    if (!(GetWindowLongPtrA(w, GWL_STYLE) & WS_SYSMENU)) continue;
    return w;
  }
  return nullptr;
}

Char StartFailureText(const char* verb, const char* file, const char* parameters, const char* directory,
                      INT_PTR r) {
  // One buffer serves each load, which works because every text is appended before the next one is
  // loaded.
  char buffer[1024];
  std::string text = LoadLanguageText(IDL_START_FAILED, buffer, sizeof buffer);
  text += verb && *verb ? verb : LoadLanguageText(IDL_START_OPEN_VERB, buffer, sizeof buffer);
  const char* const twoReturns = "\r\r";
  text += twoReturns;
  text += LoadLanguageText(IDL_START_FILE, buffer, sizeof buffer);
  text += std::string("\"") + (file ? file : "") + "\"" + twoReturns;
  if (parameters && *parameters) {
    text += LoadLanguageText(IDL_START_PARAMETERS, buffer, sizeof buffer);
    text += std::string("\"") + parameters + "\"" + twoReturns;
  }
  if (directory && *directory) {
    text += LoadLanguageText(IDL_START_DIRECTORY, buffer, sizeof buffer);
    text += std::string("\"") + directory + "\"" + twoReturns;
  }
  const UINT reason = ReasonTextId(r);
  text += LoadLanguageText(reason, buffer, sizeof buffer);
  if (reason == IDL_START_UNKNOWN_ERROR) text += std::to_string(static_cast<long long>(r));
  // The text is bounded like the 2048-character buffer it was made for.
  if (text.size() > 2047) text.resize(2047);
  return Char(text.c_str());
}

INT_PTR StartProgramWithMessage(HWND window, const char* verb, const char* file, const char* parameters,
                                const char* directory, int showCommand) {
  const INT_PTR r = reinterpret_cast<INT_PTR>(ShellExecuteA(window, verb, file, parameters, directory, showCommand));
  // ShellExecute reports success by a value above 32. The failure code is handed back unchanged,
  // and StartProgram turns it into 0.
  if (r > 32) return r;
  const Char text = StartFailureText(verb, file, parameters, directory, r);
  char title[260];
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  AppMessageBox(nullptr, text.c_str(), title, MB_ICONHAND | MB_TOPMOST);
  return r;
}

INT_PTR StartProgram(const char* file, const char* parameters, const char* directory, int showCommand) {
  HWND desktop = GetDesktopWindow();
  const INT_PTR r = reinterpret_cast<INT_PTR>(ShellExecuteA(desktop, nullptr, file, parameters, directory, showCommand));
  // The first attempt is silent. A failure leads to a second real attempt, so if that one succeeds
  // the program counts as started and no message appears.
  if (r > 32) return r;
  // A start that failed is reported, also for an existing file without an
  // association: it was not started and is not counted as started.
  const INT_PTR r2 = StartProgramWithMessage(desktop, nullptr, file, parameters, directory, showCommand);
  return r2 > 32 ? r2 : 0;
}

INT_PTR ExecuteFileItem(ApplicationObject* app, GItem* item, int alternate, GItem* extraItems) {
  // Slots in use mean that an earlier execution is still waiting. Its message pumping can lead
  // back here, and a second run would replace the array the first one is reading.
  if (!item || WaitingWindowSlots) return 0;
  if (!RunningHotkeyItem && (GetAsyncKeyState(VK_CONTROL) & 0x8000)) alternate = 1;
  Prepared p;
  if (!Prepare(item, extraItems, true, p)) return 0;
  GItem* temporary = nullptr;
  if (alternate) {
    INIItem* temp = new (std::nothrow) INIItem;
    if (!temp) return 0;
    GItem::Assign(item, temp);
    temp->DropLinks();
    temp->Storable = 1;
    // The prepared texts go into the copy, so the dialog shows the parameters with any dropped
    // paths already added.
    temp->Params = p.parameters;
    temp->WorkDir = p.directory;
    // The dialog is given the link's target, arguments and directory in place of the link. With
    // Cmd naming the target, the next Prepare keeps these arguments instead of clearing them as a
    // shortcut's own.
    if (NamesShortcut(temp->Cmd.c_str())) {
      ShortcutInfo info = {};
      if (ReadShortcut(&info, temp->Cmd.c_str())) {
        temp->Cmd = info.target;
        temp->Params = info.arguments;
        temp->WorkDir = info.workingDirectory;
      }
    }
    if (ShowRunDialog(temp) != 1) {
      temp->Release();
      return 0;
    }
    temporary = temp;
    item = temp;
    // Prepared afresh because the dialog may have changed the texts. No extra items are passed:
    // their paths were merged into the parameters the first time and would otherwise appear twice.
    if (!Prepare(item, nullptr, false, p)) {
      temporary->Release();
      return 0;
    }
  }
  if (p.directory.IsEmpty()) p.directory = DefaultWorkingDirectory(p.command.c_str());
  const bool placed = item->WindowPosition != nullptr;
  if (placed) {
    // Allocated before the start so that windows created early are caught, and zeroed because the
    // first 0 ends the search. If the allocation fails, the program is still started but its
    // window is not placed.
    WaitingWindowSlots = new (std::nothrow) HWND[20]();
    WaitingForWindows = WaitingWindowSlots ? 1 : 0;
  }
  const INT_PTR r = StartProgram(p.command.c_str(), OrNull(p.parameters), OrNull(p.directory), p.placement.iShowCmd);
  // StartProgram returns either 0 or a value above 32, so this test covers every failure, which
  // has been reported by then.
  if (r == 0) {
    if (temporary) temporary->Release();
    EndWaiting();
    return 0;
  }
  {
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    RecordInRecentMenu(item);
    SetCursor(old);
  }
  if (placed && WaitingWindowSlots) {
    HWND found = nullptr;
    // Looks up to 20 times, pumping messages between looks so that the message window can fill the
    // slots. The loop stops at the first window that qualifies.
    for (int attempt = 0; attempt < 20; ++attempt) {
      found = FindWaitingWindow(WaitingWindowSlots);
      if (found) break;
      PumpMessages(app ? app : &App, 50);
    }
    EndWaiting();
    if (!found) {
      if (temporary) temporary->Release();
      return 0;
    }
    PlaceStartedWindow(p.placement, found);
  } else {
    EndWaiting();
  }
  // Released only here because item points to the temporary copy after a run dialog, and recording
  // still needed it.
  if (temporary) temporary->Release();
  HookManager.FlushChangedItems();
  return r;
}
