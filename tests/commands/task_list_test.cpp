// The task list over real windows: a helper process owns the windows of
// every filter case; the entries act on them as a user's choice would.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "CommandTestSupport.h"
#include "app/Application.h"
#include "commands/CommandExecute.h"
#include "commands/CommandItems.h"
#include "commands/TaskList.h"
#include "items/INIItem.h"
#include "menuview/ListWindows.h"
#include "resources/LanguageStrings.h"

using namespace cmdtest;

namespace {

// Tries the condition about every 20 ms and dispatches this thread's messages in between, so that
// windows the test thread owns keep answering while it waits. The condition is tried before the
// clock is read, so one that already holds gives true at once. False means it was still unmet
// after more than ms milliseconds.
bool WaitUntil(const std::function<bool()>& done, DWORD ms = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(20);
  }
  return true;
}

// Searches the top-level windows of the calling thread's desktop, hidden ones included, and gives
// null when no window has the title.
HWND Helper(const char* title) { return FindWindowA(nullptr, title); }

// Holds a key down for the time of a call.
class KeyHeld {
public:
  explicit KeyHeld(WORD key) : key_(key) { Send(0); }
  ~KeyHeld() { Send(KEYEVENTF_KEYUP); }

private:
  void Send(DWORD flags) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key_;
    in.ki.dwFlags = flags;
    SendInput(1, &in, sizeof in);
    // SendInput only queues the key, so wait until the system reports the state asked for: with
    // flags 0 the right side is true and the key must be down, with KEYEVENTF_KEYUP it must be up.
    // Without the wait Execute could run before Shift counts as held, or the next case could start
    // with it still down.
    WaitUntil([&] { return (GetAsyncKeyState(key_) < 0) == !(flags & KEYEVENTF_KEYUP); }, 2000);
  }
  WORD key_;
};

// Each test gets a helper process of its own, so it may hide or close the helper's windows without
// spoiling the next test.
class TaskList : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // App is shared by the whole test program, so the value is kept here and put back in TearDown.
    savedWindows4 = App.isWindows4;
    App.isWindows4 = 1;
    ASSERT_TRUE(testsupport::StartBinProgram("qltaskwindows.exe", "", &helper));
    ASSERT_TRUE(WaitUntil([] { return Helper("Helper Owned") != nullptr; }, 30000)) << "the helper's windows";
  }
  void TearDown() override {
    TerminateProcess(helper.hProcess, 0);
    // TerminateProcess does not wait for the end. The next test looks for the same titles, so the
    // old process should be gone before its helper starts.
    WaitForSingleObject(helper.hProcess, 5000);
    CloseHandle(helper.hProcess);
    CloseHandle(helper.hThread);
    App.isWindows4 = savedWindows4;
    CommandFixture::TearDown();
  }
  // The labels of a task list with the params, only those of the helper
  // (or the entries that are no task).
  std::string Listed(const char* params) {
    // Writes the list as one string to compare: a label and a bar for each entry kept, with the
    // type code and params in brackets before an entry that is no TaskItem. With params "4" the
    // submenu gives "[20 3]" and its label, and the helper's windows follow.
    GItem* list = CreateInternalSubItem("MNU_TASKS", params, "Windows");
    list->Expand();
    EXPECT_EQ(list->TypeCode, ItemTypeTaskListMenu);
    std::string s;
    for (GItem* c = list->FirstChild; c; c = c->Next) {
      const std::string label = c->Label.c_str();
      TaskItem* t = dynamic_cast<TaskItem*>(c);
      if (t) {
        EXPECT_TRUE(t->IsWindowItem);
        EXPECT_EQ(t->TypeCode, ItemTypeTaskItem);
        EXPECT_EQ(c->Container, list);
        EXPECT_EQ(c->Level, list->Level + 1);
        DWORD pid = 0;
        GetWindowThreadProcessId(t->Window, &pid);
        // The checks above hold for the windows of every program, but what else is running cannot
        // be foretold, so only the helper's windows titled "Helper..." go into the string.
        if (pid != helper.dwProcessId || label.compare(0, 6, "Helper") != 0) continue;
      } else {
        s += "[" + std::to_string(c->TypeCode) + (c->Params.IsEmpty() ? "" : std::string(" ") + c->Params.c_str()) +
             "]";
      }
      s += label + "|";
    }
    DropMenu(list);
    return s;
  }
  // The helper's titled windows in the system's order, of those named.
  static std::string InWindowOrder(std::vector<std::string> titles) {
    // The titles only select; the order comes from EnumWindows. A title without a window adds
    // nothing, and no titles give an empty string, as the case with params "2" needs.
    std::string s;
    // A lambda passed as a Windows callback cannot capture, so both pointers travel through the
    // LPARAM. They may point to locals because EnumWindows returns only after the last call.
    struct Walk {
      std::vector<std::string>* titles;
      std::string* out;
    } walk{&titles, &s};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* k = reinterpret_cast<Walk*>(p);
          char t[260] = "";
          GetWindowTextA(w, t, sizeof t);
          if (std::find(k->titles->begin(), k->titles->end(), t) != k->titles->end()) *k->out += std::string(t) + "|";
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return s;
  }
  // Makes an entry for a window directly, without a listing; the caller releases it. The container
  // is optional, but the Shift cases of ChoosingAnEntry depend on it.
  TaskItem* ItemOf(HWND w, GItem* container = nullptr) {
    TaskItem* t = new TaskItem(w);
    if (container) t->SetContainer(container);
    return t;
  }
  PROCESS_INFORMATION helper = {};
  int savedWindows4 = 0;
};

}  // namespace

// "Helper Owned" stands in none of the expected lists. Its title would pass the selection in
// Listed, so the comparison fails if any filter lets it in.
TEST_F(TaskList, Filters) {
  const std::vector<std::string> visible = {"Helper Iconic", "Helper NoMin", "Helper Tty", "Helper Visible"};
  std::vector<std::string> all = visible;
  all.push_back("Helper Hidden");
  // What Listed returns when the only entry is the line for an empty menu, which is no TaskItem
  // and has no params.
  const std::string none = "[7]" + Language(IDL_EMPTY_MENU) + "|";
  struct Case {
    const char* params;
    std::string first;
    std::vector<std::string> windows;  // listed in the system's window order
  } cases[] = {
      {"", "", visible},
      {"0", "", visible},
      {"1", "", all},
      {"2", none, {}},
      {"3", "", {"Helper Hidden"}},
      {"4", "[20 3]" + Language(IDL_HIDDEN_WINDOWS) + "|", visible},
      {"8", "", visible},
  };
  for (const Case& c : cases) {
    // The order is the system's at the time of the listing.
    std::string listed, expected;
    // Other programs can reorder the windows at any moment. A try counts only if the order read
    // before the listing is still the same after it; otherwise it is repeated, up to five times,
    // and the last pair is compared.
    for (int attempt = 0; attempt < 5; ++attempt) {
      expected = c.first + InWindowOrder(c.windows);
      listed = Listed(c.params);
      if (listed == expected && expected == c.first + InWindowOrder(c.windows)) break;
      Sleep(200);
    }
    EXPECT_EQ(listed, expected) << "Params \"" << c.params << "\"";
  }
  // The filter of the last listing stays for the filler's next walk of the
  // windows: it lists the visible windows, not the hidden one.
  {
    std::string listed, expected;
    // Both strings start out empty and therefore equal; the test for an empty listing is what lets
    // the first round run.
    for (int attempt = 0; attempt < 5 && (listed.empty() || listed != expected); ++attempt) {
      GItem* bare = CreateInternalSubItem("MNU_TASKS", "1", "Windows");  // not expanded: the filter stays
      expected = InWindowOrder(visible);
      // The last list expanded above had params "8", so that filter is in force. If the "1" of
      // this item were used instead, "Helper Hidden" would turn up and the comparison would fail.
      EnumWindows(EnumTasksProc, reinterpret_cast<LPARAM>(bare));
      listed.clear();
      for (GItem* c = bare->FirstChild; c; c = c->Next) {
        // Stays 0 for an entry that is no TaskItem, which the comparison with the helper's id then
        // drops.
        DWORD pid = 0;
        if (TaskItem* t = dynamic_cast<TaskItem*>(c)) GetWindowThreadProcessId(t->Window, &pid);
        if (pid == helper.dwProcessId && std::string(c->Label.c_str()).compare(0, 6, "Helper") == 0)
          listed += std::string(c->Label.c_str()) + "|";
      }
      DropMenu(bare);
      if (listed != expected) Sleep(200);
    }
    EXPECT_EQ(listed, expected);
  }
  // The hidden windows' submenu of filter 4 lists them when it opens.
  GItem* list = CreateInternalSubItem("MNU_TASKS", "4", "Windows");
  list->Expand();
  // Filter 4 puts the submenu ahead of the visible windows, so it is the first child. It is filled
  // by its own Expand.
  GItem* hidden = list->FirstChild;
  EXPECT_EQ(hidden->Container, list);
  hidden->Expand();
  // Hidden windows of other programs are listed here too, so the helper's is searched for, and the
  // rest need only be hidden.
  bool found = false;
  for (GItem* c = hidden->FirstChild; c; c = c->Next) found |= std::strcmp(c->Label.c_str(), "Helper Hidden") == 0;
  EXPECT_TRUE(found);
  for (GItem* c = hidden->FirstChild; c; c = c->Next)
    EXPECT_FALSE(IsWindowVisible(dynamic_cast<TaskItem*>(c)->Window)) << c->Label.c_str();
  DropMenu(list);
}

TEST_F(TaskList, ChoosingAnEntry) {
  // Neither list is expanded; they only serve as containers for the entries made below.
  GItem* withHidden = CreateInternalSubItem("MNU_TASKS", "1", "All");
  GItem* visibleOnly = CreateInternalSubItem("MNU_TASKS", "", "Visible");
  // The cases build on each other and must keep their order: "Helper NoMin" is hidden by the first
  // Shift case, must stay hidden in the second and is shown again by the plain one. "Helper
  // Iconic" is restored first and closed last.
  struct Case {
    const char* what;
    const char* window;
    GItem* container;
    WORD key;
    int result;
    // Polled after Execute, since a window of another process may change only after the call has
    // returned.
    std::function<bool(HWND)> after;
  } cases[] = {
      {"plain on a minimised window restores it", "Helper Iconic", visibleOnly, 0, 1,
       [](HWND w) { return !IsIconic(w) && IsWindowVisible(w); }},
      {"a minimised tty comes back through its restore command", "Helper Tty", visibleOnly, 0, 1,
       [](HWND w) { return !IsIconic(w); }},
      {"Shift hides it in a list of hidden windows", "Helper NoMin", withHidden, VK_SHIFT, 1,
       [](HWND w) { return !IsWindowVisible(w); }},
      {"Shift elsewhere does not show a hidden window", "Helper NoMin", visibleOnly, VK_SHIFT, 1,
       [](HWND w) { return !IsWindowVisible(w); }},
      {"plain shows a hidden window", "Helper NoMin", withHidden, 0, 1, [](HWND w) { return IsWindowVisible(w) != 0; }},
      {"Ctrl closes it", "Helper Iconic", visibleOnly, VK_CONTROL, 1, [](HWND w) { return !IsWindow(w); }},
  };
  for (const Case& c : cases) {
    HWND w = Helper(c.window);
    ASSERT_NE(w, nullptr) << c.what;
    TaskItem* item = ItemOf(w, c.container);
    int result;
    if (c.key) {
      // The block ends the key press right after Execute, before the result is checked and the
      // next case begins.
      KeyHeld held(c.key);
      result = item->Execute(nullptr);
    } else {
      result = item->Execute(nullptr);
    }
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_TRUE(WaitUntil([&] { return c.after(w); })) << c.what;
    item->Release();
  }
  // The restored window came to the front.
  HWND tty = Helper("Helper Tty");
  TaskItem* front = ItemOf(tty);
  front->Execute(nullptr);
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == tty; })) << "the chosen window is in front";
  front->Release();
  // A window that is gone.
  HWND visible = Helper("Helper Visible");
  TaskItem* gone = ItemOf(visible);
  // Labelled with the old title, so that the text checked below cannot simply be what the entry
  // held before.
  gone->Label = "Helper Visible";
  PostMessageA(visible, WM_CLOSE, 0, 0);
  // WM_CLOSE is only posted, so the window must be seen to be gone before Execute is tried on its
  // dead handle. The result is then 0, where the cases above give 1.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(visible); }));
  EXPECT_EQ(gone->Execute(nullptr), 0);
  EXPECT_EQ(std::string(gone->GetLabel(nullptr)), Language(IDL_WINDOW_GONE));
  gone->Release();
  withHidden->Release();
  visibleOnly->Release();
}

TEST_F(TaskList, EqualityAndIconLocation) {
  HWND a = Helper("Helper Visible"), b = Helper("Helper NoMin");
  TaskItem *x = ItemOf(a), *y = ItemOf(a), *z = ItemOf(b);
  // With equal labels only the window can tell the entries apart: x and y share one, z has
  // another.
  x->Label = y->Label = z->Label = "Same";
  EXPECT_EQ(x->IsEqual(y, 0), 1) << "one window";
  EXPECT_EQ(x->IsEqual(z, 0), 0) << "equal titles, other windows";
  // An entry of another kind does not equal a task entry, even with the same label.
  GItem* plain = new INIItem;
  plain->Label = "Same";
  EXPECT_EQ(x->IsEqual(plain, 0), 0);
  plain->Release();
  GItem* copy = x->Clone();
  EXPECT_EQ(x->IsEqual(copy, 0), 1);
  EXPECT_EQ(copy->TypeCode, ItemTypeTaskItem);
  EXPECT_TRUE(copy->IsWindowItem);
  copy->Release();
  // "#32770" is the system's class for dialog boxes. This one belongs to the test process and is
  // never shown.
  HWND dialog = CreateWindowExA(0, "#32770", "Dialog", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    const char* what;
    HWND window;
    std::string file;
    int index, result;
  } cases[] = {
      {"a dialog box", dialog, "INTERNAL_ICON", -46, 1},
      {"another program's window: its module in its process", a, "qltaskwindows.exe", 0, 1},
      {"no window", reinterpret_cast<HWND>(0x7FF0), "", 0, 0},
  };
  for (const Case& c : cases) {
    TaskItem* t = ItemOf(c.window);
    char file[MAX_PATH] = "";
    int index = 0;
    EXPECT_EQ(t->GetIconLocation(file, &index, 0), c.result) << c.what;
    std::string got = file;
    // The helper's directory varies, so only the end of the path is compared: for
    // "qltaskwindows.exe" the last 17 characters. "INTERNAL_ICON" is compared whole.
    if (c.file != "INTERNAL_ICON" && got.size() >= c.file.size()) got = got.substr(got.size() - c.file.size());
    EXPECT_EQ(got, c.file) << c.what << ": " << file;
    EXPECT_EQ(index, c.index) << c.what;
    t->Release();
  }
  DestroyWindow(dialog);
  x->Release();
  y->Release();
  z->Release();
}

// Minimising and closing every task acts on every program's windows: the
// test runs on a desktop of its own, so that the windows of programs
// running beside it are not touched.
class TaskCommands : public CommandFixture {};

TEST_F(TaskCommands, MinimiseAndCloseEveryTask) {
  std::string problem;
  // SetThreadDesktop fails on a thread that already has windows or hooks, so a new thread is used.
  // The windows it creates, finds and lists are then those of the new desktop.
  std::thread worker([&] {
    HDESK desk = CreateDesktopA("qltasks", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desk || !SetThreadDesktop(desk)) {
      problem = "no desktop of its own";
      return;
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // Puts the helper on the same desktop as this thread; elsewhere Helper would not find its
    // windows.
    si.lpDesktop = const_cast<char*>("qltasks");
    PROCESS_INFORMATION helper = {};
    // Quoted because the path may contain spaces, and kept in a string because CreateProcess takes
    // a writable buffer.
    std::string cmd = "\"" + testsupport::BinDir() + "\\qltaskwindows.exe\"";
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &helper)) {
      problem = "the helper did not start";
      return;
    }
    if (!WaitUntil([] { return Helper("Helper Owned") != nullptr; }, 30000)) problem = "no helper windows";
    // Visible and with a minimize box, so it differs from the helper's visible window in belonging
    // to this process, and both commands must pass it over.
    HWND ours = CreateWindowExA(0, "#32770", "Our Own Window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    // The handles are taken before the commands run, so that the checks can ask about these very
    // windows even after they have closed.
    HWND visible = Helper("Helper Visible"), noMin = Helper("Helper NoMin"), iconic = Helper("Helper Iconic");
    HWND hidden = Helper("Helper Hidden");
    InternalMNUExecItem* minimise = new InternalMNUExecItem("MNU_TASKS_ALL_MINIMIZE");
    EXPECT_EQ(minimise->Execute(nullptr), 1);
    minimise->Release();
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(visible) != 0; })) << "the helper's visible window";
    // Something that must not happen cannot be waited for; the pause gives a wrong minimising time
    // to show before the checks.
    Sleep(300);
    EXPECT_FALSE(IsIconic(noMin)) << "no minimize box";
    EXPECT_TRUE(IsIconic(iconic));
    EXPECT_FALSE(IsIconic(ours)) << "our own window";
    InternalMNUExecItem* close = new InternalMNUExecItem("MNU_TASKS_ALL_CLOSE");
    EXPECT_EQ(close->Execute(nullptr), 1);
    close->Release();
    // "Helper NoMin" must close as well: lacking a minimize box spares it from the first command
    // only.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(noMin) && !IsWindow(iconic) && !IsWindow(visible); }));
    EXPECT_TRUE(IsWindow(hidden)) << "hidden windows stay";
    EXPECT_TRUE(IsWindow(ours));
    // A window can be destroyed only by the thread that created it, so this has to happen before
    // the worker ends.
    DestroyWindow(ours);
    TerminateProcess(helper.hProcess, 0);
    WaitForSingleObject(helper.hProcess, 5000);
    CloseHandle(helper.hProcess);
    CloseHandle(helper.hThread);
  });
  // The worker writes problem and this thread reads it only after the join, so no lock is needed.
  worker.join();
  EXPECT_EQ(problem, "");
}

// Menu windows of the program itself: one showing a menu is listed, one
// showing a task list is not, so a task list never lists itself.
TEST_F(TaskList, AMenuWindowShowingATaskListIsLeftOut) {
  const std::string file = dir.File("WINDOWS.MNU");
  WriteRecords(file, "Plain Menu", {{"0", "Entry", dir.File("a.exe")}});
  GItem* plain = new SubINIItem("Plain Menu", file.c_str());
  GItem* tasks = CreateInternalSubItem("MNU_TASKS", "", "Pinned Windows");
  for (GItem* item : {plain, tasks}) {
    EXPECT_NE(OpenPinnedMenuWindow(item, POINT{40, 40}, 0), 0) << item->Label.c_str();
    // The test gives up its reference straight after opening; the windows must stay up without it,
    // as the two lookups below require.
    item->Release();
  }
  ASSERT_NE(FindWindowA("PWZPopClass", "Plain Menu"), nullptr);
  ASSERT_NE(FindWindowA("PWZPopClass", "Pinned Windows"), nullptr);
  GItem* list = CreateInternalSubItem("MNU_TASKS", "", "Windows");
  list->Expand();
  std::string own;
  for (GItem* c = list->FirstChild; c; c = c->Next) {
    TaskItem* t = dynamic_cast<TaskItem*>(c);
    // Both menu windows belong to this process, so its id picks them out of the list. An entry
    // that is no task leaves 0 here and is skipped.
    DWORD pid = 0;
    if (t) GetWindowThreadProcessId(t->Window, &pid);
    if (pid == GetCurrentProcessId()) own += std::string(c->Label.c_str()) + "|";
  }
  DropMenu(list);
  EXPECT_EQ(own, "Plain Menu|");
  // The windows would otherwise outlive this test and could appear in the lists of later ones.
  for (const char* title : {"Plain Menu", "Pinned Windows"})
    if (HWND w = FindWindowA("PWZPopClass", title)) DestroyWindow(w);
}
