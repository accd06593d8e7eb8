// Global hotkeys with real keys, in a Wine virtual desktop: the keyboard
// callback's decisions with modifiers really held, the hotkey entry control
// in a real dialog typed into with xdotool, and qlmx32.exe on a
// configuration with hotkeys, starting a program for Ctrl+Alt+E typed while
// a window of this test has the focus.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "base/Messages.h"
#include "app/window/Dialog.h"
#include "hooklib/qlhc32.h"
#include "items/GlobalHotkeys.h"
#include "items/HotkeyEdit.h"
#include "items/ItemExecution.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::RunningInstanceValue;
using testsupport::PumpFor;
using testsupport::PumpUntil;

// A desktop of this run's own: one left by an earlier run that ended
// abnormally cannot be taken over.
const std::string kDesktopName = "qlhk" + std::to_string(GetCurrentProcessId());
const char* const kDesktop = kDesktopName.c_str();
const int32_t kAltCtrlE = (6 << 16) | 'E';

// xdotool runs outside Wine: its end is not seen, so the wait is fixed.
void X(const std::string& args, DWORD wait = 600) {
  PROCESS_INFORMATION pi;
  if (!testsupport::RunProgram("/usr/bin/xdotool " + args, 0, nullptr, &pi)) return;
  testsupport::WaitExitPumping(pi.hProcess, wait);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

// Windows of the started test program with the title.
int StartedWindows(const char* title) {
  int n = 0;
  for (HWND w = FindWindowExA(nullptr, nullptr, "QLE2EWindow", title); w;
       w = FindWindowExA(nullptr, w, "QLE2EWindow", title))
    ++n;
  return n;
}
void CloseStartedWindows() {
  for (HWND w; (w = FindWindowA("QLE2EWindow", nullptr)) != nullptr;) {
    PostMessageA(w, WM_CLOSE, 0, 0);
    if (!PumpUntil([&] { return !IsWindow(w); }, 3000)) break;
  }
}

// ------------------------------------------------------------ the desktop

class Desktop : public ::testing::Environment {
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
    PumpFor(1500);
    // Keys typed on the X display go to the window under the pointer: the
    // virtual desktop.
    X("mousemove 1000 740");
  }
  void TearDown() override {
    if (explorer_.hProcess) {
      TerminateProcess(explorer_.hProcess, 0);
      CloseHandle(explorer_.hProcess);
      CloseHandle(explorer_.hThread);
    }
  }
  std::string problem;

private:
  PROCESS_INFORMATION explorer_ = {};
};
Desktop* g_desktop = static_cast<Desktop*>(::testing::AddGlobalTestEnvironment(new Desktop));

// Presses and releases keys through the system's input; whatever is still
// held is released at the end.
class HeldKeys {
public:
  ~HeldKeys() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) keybd_event(*it, 0, KEYEVENTF_KEYUP, 0);
    PumpFor(100);
  }
  void Down(BYTE vk) {
    keybd_event(vk, 0, 0, 0);
    held_.push_back(vk);
    PumpUntil([&] { return (GetAsyncKeyState(vk) & 0x8000) != 0; }, 2000);
  }
  void Up(BYTE vk) {
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    held_.erase(std::remove(held_.begin(), held_.end(), vk), held_.end());
    PumpUntil([&] { return (GetAsyncKeyState(vk) & 0x8000) == 0; }, 2000);
  }

private:
  std::vector<BYTE> held_;
};

// The labels of the items the hotkeys ran.
std::vector<std::string> g_ran;
void RecordRun(GItem* item, GItem*) { g_ran.push_back(item->Label.c_str()); }

LRESULT CALLBACK MessageWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_RUNHOTKEYS) {
    RunPendingHotkeys();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The table of this process on a hotkey file of its own, and a message
// window that runs what the keyboard callback decided.
class HotkeyFixture : public ::testing::Test {
protected:
  testsupport::TempDir dir{"qlhkin"};

  void SetUp() override {
    ASSERT_EQ(g_desktop->problem, "");
    const std::string file = dir.File("HOTKEYS.INI");
    WritePrivateProfileStringA("GlobalHotKeys", "393285", "Type=0^Label=Editor^Cmd=editor.exe", file.c_str());
    WritePrivateProfileStringA("GlobalHotKeys", "69", "Type=0^Label=Plain^Cmd=plain.exe", file.c_str());
    WritePrivateProfileStringA("GlobalHotKeys", "131142", "Label=No type^Cmd=f.exe", file.c_str());
    App.hInstance = GetModuleHandleA(nullptr);
    savedDir_ = Config.ConfigDir.c_str();
    Config.ConfigDir = dir.path.c_str();
    savedEnable_ = Config.EnableHotkeys;
    Config.EnableHotkeys = 0;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MessageWindowProc;
    wc.hInstance = App.hInstance;
    wc.lpszClassName = "QLHotkeyTestMessages";
    RegisterClassA(&wc);
    savedWindow_ = App.hMessageWindow;
    App.hMessageWindow = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, App.hInstance, nullptr);
    g_ran.clear();
    SetItemExecutionObserver(RecordRun);
  }
  void TearDown() override {
    SetItemExecutionObserver(nullptr);
    DestroyGlobalHotkeyTable();
    DestroyWindow(App.hMessageWindow);
    App.hMessageWindow = savedWindow_;
    Config.EnableHotkeys = savedEnable_;
    Config.ConfigDir = savedDir_.c_str();
  }

private:
  std::string savedDir_;
  int savedEnable_ = 0;
  HWND savedWindow_ = nullptr;
};

// Key data of a keyboard event: repeat count, scan code, the previous state
// (bit 30) and the release (bit 31).
uint32_t KeyData(int count, bool wasDown, bool up) {
  return static_cast<uint32_t>(count) | (0x12u << 16) | (wasDown ? 1u << 30 : 0) | (up ? 1u << 31 : 0);
}

}  // namespace

// ------------------------------------------------------------ the callback

TEST_F(HotkeyFixture, TheKeyboardCallbackSwallowsOnlyAFirstPressWithTheWholeCode) {
  CreateGlobalHotkeyTable();
  ASSERT_TRUE(GlobalHotkeyTableExists());
  struct Case {
    const char* what;
    std::vector<BYTE> held;
    UINT key;
    uint32_t data;
    uint32_t swallowed;
    std::vector<std::string> ran;
  } cases[] = {
      {"Ctrl+Alt+E", {VK_CONTROL, VK_MENU}, 'E', KeyData(1, false, false), 1, {"Editor"}},
      {"a repeat with its count", {VK_CONTROL, VK_MENU}, 'E', KeyData(3, true, false), 0, {}},
      {"a repeat of count 1 with the previous state set", {VK_CONTROL, VK_MENU}, 'E', KeyData(1, true, false), 0, {}},
      {"the release", {VK_CONTROL, VK_MENU}, 'E', KeyData(1, true, true), 0, {}},
      {"Ctrl+E, which is no hotkey", {VK_CONTROL}, 'E', KeyData(1, false, false), 0, {}},
      {"Ctrl+Alt+Shift+E", {VK_CONTROL, VK_MENU, VK_SHIFT}, 'E', KeyData(1, false, false), 0, {}},
      {"E alone, stored as code 69", {}, 'E', KeyData(1, false, false), 0, {}},
      {"Ctrl+F, whose definition makes no item", {VK_CONTROL}, 'F', KeyData(1, false, false), 0, {}},
  };
  for (const Case& c : cases) {
    HeldKeys keys;
    for (BYTE vk : c.held) keys.Down(vk);
    g_ran.clear();
    HookEvent event = {};
    event.keyboard.virtualKey = c.key;
    event.keyboard.keyFlags = c.data;
    EXPECT_EQ(GlobalHotkeyTable::OnKeyboardEvent(kHookTypeKeyboard, 0, &event, 0), c.swallowed) << c.what;
    EXPECT_TRUE(g_ran.empty()) << c.what << ": nothing runs before the answer";
    PumpFor(100);
    EXPECT_EQ(g_ran, c.ran) << c.what;
  }
}

// The hook library is asked about the hotkeys' own keys with their
// modifiers only; what was registered goes, whatever the setting says then.
TEST_F(HotkeyFixture, WhatWasRegisteredIsGivenBackWhateverTheSettingSaysNow) {
  const std::string file = dir.File("HOTKEYS.INI");
  auto many = [&] {
    for (int i = 0; i < 13; ++i)
      WritePrivateProfileStringA("GlobalHotKeys", std::to_string((2 << 16) | ('A' + i)).c_str(),
                                 "Type=0^Label=M^Cmd=m.exe", file.c_str());
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int enabledAtLoad, enabledAtUnload;
    std::vector<uint32_t> filters;  // the entries while loaded
  } cases[] = {
      {"on, then off: one entry per code with modifiers", [] {}, 1, 0, {393285, 131142}},
      {"off, then on: none", [] {}, 0, 1, {}},
      {"on both times", [] {}, 1, 1, {393285, 131142}},
      {"more codes than entries: one for every key", many, 1, 0, {0}},
  };
  const uintptr_t callback = reinterpret_cast<uintptr_t>(&GlobalHotkeyTable::OnKeyboardEvent);
  const uint32_t pressed = kKeyFilterPressesOnly << 16;
  const uint32_t probes[] = {0, 69, 131142, 393285, (2 << 16) | 'A', 131142 | pressed, 393285 | pressed,
                             ((2 << 16) | 'A') | pressed};
  for (const Case& c : cases) {
    c.arrange();
    GlobalHotkeyTable table;
    Config.EnableHotkeys = c.enabledAtLoad;
    table.Load();
    EXPECT_EQ(table.registered, static_cast<int>(c.filters.size())) << c.what;
    EXPECT_EQ(FindOwnHookCallback(callback, reinterpret_cast<uint64_t>(&table)) != nullptr, !c.filters.empty())
        << c.what;
    Config.EnableHotkeys = c.enabledAtUnload;
    table.Unload();
    EXPECT_EQ(table.registered, 0) << c.what;
    // Nothing of this table is left in the hook library's keyboard table.
    for (uint32_t filter : probes) {
      const int left = _RemoveHookCallbackFn(kHookTypeKeyboard, nullptr, filter, callback);
      EXPECT_EQ(left, 0) << c.what << ": filter " << filter;
    }
    EXPECT_EQ(FindOwnHookCallback(callback, reinterpret_cast<uint64_t>(&table)), nullptr) << c.what;
  }
  Config.EnableHotkeys = 0;
}

// ------------------------------------------------------------ the entry control

namespace {
class HotkeyDialog : public ZModelessDialog {
public:
  HotkeyDialog() : ZModelessDialog(GetModuleHandleA(nullptr), nullptr, 4711, nullptr) {}
  HotkeyEdit* edit = nullptr;
};

std::string Text(HWND w) {
  char buf[256] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}
}  // namespace

TEST(HotkeyEditControl, TypedKeysBuildTheCodeAndItsName) {
  ASSERT_EQ(g_desktop->problem, "");
  App.hInstance = GetModuleHandleA(nullptr);
  HMODULE savedLibrary = App.hResourceLibrary;
  App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
  ASSERT_NE(App.hResourceLibrary, nullptr);
  auto* dialog = new HotkeyDialog;
  ASSERT_TRUE(dialog->Create());
  dialog->edit = new HotkeyEdit(dialog, 101);
  ASSERT_NE(dialog->edit->controlWindow, nullptr);
  SetWindowPos(dialog->hwnd, HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  HWND edit = dialog->edit->controlWindow;
  PumpFor(300);
  // A click into the field gives it the focus of the X display, where
  // xdotool types.
  RECT r;
  GetWindowRect(edit, &r);
  X("mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }, 3000));

  struct Step {
    const char* keys;   // xdotool arguments
    const char* shown;
    int32_t code;
  } steps[] = {
      {"keydown ctrl", "Ctrl", 2 << 16},
      {"keydown alt", "Alt+Ctrl", 6 << 16},
      {"keydown e", "Alt+Ctrl+E", kAltCtrlE},
      {"keyup e", "Alt+Ctrl+E", kAltCtrlE},
      {"keyup alt", "Alt+Ctrl+E", kAltCtrlE},
      {"keyup ctrl", "Alt+Ctrl+E", kAltCtrlE},
      {"key shift+F5", "Shift+F5", (1 << 16) | VK_F5},
      {"key e", "", 0},
  };
  for (const Step& s : steps) {
    X(s.keys);
    PumpUntil([&] { return Text(edit) == s.shown; }, 2000);
    EXPECT_EQ(Text(edit), s.shown) << s.keys;
    EXPECT_EQ(dialog->edit->GetHotkey(), s.code) << s.keys;
  }
  X("keyup ctrl alt shift e");
  // A modeless dialog deletes itself with its window.
  DestroyWindow(dialog->hwnd);
  PumpFor(100);
  FreeLibrary(App.hResourceLibrary);
  App.hResourceLibrary = savedLibrary;
}

// ------------------------------------------------------------ qlmx32 end to end

namespace {

// The keys that reached the test's window, and what a keyboard hook of
// this thread saw (the same calls that the hook library's hook gets here).
struct KeyRecord {
  UINT message;
  WPARAM key;
  LPARAM data;
};
std::vector<KeyRecord> g_windowKeys;
std::vector<KeyRecord> g_hookKeys;

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      g_windowKeys.push_back({msg, wParam, lParam});
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HHOOK g_ownHook = nullptr;
LRESULT CALLBACK OwnKeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) g_hookKeys.push_back({0, wParam, lParam});
  return CallNextHookEx(g_ownHook, code, wParam, lParam);
}

std::string Describe(const std::vector<KeyRecord>& keys) {
  std::string s;
  char line[96];
  for (const KeyRecord& k : keys) {
    std::snprintf(line, sizeof line, "%s%04x key %02x data %08lx", s.empty() ? "" : ", ", k.message,
                  static_cast<unsigned>(k.key), static_cast<unsigned long>(k.data));
    s += line;
  }
  return s;
}

// E typed into the window: a key-down of E, or its character.
int TypedE(const std::vector<KeyRecord>& keys) {
  int n = 0;
  for (const KeyRecord& k : keys)
    if (((k.message == WM_KEYDOWN || k.message == WM_SYSKEYDOWN) && k.key == 'E') ||
        ((k.message == WM_CHAR || k.message == WM_SYSCHAR) && (k.key == 'e' || k.key == 'E' || k.key == 5)))
      ++n;
  return n;
}

// Key-downs of E that the hook saw as repeats (the previous state set).
int HookedRepeatsOfE() {
  int n = 0;
  for (const KeyRecord& k : g_hookKeys)
    if (k.key == 'E' && (k.data & (1u << 30)) && !(k.data & (1u << 31))) ++n;
  return n;
}

class HotkeysEndToEnd : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    problem_.clear();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    cfg_ = std::string(temp) + "qlhk" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(cfg_.c_str(), nullptr);
    const std::string helper = BinDir() + "\\e2e_window.exe";
    std::ofstream(cfg_ + "\\QLMX.INI", std::ios::binary)
        << "[Language]\r\nNoSplashScreen=1\r\n[WindowManager]\r\nEnableHotkeys=1\r\nExtendedRBSysMenu=0\r\n"
           "[QLTaskBar]\r\nUseTasbar=0\r\n";
    std::ofstream(cfg_ + "\\ROOT.MNU", std::ios::binary) << "";
    std::ofstream(cfg_ + "\\HOTKEYS.INI", std::ios::binary)
        // The program starts without taking the focus, so that the keys that
        // follow still go to the test's window.
        << "[GlobalHotKeys]\r\n393285=Type=0^Label=Editor^Cmd=" + helper +
               "^Params=Hotkey Editor^WinPos=iShowCmd=4;iNormX=50;iNormY=50;iNormDX=320;iNormDY=240;\r\n"
        << "69=Type=0^Label=Plain^Cmd=" + helper + "^Params=Plain E\r\n";
    problem_ = program_.Start(cfg_, kDesktop);
    if (!problem_.empty()) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TargetProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "QLHotkeyTarget";
    RegisterClassA(&wc);
    target_ = CreateWindowExA(0, wc.lpszClassName, "Typing here", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400, 300,
                              200, nullptr, nullptr, wc.hInstance, nullptr);
    g_ownHook = SetWindowsHookExA(WH_KEYBOARD, OwnKeyboardHook, nullptr, GetCurrentThreadId());
  }
  static void TearDownTestSuite() {
    if (g_ownHook) UnhookWindowsHookEx(g_ownHook);
    g_ownHook = nullptr;
    if (target_) DestroyWindow(target_);
    target_ = nullptr;
    CloseStartedWindows();
    program_.Stop();
    testsupport::RemoveTree(cfg_);
  }
  void SetUp() override {
    ASSERT_EQ(g_desktop->problem, "");
    ASSERT_EQ(problem_, "");
    CloseStartedWindows();
    // A click into the window gives it the focus of the X display too, where
    // xdotool types: a window that only took the focus from the program is
    // not typed into once another program's window has come and gone.
    X("mousemove 750 500 click 1");
    ASSERT_TRUE(PumpUntil([] { return GetForegroundWindow() == target_ && GetFocus() == target_; }, 3000));
    PumpFor(200);
    g_windowKeys.clear();
    g_hookKeys.clear();
  }
  void TearDown() override { X("keyup ctrl alt shift e"); }

  // Key-downs that reached the window but not the keyboard hook were never
  // decided by the program: the test names each of them and asks the
  // program's keyboard callback for its decision with the same key data and
  // the same modifiers held (none of them may be swallowed: they reached
  // the window).
  static void DriveUndeliveredKeys(const char* what, const std::vector<BYTE>& modifiers) {
    std::vector<KeyRecord> hooked = g_hookKeys;
    std::vector<KeyRecord> missing;
    for (const KeyRecord& k : g_windowKeys) {
      if (k.message != WM_KEYDOWN && k.message != WM_SYSKEYDOWN) continue;
      auto seen = std::find_if(hooked.begin(), hooked.end(),
                               [&](const KeyRecord& h) { return h.key == k.key && h.data == k.data; });
      if (seen != hooked.end()) hooked.erase(seen);
      else missing.push_back(k);
    }
    if (missing.empty()) return;
    std::string savedDir = Config.ConfigDir.c_str();
    const int savedEnable = Config.EnableHotkeys;
    Config.ConfigDir = cfg_.c_str();
    Config.EnableHotkeys = 0;
    {
      GlobalHotkeyTable table;
      table.Load();
      HeldKeys keys;
      for (BYTE vk : modifiers) keys.Down(vk);
      for (const KeyRecord& k : missing) {
        std::printf("%s: Wine's keyboard hook did not deliver key %02x with data %08lx; asking the callback\n", what,
                    static_cast<unsigned>(k.key), static_cast<unsigned long>(k.data));
        HookEvent event = {};
        event.keyboard.virtualKey = static_cast<uint32_t>(k.key);
        event.keyboard.keyFlags = static_cast<uint32_t>(k.data);
        EXPECT_EQ(GlobalHotkeyTable::OnKeyboardEvent(kHookTypeKeyboard, 0, &event,
                                                     reinterpret_cast<uintptr_t>(&table)),
                  0u)
            << what << ": key " << k.key << " data " << k.data;
      }
    }
    Config.ConfigDir = savedDir.c_str();
    Config.EnableHotkeys = savedEnable;
  }

  static std::string problem_;
  static std::string cfg_;
  static testsupport::QlmxProcess program_;
  static HWND target_;
};
std::string HotkeysEndToEnd::problem_;
std::string HotkeysEndToEnd::cfg_;
testsupport::QlmxProcess HotkeysEndToEnd::program_;
HWND HotkeysEndToEnd::target_ = nullptr;

}  // namespace

TEST_F(HotkeysEndToEnd, CtrlAltEStartsTheProgramOnceAndTypesNothing) {
  X("key ctrl+alt+e");
  EXPECT_TRUE(PumpUntil([] { return StartedWindows("Hotkey Editor") > 0; }, 10000)) << "the hotkey's program";
  PumpFor(1500);
  EXPECT_EQ(StartedWindows("Hotkey Editor"), 1);
  EXPECT_EQ(TypedE(g_windowKeys), 0) << Describe(g_windowKeys);
  EXPECT_EQ(GetForegroundWindow(), target_) << "the program started without taking the focus";
  std::printf("Ctrl+Alt+E\nhook saw: %s\nwindow got: %s\n", Describe(g_hookKeys).c_str(),
              Describe(g_windowKeys).c_str());
  DriveUndeliveredKeys("Ctrl+Alt+E", {VK_CONTROL, VK_MENU});
}

TEST_F(HotkeysEndToEnd, HeldUntilItRepeatsItStartsTheProgramOnce) {
  X("keydown ctrl+alt+e", 1800);
  X("keyup e keyup alt keyup ctrl");
  EXPECT_TRUE(PumpUntil([] { return StartedWindows("Hotkey Editor") > 0; }, 10000));
  PumpFor(1500);
  EXPECT_EQ(StartedWindows("Hotkey Editor"), 1);
  std::printf("Ctrl+Alt+E held\nhook saw: %s\nwindow got: %s\n", Describe(g_hookKeys).c_str(),
              Describe(g_windowKeys).c_str());
  if (HookedRepeatsOfE() == 0) std::printf("Wine's keyboard hook saw no repeat of the held E\n");
  EXPECT_GE(HookedRepeatsOfE() + TypedE(g_windowKeys), 1) << "the key repeated";
  DriveUndeliveredKeys("Ctrl+Alt+E held", {VK_CONTROL, VK_MENU});
}

TEST_F(HotkeysEndToEnd, KeysWithoutAWholeHotkeyReachTheWindowAndStartNothing) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<BYTE> modifiers;
  } cases[] = {
      {"E alone, which is stored as code 69", "key e", {}},
      {"Ctrl+E", "key ctrl+e", {VK_CONTROL}},
      {"E held until it repeats", "keydown e sleep 1.2 keyup e", {}},
  };
  for (const Case& c : cases) {
    g_windowKeys.clear();
    g_hookKeys.clear();
    X(c.keys, 2000);
    PumpFor(1000);
    EXPECT_GE(TypedE(g_windowKeys), 1) << c.what << ": " << Describe(g_windowKeys);
    EXPECT_EQ(StartedWindows(nullptr), 0) << c.what;
    std::printf("%s\nhook saw: %s\nwindow got: %s\n", c.what, Describe(g_hookKeys).c_str(),
                Describe(g_windowKeys).c_str());
    DriveUndeliveredKeys(c.what, c.modifiers);
  }
}

// Delete on the configuration sheet's Hotkeys page takes the hotkey out of
// HOTKEYS.INI and out of the running program at once: Ctrl+Alt+E then
// starts nothing. (Last of the suite: the hotkey stays deleted.)
TEST_F(HotkeysEndToEnd, DeletedOnTheConfigurationSheetCtrlAltEStartsNothing) {
  const std::string hotkeys = cfg_ + "\\HOTKEYS.INI";
  auto editor = [&] {
    char value[512] = "";
    GetPrivateProfileStringA("GlobalHotKeys", "393285", "<none>", value, sizeof value, hotkeys.c_str());
    return std::string(value);
  };
  ASSERT_NE(editor(), "<none>");
  // "Configuration..." handed to the running program by a second start,
  // which waits for the sheet: not waited for here.
  PROCESS_INFORMATION second = {};
  ASSERT_TRUE(testsupport::RunProgram("\"" + BinDir() + "\\qlmx32.exe\" /CMD ^Type=9^Label=Config^Cmd=MNU_CONFIG", 0,
                                      kDesktop, &second));
  HWND sheet = nullptr;
  auto findSheet = [&] {
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", "Configuration Item"); w;
         w = FindWindowExA(nullptr, w, "#32770", "Configuration Item")) {
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      if (IsWindowVisible(w) && process == program_.Id()) return w;
    }
    return static_cast<HWND>(nullptr);
  };
  EXPECT_TRUE(PumpUntil([&] { return (sheet = findSheet()) != nullptr; }, 10000)) << "the sheet opened";
  if (sheet) {
    HWND tab = GetDlgItem(sheet, 1666);
    const LRESULT page = SendMessageA(tab, WM_USER + 22, 22, 0);  // the page of template 22
    EXPECT_GE(page, 0);
    SendMessageA(tab, WM_USER + 5, static_cast<WPARAM>(page), 0);
    HWND list = GetDlgItem(sheet, 7010);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    // The file's order: Alt+Ctrl+E first.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(7013, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, 7013)));
    EXPECT_TRUE(PumpUntil([&] { return editor() == "<none>"; }, 5000)) << "393285 left HOTKEYS.INI";
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 1; }, 3000)) << "and the list";
    // Cancel does not bring it back: the button acts at once.
    PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return findSheet() == nullptr; }, 5000));
  }
  testsupport::WaitExitPumping(second.hProcess, 10000);
  CloseHandle(second.hProcess);
  CloseHandle(second.hThread);
  EXPECT_EQ(editor(), "<none>");
  X("mousemove 750 500 click 1");
  ASSERT_TRUE(PumpUntil([] { return GetForegroundWindow() == target_ && GetFocus() == target_; }, 3000));
  PumpFor(200);
  g_windowKeys.clear();
  X("key ctrl+alt+e");
  PumpFor(2500);
  EXPECT_EQ(StartedWindows("Hotkey Editor"), 0) << "a deleted hotkey starts nothing";
}
