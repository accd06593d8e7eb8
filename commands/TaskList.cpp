// The task list: its filler, the filters of the enumeration, the task
// entries and the commands that act on every task window.
#include "commands/TaskList.h"
#include <cstdlib>
#include <cstring>
#include <new>
#include <psapi.h>
#include "base/Handles.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "app/window/Window.h"
#include "commands/CommandExecute.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "items/DropRules.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "menuview/ItemListModel.h"
#include "menuview/MenuWindows.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "winmgr/Pager.h"

// Kept outside the callback because EnumWindows passes on a single value, which is already the
// submenu. FillTaskList must set it before each enumeration.
int TaskListFilter = 0;

namespace {

// The top bit of the SHORT result means the key is down now, and that bit is the sign.
bool KeyDown(int key) { return GetAsyncKeyState(key) < 0; }

bool WindowOfThisProcess(HWND window) {
  DWORD pid = 0;
  // If the window is already gone, pid stays 0 and the answer is false.
  GetWindowThreadProcessId(window, &pid);
  return pid == GetCurrentProcessId();
}

// Whether the window was made by this program: created with the program's
// module handle, in this process (module handles of other processes are
// the same numbers when programs share a load address).
bool BelongsToProgram(HWND window) {
  const HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
  return module == GetModuleHandleA(nullptr) && WindowOfThisProcess(window);
}

// Reads digits up to the first other character: "12a" gives 1, then 1 * 10 + 2 = 12. Empty text or
// text that starts with another character gives 0.
int LeadingNumber(const char* text) {
  int value = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
  return value;
}

GItem* AppendPosition(GItem* submenu) {
  GItem* last = GItem::LastChild(submenu);
  return last ? last->GetChainEnd() : submenu;
}

}  // namespace

// ---------------------------------------------------------------- the filler

BOOL CALLBACK EnumTasksProc(HWND w, LPARAM lParam) {
  GItem* submenu = reinterpret_cast<GItem*>(lParam);
  const bool visible = IsWindowVisible(w) != FALSE;
  // With filter 0 only visible windows pass, with 1 visible and hidden ones, and with 3 only
  // hidden ones. A filter of 2 lets none through, as this test drops the hidden windows and the
  // next the visible ones.
  if (!(TaskListFilter & 1) && !visible) return TRUE;
  if ((TaskListFilter & 2) && visible) return TRUE;
  if (App.isWindows4) {
    if (GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
    if (App.hDesktopListView) {
      char cls[127] = "";
      GetClassNameA(w, cls, sizeof cls);
      if (std::strcmp(cls, "Progman") == 0) return TRUE;
    }
  }
  bool parentTest = true;
  if (BelongsToProgram(w)) {
    // A window of the program without a window object is listed as any
    // titled window; one with an object is held to the parent test. A menu
    // window is left out when it shows no list of a menu, or shows a task
    // list: a task list never lists the windows that show one.
    ZWindow* object = WindowObjectOf(w);
    if (!object) {
      parentTest = false;
    } else if (object->windowKindFlags & MenuWindow::KindMenuWindow) {
      ItemListModel* model = static_cast<MenuWindow*>(object)->GetModel();
      if (!model || !model->Root) return TRUE;
      char tasks[32];
      if (std::strcmp(model->Root->Cmd.c_str(), LoadProgramTextOr(IDS_MNU_TASKS, "MNU_TASKS", tasks, sizeof tasks)) == 0)
        return TRUE;
    }
  }
  // GetParent also answers the owner of a popup window, so owned dialogs are left out along with
  // child windows.
  if (parentTest && GetParent(w)) return TRUE;
  char title[260] = "";
  if (!GetWindowTextA(w, title, sizeof title) || !title[0]) return TRUE;
  TaskItem* item = new (std::nothrow) TaskItem(w);
  if (!item) return TRUE;
  item->Label = title;
  // The end of the list is looked up for each window, since the callback keeps no position between
  // calls. Entries therefore follow the hidden-windows submenu when there is one.
  AppendMenuItem(submenu, AppendPosition(submenu), item);
  return TRUE;
}

int FillTaskList(GItem* submenu) {
  if (!submenu) return 1;
  submenu->TypeCode = ItemTypeTaskListMenu;
  TaskListFilter = LeadingNumber(submenu->Params.c_str());
  // Filter 4 splits the list in two: a copy of this submenu with the parameter "3" stands for the
  // hidden windows, and this list goes on with filter 0 for the visible ones.
  if (TaskListFilter == 4) {
    if (GItem* hidden = submenu->Clone()) {
      hidden->DropLinks();
      hidden->Params = "3";
      hidden->Label = LoadLanguageText(IDL_HIDDEN_WINDOWS);
      // Passing the submenu as the position makes the copy its first entry, so it must be appended
      // before the enumeration.
      AppendMenuItem(submenu, submenu, hidden);
    }
    TaskListFilter = 0;
  }
  EnumWindows(EnumTasksProc, reinterpret_cast<LPARAM>(submenu));
  // The hidden-windows submenu counts as an entry here, so a list that has it gets no placeholder
  // even when no visible window was found.
  if (!submenu->FirstChild) {
    if (EmptyItem* empty = new (std::nothrow) EmptyItem) {
      empty->Label = LoadLanguageText(IDL_EMPTY_MENU);
      AppendMenuItem(submenu, submenu, empty);
    }
  }
  return 1;
}

// Builds a task list of its own, acts on its entries and frees it again, so no open menu is
// needed. Mode 1 minimizes, mode 2 closes, and other values do nothing. Windows of this process
// are passed over, so the program does not close or minimize itself.
void ForAllTasks(int mode) {
  char command[64];
  GItem* list = CreateInternalSubItem(LoadProgramText(IDS_MNU_TASKS, command, sizeof command), nullptr,
                                      LoadLanguageText(IDL_TASK_LIST));
  if (!list) return;
  list->Expand();
  for (GItem* c = list->FirstChild; c; c = c->Next) {
    TaskItem* task = dynamic_cast<TaskItem*>(c);
    // The placeholder of an empty list is no TaskItem and drops out here.
    if (!task || !task->IsWindowItem) continue;
    HWND w = task->Window;
    if (!IsWindow(w) || !IsWindowVisible(w) || WindowOfThisProcess(w)) continue;
    if (mode == 1) {
      // Windows already minimized or without a minimize box are left alone. The command is posted,
      // not sent, so a window that does not respond cannot hold up the loop.
      if (!IsIconic(w) && (GetWindowLongPtrA(w, GWL_STYLE) & WS_MINIMIZEBOX))
        PostMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (mode == 2) {
      PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
  if (list->FirstChild) ReleaseItemChain(list->FirstChild);
  list->ReleaseTree();
}

// ---------------------------------------------------------------- the entry

TaskItem::TaskItem(HWND window) : Window(window) {
  TypeCode = ItemTypeTaskItem;
  IsWindowItem = 1;
}

TaskItem::~TaskItem() = default;

GItem* TaskItem::Clone() {
  TaskItem* copy = new (std::nothrow) TaskItem(Window);
  if (!copy) return nullptr;
  Assign(this, copy);
  // Set again after Assign, so both values hold whatever Assign copied.
  copy->TypeCode = ItemTypeTaskItem;
  copy->IsWindowItem = 1;
  return copy;
}

int TaskItem::IsEqual(GItem* other, int ignorePlacement) {
  TaskItem* task = dynamic_cast<TaskItem*>(other);
  return task && task->Window == Window && IsEqualTo(this, other, ignorePlacement) ? 1 : 0;
}

int TaskItem::GetIconLocation(char* buffer, int* index, int) {
  char cls[125] = "";
  GetClassNameA(Window, cls, sizeof cls);
  // This is the system's dialog class, so its module would name a system library and not the
  // program that shows the dialog. Such windows get an icon of this program instead.
  if (std::strcmp(cls, "#32770") == 0) {
    if (buffer) LoadProgramText(IDS_INTERNAL_ICON, buffer, MAX_PATH);
    if (index) *index = -46;
    return 1;
  }
  // The module that registered the class, named in the window's own
  // process: a module handle means nothing in another one.
  const HMODULE module = reinterpret_cast<HMODULE>(GetClassLongPtrA(Window, GCLP_HMODULE));
  if (!module) return 0;
  char path[MAX_PATH] = "";
  if (WindowOfThisProcess(Window)) {
    if (!GetModuleFileNameA(module, path, sizeof path)) return 0;
  } else {
    DWORD pid = 0;
    GetWindowThreadProcessId(Window, &pid);
    // Reading a module's path from another process needs both of these rights. When the process
    // cannot be opened the answer is 0 and the caller's buffer and index stay untouched.
    KernelHandle process(pid ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid) : nullptr);
    if (!process || !K32GetModuleFileNameExA(process.get(), module, path, sizeof path)) return 0;
  }
  if (buffer) lstrcpynA(buffer, path, MAX_PATH);
  if (index) *index = 0;
  return 1;
}

// Reads the title afresh on each call, so an open list follows title changes. Label is written
// only when the text differs, and a closed window gets a text saying so.
const char* TaskItem::GetLabel(char* buffer) {
  char text[259] = "";
  if (IsWindow(Window)) GetWindowTextA(Window, text, sizeof text);
  else LoadLanguageText(IDL_WINDOW_GONE, text, sizeof text);
  if (std::strcmp(text, Label.c_str()) != 0) {
    if (text[0]) Label = text;
    else Label.Clear();
  }
  return GItem::GetLabel(buffer);
}

DWORD TaskItem::QueryDropEffect(GItem*, DWORD, DWORD) { return WindowDropRule(Window); }

int TaskItem::Execute(GItem*) {
  HWND w = Window;
  if (!IsWindow(w)) return 0;
  // Control is tested first, so Control with Shift closes the window.
  if (KeyDown(VK_CONTROL)) {
    PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 1;
  }
  if (KeyDown(VK_SHIFT)) {
    // Shift hides the window only in a list whose parameter contains the character 1. In other
    // lists, such as one with "3", it falls through to the activation below, without the SW_SHOW
    // step.
    if (Container && std::strchr(Container->Params.c_str(), '1')) {
      ShowWindow(w, SW_HIDE);
      return 1;
    }
  } else if (!IsWindowVisible(w)) {
    ShowWindow(w, SW_SHOW);
  }
  if (IsIconic(w)) {
    if (IsDosBoxWindow(w)) {
      BringWindowToFront(w);
      return 1;
    }
    ShowWindow(w, SW_RESTORE);
  }
  // The pager brings up the desktop the window is on; its own window, or any window when there is
  // no pager, is simply brought to the front.
  if (Pager && w != Pager->hwnd) Pager->ShowWindowDesktop(w);
  else BringWindowToFront(w);
  return 1;
}

int TaskItem::GetColumns(ColumnList* list) { return GItem::GetColumns(list); }
int TaskItem::GetColumnText(int column, char* buffer) { return GItem::GetColumnText(column, buffer); }
HWND TaskItem::TaskWindow() { return Window; }
