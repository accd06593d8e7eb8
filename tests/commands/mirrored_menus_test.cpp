// Mirrored menus of other windows against a helper window that owns a menu
// bar and logs the messages it gets: what the entries show, when each
// popup is read, what choosing one sends, a window that goes or stops
// answering, and MNU_TEST read from a menu file. Wine keeps menus private
// to the process that made them, so the helper's window lives on a thread
// of its own in this process.
#include <gtest/gtest.h>
#include <windows.h>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "CommandTestSupport.h"
#include "commands/MirroredMenus.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "resources/LanguageStrings.h"

using namespace cmdtest;

namespace {

const UINT WM_HANG = WM_APP + 1;  // wParam: milliseconds the helper sleeps

// A window of the class with a menu bar, on a thread of its own:
//   &File: "&Open\tCtrl+O" (101), two separators, "Chec&ked" checked and
//          grayed (102), an entry without text (103), "&Fresh" (104, checked
//          when its popup is told it opens), "Next" after a menu break
//          (105), "Stop" (id -1), "Never" (106);
//   &Edit: "&Undo" (201);
//   "&Run\tF5" (300) on the bar itself.
class MenuOwner {
public:
  explicit MenuOwner(const char* className) : class_(className) {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return started_; });
  }
  ~MenuOwner() {
    if (window && IsWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  void ClearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
  }
  // Waits for a line (the helper handles posted messages in its own time).
  bool WaitFor(const std::string& line, DWORD ms = 3000) {
    const DWORD start = GetTickCount();
    do {
      for (const std::string& l : Log())
        if (l == line) return true;
      Sleep(20);
    } while (GetTickCount() - start < ms);
    return false;
  }
  std::string MenuName(WPARAM menu) {
    const HMENU m = reinterpret_cast<HMENU>(menu);
    if (m == bar) return "bar";
    if (m == file) return "file";
    if (m == edit) return "edit";
    if (m == GetSystemMenu(window, FALSE)) return "system";
    return "other";
  }

  HWND window = nullptr;
  HMENU bar = nullptr, file = nullptr, edit = nullptr;

private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    MenuOwner* self = reinterpret_cast<MenuOwner*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self) return DefWindowProcA(h, m, w, l);
    char line[96] = "";
    switch (m) {
      case WM_INITMENU:
        std::snprintf(line, sizeof line, "INITMENU %s", self->MenuName(w).c_str());
        break;
      case WM_INITMENUPOPUP:
        std::snprintf(line, sizeof line, "INITMENUPOPUP %s %u %X", self->MenuName(w).c_str(), LOWORD(l), HIWORD(l));
        if (reinterpret_cast<HMENU>(w) == self->file) CheckMenuItem(self->file, 104, MF_BYCOMMAND | MF_CHECKED);
        break;
      case WM_COMMAND:
        std::snprintf(line, sizeof line, "COMMAND %X %lld", static_cast<unsigned>(w), static_cast<long long>(l));
        break;
      case WM_SYSCOMMAND:
        std::snprintf(line, sizeof line, "SYSCOMMAND %X %lld", static_cast<unsigned>(w), static_cast<long long>(l));
        break;
      case WM_HANG:
        Sleep(static_cast<DWORD>(w));
        return 0;
      default:
        return DefWindowProcA(h, m, w, l);
    }
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->log_.push_back(line);
    return 0;
  }
  void Run() {
    threadId_ = GetCurrentThreadId();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = class_.c_str();
    RegisterClassA(&wc);
    bar = CreateMenu();
    file = CreatePopupMenu();
    edit = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 101, "&Open\tCtrl+O");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_CHECKED | MF_GRAYED, 102, "Chec&ked");
    AppendMenuA(file, MF_STRING, 103, "");
    AppendMenuA(file, MF_STRING, 104, "&Fresh");
    AppendMenuA(file, MF_STRING | MF_MENUBREAK, 105, "Next");
    AppendMenuA(file, MF_STRING, static_cast<UINT_PTR>(-1), "Stop");
    AppendMenuA(file, MF_STRING, 106, "Never");
    AppendMenuA(edit, MF_STRING, 201, "&Undo");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    AppendMenuA(bar, MF_STRING, 300, "&Run\tF5");
    window = CreateWindowExA(0, class_.c_str(), "Menu owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr, bar,
                             wc.hInstance, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      started_ = true;
    }
    ready_.notify_all();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (IsWindow(window)) DestroyWindow(window);
    UnregisterClassA(class_.c_str(), wc.hInstance);
  }

  std::string class_;
  std::thread thread_;
  DWORD threadId_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool started_ = false;
  std::vector<std::string> log_;
};

// Each entry as "label", with "/disabled", "/checked" and ">" for a popup;
// "-" a divider.
std::string Entries(GItem* mirror) {
  std::string out;
  for (GItem* c = mirror->FirstChild; c; c = c->Next) {
    std::string e = c->TypeCode == ItemTypeHDivItem ? "-" : c->Label.c_str();
    if (c->State & ItemStateDisabled) e += "/disabled";
    if (c->State & ItemStateChecked) e += "/checked";
    if (c->TypeCode == ItemTypeHMenuSubItem) e += ">";
    out += (out.empty() ? "" : "|") + e;
  }
  return out;
}

GItem* Child(GItem* mirror, const char* label) {
  for (GItem* c = mirror->FirstChild; c; c = c->Next)
    if (c->Label == label) return c;
  ADD_FAILURE() << "no entry " << label << " in " << Entries(mirror);
  return nullptr;
}

HMenuSubItem* BarMirror(HWND window) {
  HMenuSubItem* mirror = new HMenuSubItem;
  mirror->Window = window;
  return mirror;
}

class MirroredMenus : public CommandFixture {};

}  // namespace

TEST_F(MirroredMenus, EntriesShowTheForeignMenuAsItsOwnerLeftIt) {
  MenuOwner owner("QLMirrorOwner");
  HMenuSubItem* mirror = BarMirror(owner.window);
  mirror->Expand();
  EXPECT_EQ(Entries(mirror), "&File>|&Edit>|&Run");
  EXPECT_EQ(owner.Log(), (std::vector<std::string>{"INITMENU bar", "INITMENUPOPUP bar 0 0"}))
      << "the bar is told it opens; its popups are not read yet";
  owner.ClearLog();
  GItem* file = Child(mirror, "&File");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->FirstChild, nullptr);
  file->Expand();
  EXPECT_EQ(owner.Log(), (std::vector<std::string>{"INITMENU file", "INITMENUPOPUP file 0 0"}));
  // Two separators give two dividers, a menu break one; the tab's text and
  // the entry without text go; the entry with id -1 ends the reading.
  EXPECT_EQ(Entries(file), "&Open|-|-|Chec&ked/disabled/checked|&Fresh/checked|-");
  EXPECT_EQ(Child(file, "&Open")->Origin, file);
  // A second opening keeps the entries and asks nothing.
  owner.ClearLog();
  file->Expand();
  mirror->Expand();
  EXPECT_TRUE(owner.Log().empty());
  EXPECT_EQ(Entries(mirror), "&File>|&Edit>|&Run");
  DropMenu(mirror);
}

TEST_F(MirroredMenus, ChoosingAnEntrySendsItsCommandToTheWindow) {
  MenuOwner owner("QLMirrorOwner");
  HMenuSubItem* bar = BarMirror(owner.window);
  bar->Expand();
  GItem* file = Child(bar, "&File");
  file->Expand();
  HMenuSubItem* system = new HMenuSubItem;
  system->Window = owner.window;
  system->Mode = MirrorSystemMenu;
  system->Expand();
  EXPECT_EQ(system->Mode, static_cast<uint32_t>(MirrorSystemMenu));
  EXPECT_TRUE(owner.WaitFor("INITMENUPOPUP system 0 FFFF")) << "the window menu's mark";
  HMenuItem* close = nullptr;
  for (GItem* c = system->FirstChild; c; c = c->Next) {
    HMenuItem* e = dynamic_cast<HMenuItem*>(c);
    if (e && e->MirroredId == SC_CLOSE) close = e;
  }
  ASSERT_NE(close, nullptr) << Entries(system);
  struct Case {
    const char* what;
    GItem* entry;
    int result;
    const char* line;
  } cases[] = {
      {"an entry of a popup", Child(file, "&Open"), 1, "COMMAND 65 0"},
      {"an entry of the bar", Child(bar, "&Run"), 1, "COMMAND 12C 0"},
      {"close in the system menu", close, 1, "SYSCOMMAND F060 0"},
      {"a popup has no command", file, 0, nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.entry, nullptr) << c.what;
    owner.ClearLog();
    EXPECT_EQ(c.entry->Execute(nullptr), c.result) << c.what;
    if (c.line) {
      EXPECT_TRUE(owner.WaitFor(c.line)) << c.what;
      EXPECT_EQ(owner.Log().size(), 1u) << c.what;
    }
  }
  // Copies keep the window, the menu and the command.
  GItem* copy = Child(file, "&Open")->Clone();
  owner.ClearLog();
  EXPECT_EQ(copy->Execute(nullptr), 1);
  EXPECT_TRUE(owner.WaitFor("COMMAND 65 0"));
  copy->Release();
  DropMenu(system);
  DropMenu(bar);
}

TEST_F(MirroredMenus, AWindowThatWentShowsThePlaceholderAndRunsNothing) {
  HMenuSubItem* early = nullptr;
  HMenuSubItem* late = nullptr;
  GItem* open = nullptr;
  {
    MenuOwner owner("QLMirrorOwner");
    early = BarMirror(owner.window);
    early->Expand();
    GItem* file = Child(early, "&File");
    file->Expand();
    open = Child(file, "&Open");
    late = BarMirror(owner.window);
  }
  late->Expand();
  EXPECT_EQ(Entries(late), Language(IDL_EMPTY_MENU));
  EXPECT_EQ(late->FirstChild->TypeCode, ItemTypeEmptyItem);
  EXPECT_EQ(open->Execute(nullptr), 0);
  DropMenu(late);
  DropMenu(early);
  // Without a window at all, likewise.
  HMenuSubItem* none = BarMirror(nullptr);
  none->Expand();
  EXPECT_EQ(Entries(none), Language(IDL_EMPTY_MENU));
  DropMenu(none);
}

TEST_F(MirroredMenus, AWindowThatStopsAnsweringDoesNotHoldTheMenu) {
  MenuOwner owner("QLMirrorOwner");
  PostMessageA(owner.window, WM_HANG, 6000, 0);
  Sleep(200);
  HMenuSubItem* mirror = BarMirror(owner.window);
  const DWORD start = GetTickCount();
  mirror->Expand();
  const DWORD took = GetTickCount() - start;
  EXPECT_LT(took, 4000u) << "read after a bounded wait";
  EXPECT_EQ(Entries(mirror), "&File>|&Edit>|&Run") << "read as it stands";
  DropMenu(mirror);
}

TEST_F(MirroredMenus, TheTestCommandMirrorsTheMenuBarOfItsWindow) {
  const std::string file = dir.File("TEST.MNU");
  WriteRecords(file, "Main", {{"1", "Test", "MNU_TEST"}});
  for (bool withHelper : {true, false}) {
    MenuOwner* owner = withHelper ? new MenuOwner("CPPFRAME") : nullptr;
    GItem* menu = new SubINIItem("Main", file.c_str());
    menu->Expand();
    GItem* test = menu->FirstChild;
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->TypeCode, ItemTypeHMenuSubItem);
    EXPECT_EQ(std::string(test->Label.c_str()), "Test");
    test->Expand();
    if (withHelper) {
      EXPECT_EQ(Entries(test), "&File>|&Edit>|&Run");
      owner->ClearLog();
      EXPECT_EQ(Child(test, "&Run")->Execute(nullptr), 1);
      EXPECT_TRUE(owner->WaitFor("COMMAND 12C 0"));
    } else {
      EXPECT_EQ(Entries(test), Language(IDL_EMPTY_MENU));
      EXPECT_EQ(test->FirstChild->Execute(nullptr), 0);
    }
    DropMenu(menu);
    delete owner;
  }
}
