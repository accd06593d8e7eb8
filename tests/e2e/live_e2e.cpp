// The live items end to end, on the shipped configuration in a Wine
// virtual desktop: the "Windows" submenu of the main menu lists the
// running windows and acts on them; the "New UI's Taskbar" menu shows as
// icons in the desktop's taskbar, whose notices open a submenu beside the
// taskbar and run a plain entry.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::VisibleMenu;
using testsupport::PumpFor;
using testsupport::PumpUntil;

const char kDesktop[] = "qllive";
const UINT kTrayNotify = WM_USER + 46;

void RunOutside(const std::string& commandLine) {
  PROCESS_INFORMATION pi;
  if (!testsupport::RunProgram(commandLine, 0, nullptr, &pi)) return;
  testsupport::WaitExitPumping(pi.hProcess, 3000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}
void X(const std::string& args) { RunOutside("/usr/bin/xdotool " + args); }

void Type(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  PumpFor(250);
}

std::string Title(HWND w) {
  char t[260] = "";
  GetWindowTextA(w, t, sizeof t);
  return t;
}

// The top-level windows with one of the titles, in the system's order.
std::vector<HWND> WindowsTitled(const std::vector<std::string>& titles) {
  struct Walk {
    const std::vector<std::string>* titles;
    std::vector<HWND> found;
  } walk{&titles, {}};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* k = reinterpret_cast<Walk*>(p);
        if (std::find(k->titles->begin(), k->titles->end(), Title(w)) != k->titles->end()) k->found.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else if (c != '&') {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

class Rig : public ::testing::Environment {
public:
  void SetUp() override {
    if (!testsupport::RunProgram(std::string("explorer.exe /desktop=") + kDesktop + ",1024x768", 0, nullptr, &explorer_)) {
      problem = "explorer did not start";
      return;
    }
    HDESK desk = nullptr;
    PumpUntil([&] { return (desk = OpenDesktopA(kDesktop, 0, FALSE, GENERIC_ALL)) != nullptr; }, 15000);
    if (!desk || !SetThreadDesktop(desk)) {
      problem = "the virtual desktop cannot be used";
      return;
    }
    if (!PumpUntil([] { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr; }, 15000)) {
      problem = "the desktop has no taskbar";
      return;
    }
    PumpFor(1000);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    cfg = std::string(temp) + "qllive" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(cfg.c_str(), nullptr);
    dump = cfg + "\\menus.txt";
    SetEnvironmentVariableA("QLMX_MENU_DUMP", dump.c_str());
    problem = program.Start(cfg, kDesktop);
  }
  void TearDown() override {
    for (PROCESS_INFORMATION& p : started) {
      TerminateProcess(p.hProcess, 0);
      CloseHandle(p.hProcess);
      CloseHandle(p.hThread);
    }
    program.Stop();
    // Notepads that the tray started.
    for (HWND w; (w = FindWindowA("Notepad", nullptr)) != nullptr;) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
      if (!h) break;
      TerminateProcess(h, 0);
      WaitForSingleObject(h, 3000);
      CloseHandle(h);
    }
    if (explorer_.hProcess) {
      TerminateProcess(explorer_.hProcess, 0);
      CloseHandle(explorer_.hProcess);
      CloseHandle(explorer_.hThread);
    }
    testsupport::RemoveTree(cfg);
  }
  bool StartOnDesktop(const std::string& commandLine) {
    PROCESS_INFORMATION pi = {};
    if (!testsupport::RunProgram(commandLine, 0, kDesktop, &pi)) return false;
    started.push_back(pi);
    return true;
  }
  std::string DumpLine(const std::string& title, size_t mark) const {
    std::ifstream in(dump);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    std::string found;
    for (size_t i = mark; i < lines.size(); ++i)
      if (lines[i].compare(0, title.size() + 1, title + ":") == 0) found = lines[i];
    return found;
  }
  std::string DumpTail(size_t mark) const {
    std::ifstream in(dump);
    std::string all, l;
    for (size_t n = 0; std::getline(in, l); ++n)
      if (n + 10 >= mark) all += l + "\n";
    return all;
  }
  size_t DumpSize() const {
    std::ifstream in(dump);
    size_t n = 0;
    for (std::string l; std::getline(in, l);) ++n;
    return n;
  }

  std::string problem;
  std::string cfg, dump;
  testsupport::QlmxProcess program;
  std::vector<PROCESS_INFORMATION> started;

private:
  PROCESS_INFORMATION explorer_ = {};
};

Rig* g_rig = static_cast<Rig*>(::testing::AddGlobalTestEnvironment(new Rig));

class Live : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(g_rig->problem, ""); }
  void TearDown() override {
    for (int i = 0; i < 4 && VisibleMenu(); ++i) Type(VK_ESCAPE);
    PumpFor(800);
  }
  // Right click on the desktop, then the "Windows" submenu by its access key.
  static std::vector<std::string> OpenWindowsList(size_t* mark) {
    PumpFor(800);
    X("mousemove 800 450 sleep 0.2 click 3");
    if (!PumpUntil([] { return VisibleMenu() != nullptr; }, 5000)) return {};
    // The menu takes keys once its program holds the foreground.
    PumpUntil(
        [] {
          DWORD pid = 0;
          GetWindowThreadProcessId(GetForegroundWindow(), &pid);
          return pid == g_rig->program.Id();
        },
        3000);
    PumpFor(700);
    *mark = g_rig->DumpSize();
    Type('W');
    std::string line;
    PumpUntil([&] { return !(line = g_rig->DumpLine("Windows", *mark)).empty(); }, 4000);
    if (line.empty()) return {};
    std::vector<std::string> entries = Split(line.substr(line.find(':') + 2), '|');
    entries.erase(entries.begin());  // the title
    return entries;
  }
};

}  // namespace

TEST_F(Live, TheWindowsSubmenuListsAndActsOnTheRunningWindows) {
  ASSERT_TRUE(g_rig->StartOnDesktop("notepad.exe"));
  ASSERT_TRUE(g_rig->StartOnDesktop("notepad.exe"));
  ASSERT_TRUE(g_rig->StartOnDesktop("\"" + BinDir() + "\\qltaskwindows.exe\""));
  ASSERT_TRUE(PumpUntil([] { return WindowsTitled({"Untitled - Notepad"}).size() == 2 && FindWindowA(nullptr, "Helper Owned"); },
                        30000));
  PumpFor(1000);
  // Keep only the windows the test looks at: the helper's other visible ones go.
  for (const char* t : {"Helper Iconic", "Helper NoMin", "Helper Tty"})
    if (HWND w = FindWindowA(nullptr, t)) PostMessageA(w, WM_CLOSE, 0, 0);
  std::vector<HWND> notepads = WindowsTitled({"Untitled - Notepad"});
  // Out of the way of the click on the desktop.
  MoveWindow(notepads[0], 0, 0, 250, 150, TRUE);
  MoveWindow(notepads[1], 260, 0, 250, 150, TRUE);
  ShowWindow(notepads[1], SW_MINIMIZE);
  PumpFor(1000);
  size_t mark = 0;
  std::vector<std::string> listed = OpenWindowsList(&mark);
  ASSERT_FALSE(listed.empty()) << g_rig->DumpTail(mark);
  std::vector<std::string> expected;
  for (HWND w : WindowsTitled({"Untitled - Notepad", "Helper Visible", "Helper Hidden", "Helper Tool", "Helper Owned"}))
    if (IsWindowVisible(w) && !GetWindow(w, GW_OWNER) && !(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
      expected.push_back(Title(w));
  std::vector<std::string> ours;
  for (const std::string& e : listed)
    if (e == "Untitled - Notepad" || e.compare(0, 6, "Helper") == 0) ours.push_back(e);
  EXPECT_EQ(ours, expected);
  EXPECT_EQ(ours.size(), 3u) << "two notepads and the helper's visible window";
  EXPECT_EQ(std::count(ours.begin(), ours.end(), "Untitled - Notepad"), 2);
  EXPECT_EQ(std::count(ours.begin(), ours.end(), "Helper Visible"), 1);
  // The open list follows the windows: the helper's window, closed by its
  // own program, leaves it while the menu stays up; the others stay.
  HWND helper = FindWindowA(nullptr, "Helper Visible");
  ASSERT_TRUE(helper != nullptr);
  const size_t opened = g_rig->DumpSize();
  PostMessageA(helper, WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(helper); }, 5000));
  std::vector<std::string> shown;
  EXPECT_TRUE(PumpUntil(
      [&] {
        const std::string line = g_rig->DumpLine("Windows", opened);
        if (line.empty()) return false;
        shown = Split(line.substr(line.find(':') + 2), '|');
        shown.erase(shown.begin());
        return std::count(shown.begin(), shown.end(), "Helper Visible") == 0;
      },
      8000))
      << g_rig->DumpTail(opened);
  EXPECT_TRUE(VisibleMenu() != nullptr) << "the menu stays open";
  std::vector<std::string> rest = listed;
  rest.erase(std::remove(rest.begin(), rest.end(), "Helper Visible"), rest.end());
  EXPECT_EQ(shown, rest);
  if (!shown.empty()) listed = shown;
  // Choose the minimised notepad: it is restored and comes to the front.
  int index = -1, seen = 0;
  const std::vector<HWND> order = WindowsTitled({"Untitled - Notepad"});
  const int which = order[0] == notepads[1] ? 0 : 1;
  for (size_t i = 0; i < listed.size(); ++i)
    if (listed[i] == "Untitled - Notepad" && seen++ == which) index = static_cast<int>(i);
  ASSERT_GE(index, 0);
  for (int i = 0; i <= index; ++i) Type(VK_DOWN);
  Type(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(notepads[1]); }, 5000)) << "restored";
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == notepads[1]; }, 5000)) << "in front";
  // Ctrl+choose closes the other, unchanged notepad.
  PumpFor(500);
  listed = OpenWindowsList(&mark);
  ASSERT_FALSE(listed.empty());
  index = -1;
  for (size_t i = 0; i < listed.size(); ++i)
    if (listed[i] == "Untitled - Notepad") index = static_cast<int>(i);
  const std::vector<HWND> now = WindowsTitled({"Untitled - Notepad"});
  HWND target = now.back();
  for (int i = 0; i <= index; ++i) Type(VK_DOWN);
  // Ctrl+Return types a line feed, which a menu takes for no choice; the
  // space bar chooses as Return does.
  keybd_event(VK_CONTROL, 0, 0, 0);
  Type(VK_SPACE);
  PumpFor(300);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(target); }, 8000))
      << "closed; " << Title(target) << " / foreground " << Title(GetForegroundWindow()) << " index " << index
      << " of " << listed.size();
}

TEST_F(Live, TrayIconsOpenTheirSubmenuBesideTheTaskbarAndRunTheirEntries) {
  HWND messages = FindWindowA("ZDLLMSG", nullptr);
  ASSERT_NE(messages, nullptr);
  // A picture of the taskbar with the icons, for the eye.
  std::string unix = BinDir() + "\\live_tray.png";
  if (unix.size() > 2 && unix[1] == ':') unix = unix.substr(2);
  std::replace(unix.begin(), unix.end(), '\\', '/');
  RunOutside("/usr/bin/import -window root " + unix);
  // Icon 0: the "Main Menu" submenu opens at once, its right and bottom
  // edges at the cursor's x and the taskbar's top.
  X("mousemove 900 750");
  PumpFor(300);
  POINT cursor;
  GetCursorPos(&cursor);
  RECT bar;
  GetWindowRect(FindWindowA("Shell_TrayWnd", nullptr), &bar);
  PostMessageA(messages, kTrayNotify, 0, WM_LBUTTONDOWN);
  ASSERT_TRUE(PumpUntil([] { return VisibleMenu() != nullptr; }, 5000));
  PumpFor(500);
  RECT menu;
  GetWindowRect(VisibleMenu(), &menu);
  EXPECT_NEAR(menu.right, cursor.x, 2);
  EXPECT_NEAR(menu.bottom, bar.top, 2);
  Type(VK_ESCAPE);
  PumpUntil([] { return VisibleMenu() == nullptr; }, 3000);
  PumpFor(800);
  const size_t before = WindowsTitled({"Untitled - Notepad"}).size();
  // Press on the notepad entry, release on the clock: nothing runs.
  PostMessageA(messages, kTrayNotify, 1, WM_LBUTTONDOWN);
  PostMessageA(messages, kTrayNotify, 2, WM_LBUTTONUP);
  PumpFor(3000);
  EXPECT_EQ(WindowsTitled({"Untitled - Notepad"}).size(), before);
  // Press and release on it: notepad starts.
  PostMessageA(messages, kTrayNotify, 1, WM_LBUTTONDOWN);
  PostMessageA(messages, kTrayNotify, 1, WM_LBUTTONUP);
  EXPECT_TRUE(PumpUntil([&] { return WindowsTitled({"Untitled - Notepad"}).size() == before + 1; }, 15000));
}
