/*
 * Takes snapshots of the top-level windows and decides which of them a desktop switch or a work
 * area change may move. A caller builds a chain, runs a selection pass that clears the handles of
 * windows to be left alone, walks the remaining handles and frees the chain. Sticky state lives
 * apart from the snapshots, in a list headed in HookManager that the pager's methods share and
 * that each lookup also prunes. Many of the rules turn on whether the shell's desktop is present.
 */
#include "winmgr/WindowList.h"
#include <cstring>
#include <new>
#include <vector>
#include "app/Application.h"
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "base/ListNode.h"
#include "base/ModuleText.h"
#include "resources/ProgramStrings.h"
#include "winmgr/DeskBar.h"
#include "winmgr/Pager.h"
#include "winmgr/WindowListNode.h"

// If the system call fails on Windows 4, or there is no deskbar before it, the whole primary
// screen is the answer. A null rect is ignored.
void GetWorkArea(RECT* rect) {
  if (!rect) return;
  if (App.isWindows4 && SystemParametersInfoA(SPI_GETWORKAREA, 0, rect, 0)) return;
  if (!App.isWindows4 && TheDeskBar) {
    TheDeskBar->GetWorkArea(rect);
    return;
  }
  SetRect(rect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

namespace {

// TRUE keeps the enumeration going; list is the vector that TopLevelWindows passes through
// EnumWindows.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// The window's class name (at most 39 characters) against a class name of
// the string table, byte for byte.
struct ClassName {
  // Stays empty when the class cannot be read, as for a window already destroyed. A longer class
  // name is cut, so it cannot equal a name of 40 characters or more.
  char name[40] = "";
  explicit ClassName(HWND window) { GetClassNameA(window, name, sizeof name); }
  bool Is(UINT id) const {
    char buf[64];
    return std::strcmp(name, LoadProgramText(id, buf, sizeof buf)) == 0;
  }
  bool Is(const char* other) const { return std::strcmp(name, other) == 0; }
};

// The program's hidden trigger window, or null.
HWND TriggerWindow() {
  HWND w = nullptr;
  // Another running copy of the program can own a window of this class, so the search resumes
  // after each hit until the process matches.
  while ((w = FindWindowExA(nullptr, w, "PWZGMW", nullptr)) != nullptr) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId()) return w;
  }
  return nullptr;
}

bool IsMinimized(HWND window) { return IsIconic(window) != FALSE; }

// The window below the given one in the Z order is a minimized window that
// stays where it is: sticky, or icons stick, or the shell's desktop is there.
bool IsTitleOfStayingIcon(DesktopPager* pager, HWND window, bool shell) {
  if (!IsIconTitleWindow(window)) return false;
  // Relies on the title window lying directly above its icon in the Z order.
  HWND below = GetWindow(window, GW_HWNDNEXT);
  if (!below || !IsMinimized(below)) return false;
  return (pager && pager->IsSticky(below)) || Config.AlwaysStickIcons || shell;
}

}  // namespace

ListNode* WindowList::Build() {
  ListNode* head = nullptr;
  ListNode* tail = nullptr;
  for (HWND w : TopLevelWindows()) {
    auto* node = new (std::nothrow) WindowListNode;
    if (!node) continue;
    node->window = w;
    node->previous = tail;
    if (tail) tail->next = node; else head = node;
    tail = node;
  }
  return head;
}

// Each node goes in at the head, so windows enumerated as A, B, C come out as C, B, A; Build
// appends at the tail and keeps A, B, C.
ListNode* WindowList::BuildReversed() {
  ListNode* head = nullptr;
  for (HWND w : TopLevelWindows()) {
    auto* node = new (std::nothrow) WindowListNode;
    if (!node) continue;
    node->window = w;
    node->next = head;
    if (head) head->previous = node;
    head = node;
  }
  return head;
}

// Nodes cleared by a selection pass hold null, so their former windows are no longer found.
ListNode* WindowList::Find(ListNode* head, HWND window) {
  for (ListNode* n = head; n; n = n->next)
    if (static_cast<WindowListNode*>(n)->window == window) return n;
  return nullptr;
}

bool HasShellDesktop() {
  char cls[64];
  return App.hDesktopListView || FindWindowA(LoadProgramText(IDS_SHELL_TRAY_CLASS, cls, sizeof cls), nullptr);
}

int IsIconTitleWindow(HWND window) { return ClassName(window).Is(IDS_ICON_TITLE_CLASS) ? 1 : 0; }

int IsShellThreadWindow(HWND window) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  // Thread 0 means the window is gone. Leaving here keeps it from matching a stale list view
  // handle, whose lookup would give 0 as well.
  if (!thread) return 0;
  HWND trigger = TriggerWindow();
  if (trigger && GetWindowThreadProcessId(trigger, nullptr) == thread) return 1;
  if (App.hDesktopListView && GetWindowThreadProcessId(App.hDesktopListView, nullptr) == thread) return 1;
  return 0;
}

int IsDesktopManagedWindow(DesktopPager* pager, HWND window) {
  if (!IsWindow(window) || !IsWindowVisible(window)) return 0;
  if ((pager && window == pager->hwnd) || (App.hMessageWindow && window == App.hMessageWindow)) return 0;
  if (window == TriggerWindow() || IsDeskBarWindow(window)) return 0;
  const bool shell = HasShellDesktop();
  // Minimized windows are left out only while the shell's desktop is there; without it they still
  // count as managed.
  if (shell && IsMinimized(window)) return 0;
  const ClassName cls(window);
  if (shell) {
    for (UINT id : {IDS_PROGMAN_CLASS, IDS_SYSTREEVIEW_CLASS, IDS_SHELL_TRAY_CLASS, IDS_SHELLDLL_DEFVIEW_CLASS,
                    IDS_TOOLBAR_CLASS, IDS_COMBOLBOX_CLASS})
      if (cls.Is(id)) return 0;
  }
  // Left out with or without a shell: #32768 is the system's menu class, #32769 the desktop window
  // and #32771 the task switcher.
  for (const char* system : {"#32769", "#32768", "#32771", "ZToolTip"})
    if (cls.Is(system)) return 0;
  return 1;
}

// Nodes stay linked and only lose their handle, so the chain can still be walked and freed. A
// hidden, a sticky and an ordinary window leave two null handles and a count of 1.
int SelectWindowsToMove(DesktopPager* pager, ListNode* list) {
  const bool shell = HasShellDesktop();
  int count = 0;
  for (ListNode* n = list; n; n = n->next) {
    auto* node = static_cast<WindowListNode*>(n);
    HWND w = node->window;
    bool stay = !IsWindowVisible(w) || (pager && (w == pager->hwnd || pager->IsSticky(w)));
    if (!stay && IsMinimized(w)) stay = Config.AlwaysStickIcons || shell;
    // An icon's title is a top-level window of its own; without this test it would move while its
    // icon stayed.
    if (!stay) stay = IsTitleOfStayingIcon(pager, w, shell);
    // The shell's desktop and its taskbar stay on the screen.
    if (!stay && shell) {
      const ClassName cls(w);
      stay = cls.Is(IDS_PROGMAN_CLASS) || cls.Is(IDS_SHELL_TRAY_CLASS);
    }
    if (stay) node->window = nullptr;
    else ++count;
  }
  return count;
}

// Sticky windows and the pager are not exempt here, unlike in SelectWindowsToMove. Without a
// shell, minimized windows pass too, and FitWindowsToWorkArea skips them itself.
int SelectWindowsToFit(ListNode* list) {
  const bool shell = HasShellDesktop();
  int count = 0;
  for (ListNode* n = list; n; n = n->next) {
    auto* node = static_cast<WindowListNode*>(n);
    HWND w = node->window;
    bool stay = !IsWindowVisible(w) || IsDeskBarWindow(w);
    if (!stay && shell) {
      HWND below = GetWindow(w, GW_HWNDNEXT);
      const ClassName cls(w);
      stay = IsMinimized(w) || (IsIconTitleWindow(w) && below && IsMinimized(below)) ||
             cls.Is(IDS_PROGMAN_CLASS) || cls.Is(IDS_SHELL_TRAY_CLASS);
    }
    if (stay) node->window = nullptr;
    else ++count;
  }
  return count;
}

// ------------------------------------------------------------ sticky windows

namespace {

// The sticky node of the window, or null. Nodes whose window is gone, or
// whose handle now names another thread's window, are dropped on the way:
// a new window that reuses a handle does not inherit its state.
StickyWindowNode* FindStickyNode(HWND window) {
  // A reference, so that unlinking the first node also updates the head in HookManager.
  ListNode*& head = HookManager.stickyWindows;
  for (ListNode* n = head; n;) {
    auto* node = static_cast<StickyWindowNode*>(n);
    // The next node is read before this one can be unlinked. The walk ends at a match, so stale
    // nodes behind it wait for a later lookup.
    n = n->next;
    if (!IsWindow(node->window) || GetWindowThreadProcessId(node->window, nullptr) != node->threadId) {
      head = ListNode::Unlink(head, node);
      continue;
    }
    if (node->window == window) return node;
  }
  return nullptr;
}

}  // namespace

BOOL DesktopPager::StickWindow(HWND window) {
  // A window that was unstuck keeps its node, so setting the bit again avoids a second node for
  // the same window.
  if (StickyWindowNode* node = FindStickyNode(window)) {
    node->flags |= 1;
    return TRUE;
  }
  if (!IsWindow(window)) return TRUE;
  auto* node = new (std::nothrow) StickyWindowNode;
  if (!node) return TRUE;
  node->window = window;
  // FindStickyNode compares this thread later to notice a reused handle.
  node->threadId = GetWindowThreadProcessId(window, nullptr);
  node->flags = 1;
  ListNode*& head = HookManager.stickyWindows;
  node->next = head;
  if (head) head->previous = node;
  head = node;
  return TRUE;
}

BOOL DesktopPager::UnstickWindow(HWND window) {
  // Clears bit 0 and keeps the others: flags of 3 become 2. The node remains until its window is
  // gone.
  if (StickyWindowNode* node = FindStickyNode(window)) node->flags &= static_cast<uint8_t>(~1u);
  return TRUE;
}

int DesktopPager::IsSticky(HWND window) {
  // Even this query can shorten the shared list, so no node pointer should be held across it.
  StickyWindowNode* node = FindStickyNode(window);
  return node && (node->flags & 1) ? -1 : 0;
}
