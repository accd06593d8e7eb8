// The callback tables of the hook library: capacity, removal, the hooks they
// own, the shared data section and the export names.
#include <gtest/gtest.h>
#include "HookTestSupport.h"

namespace {

struct TableCase {
  const char* name;
  int type;
};

const TableCase kTables[] = {{"mouse", kHookTypeMouse}, {"keyboard", kHookTypeKeyboard}, {"callwnd", kHookTypeCallWnd}};

// Keys that no event ever matches: the entries exist, nothing is called.
const UINT kNeverFilter = 0xFFFF;

class CallbackTables : public ::testing::TestWithParam<TableCase> {
protected:
  // The tables lie in a section shared between processes, so entries can outlast the test that
  // made them; clearing before and after keeps the counts below exact.
  void SetUp() override { _RemoveAllHooks(); }
  void TearDown() override { _RemoveAllHooks(); }
};

TEST_P(CallbackTables, TwentyEntriesFitAndTheTwentyFirstIsRefused) {
  const int type = GetParam().type;
  // Callbacks 1001 to 1020 fill the table; each addition must answer 1.
  for (uintptr_t i = 1; i <= 20; ++i) ASSERT_EQ(_SetHookCallbackFn(type, nullptr, kNeverFilter, 1000 + i, i, 0), 1) << i;
  // 2000 is not among the callbacks already entered, so it is the full table that refuses it.
  EXPECT_EQ(_SetHookCallbackFn(type, nullptr, kNeverFilter, 2000, 0, 0), 0);
  // Removing one in the middle makes room for exactly one more.
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, kNeverFilter, 1007), 1);
  EXPECT_EQ(_SetHookCallbackFn(type, nullptr, kNeverFilter, 2001, 0, 0), 1);
  EXPECT_EQ(_SetHookCallbackFn(type, nullptr, kNeverFilter, 2002, 0, 0), 0);
  // The entry in the last place of a full table can be removed, and its
  // place is free again.
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, kNeverFilter, 2001), 1);
  // The second removal finds nothing, which shows that the first one cleared the entry.
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, kNeverFilter, 2001), 0);
  EXPECT_EQ(_SetHookCallbackFn(type, nullptr, kNeverFilter, 2003, 0, 0), 1);
}

TEST_P(CallbackTables, RemovalNeedsTheSameCallbackFilterAndWindow) {
  const int type = GetParam().type;
  HWND someWindow = GetDesktopWindow();
  // The two entries differ in callback and window but share the filter. Each removal that must
  // fail below misses an existing entry in one property, and the later successful removals show
  // that the failed ones changed nothing.
  ASSERT_EQ(_SetHookCallbackFn(type, nullptr, 0x201, 77, 1, 0), 1);
  ASSERT_EQ(_SetHookCallbackFn(type, someWindow, 0x201, 78, 1, 0), 1);
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, 0x202, 77), 0) << "other filter";
  EXPECT_EQ(_RemoveHookCallbackFn(type, someWindow, 0x201, 77), 0) << "other window";
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, 0x201, 78), 0) << "other callback";
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, 0x201, 77), 1);
  EXPECT_EQ(_RemoveHookCallbackFn(type, someWindow, 0x201, 78), 1);
  EXPECT_EQ(_RemoveHookCallbackFn(type, someWindow, 0x201, 78), 0) << "already removed";
}

// Whether the table's hook is installed shows in a process that never loaded
// the library: an event there makes the system load it only while a hook is set.
bool HookReachesNewProcess(int type) {
  // A fresh process for each question: the library could stay loaded in an older helper after the
  // hook is gone, and its answer would then prove nothing. The destructor ends the process on
  // return.
  HelperProcess helper;
  // Holds both points used below, (700, 500) and (720, 510), so the moves fall on the helper's
  // window.
  RECT r = {620, 420, 820, 570};
  if (!helper.Start(r)) return false;
  if (type == kHookTypeMouse) {
    // Two different points, so the pointer really moves at least once even if it already stood on
    // one of them.
    MoveMouse(700, 500);
    PumpFor(100);
    MoveMouse(720, 510);
  } else if (type == kHookTypeKeyboard) {
    // Key presses go to the foreground window's thread, so the helper has to be in front before
    // the key is sent.
    BringToFront(helper.window());
    PressKey(VK_SHIFT);
  }
  // Input is delivered asynchronously; this gives the helper time to take it before it is asked.
  PumpFor(300);
  // The question is itself a sent message, which a call-window hook sees.
  return helper.Ask(HM_LIBRARY_LOADED) == 1;
}

TEST_P(CallbackTables, RemovingTheLastEntryRemovesTheHook) {
  const int type = GetParam().type;
  // The entries match no event, yet they must keep the hook set: what counts is whether the table
  // holds an entry, not whether its filter can match.
  ASSERT_EQ(_SetHookCallbackFn(type, nullptr, kNeverFilter, 501, 0, 0), 1);
  ASSERT_EQ(_SetHookCallbackFn(type, nullptr, kNeverFilter, 502, 0, 0), 1);
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, kNeverFilter, 501), 1);
  EXPECT_TRUE(HookReachesNewProcess(type)) << "one entry left: still hooked";
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, kNeverFilter, 502), 1);
  EXPECT_FALSE(HookReachesNewProcess(type)) << "table empty: unhooked";
  // Adding again sets a new hook.
  ASSERT_EQ(_SetHookCallbackFn(type, nullptr, kNeverFilter, 503, 0, 0), 1);
  EXPECT_TRUE(HookReachesNewProcess(type));
}

TEST_P(CallbackTables, RemoveAllHooksLeavesNoHookAndEmptyTables) {
  const int type = GetParam().type;
  // Fills all three tables whatever the parameter is, because the check below needs every hook
  // gone: its question is a sent message, so a call-window hook left behind would load the library
  // in the helper even in the mouse and keyboard cases.
  for (const TableCase& t : kTables) ASSERT_EQ(_SetHookCallbackFn(t.type, nullptr, kNeverFilter, 600, 0, 0), 1);
  EXPECT_EQ(_RemoveAllHooks(), 0);
  EXPECT_FALSE(HookReachesNewProcess(type));
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, kNeverFilter, 600), 0) << "entries cleared";
  // The second export name does the same.
  ASSERT_EQ(_SetHookCallbackFn(type, nullptr, kNeverFilter, 601, 0, 0), 1);
  // Despite its name this passes nothing on to another hook; it empties the tables, and the export
  // test below finds it at the same address as _RemoveAllHooks.
  EXPECT_EQ(_CallNextDllHook(), 0);
  EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, kNeverFilter, 601), 0);
}

INSTANTIATE_TEST_SUITE_P(Types, CallbackTables, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<TableCase>& i) { return std::string(i.param.name); });

TEST(CallbackTableTypes, UnknownHookTypesAreRefused) {
  // None of these may be a type listed in kTables. Removal answers 0 for an unknown type just as
  // it does for an entry that is not there.
  for (int type : {0, 1, 3, 5, 6, 8, 14}) {
    EXPECT_EQ(_SetHookCallbackFn(type, nullptr, 0, 1, 1, 0), 0) << type;
    EXPECT_EQ(_RemoveHookCallbackFn(type, nullptr, 0, 1), 0) << type;
  }
}

// The data section is shared: a table entry added by another process is
// found and removed by this one.
TEST(SharedData, EntryAddedByAnotherProcessIsSeenHere) {
  // No fixture clears the tables for this test, so it does so itself at both ends.
  _RemoveAllHooks();
  HelperProcess helper;
  RECT r = {620, 420, 820, 570};
  ASSERT_TRUE(helper.Start(r));
  // The helper makes the registration in its own process, with wParam as the filter and lParam as
  // the callback; the removal below has to name the same two values.
  EXPECT_EQ(helper.Ask(HM_ADD_MOUSE_ENTRY, WM_MBUTTONDOWN, 0xC0FFEE), 1);
  EXPECT_EQ(_RemoveHookCallbackFn(kHookTypeMouse, nullptr, WM_MBUTTONDOWN, 0xC0FFEE), 1);
  // Nothing is left to remove: both processes work on one table, not on a copy each.
  EXPECT_EQ(_RemoveHookCallbackFn(kHookTypeMouse, nullptr, WM_MBUTTONDOWN, 0xC0FFEE), 0);
  _RemoveAllHooks();
}

// Finds the PE headers in the loaded image: the DOS header at the module's base gives their offset
// in e_lfanew. Returns null, with *module null as well, when the library is not loaded.
// GetModuleHandleA adds no reference, so the pointer holds only as long as something else keeps
// the library loaded.
const IMAGE_NT_HEADERS* LibraryHeaders(HMODULE* module) {
  *module = GetModuleHandleA("QLHC32.dll");
  if (!*module) return nullptr;
  auto base = reinterpret_cast<const BYTE*>(*module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
}

TEST(SharedData, SectionIsSharedReadableAndWritable) {
  HMODULE module;
  const IMAGE_NT_HEADERS* nt = LibraryHeaders(&module);
  ASSERT_NE(nt, nullptr);
  const IMAGE_SECTION_HEADER* s = IMAGE_FIRST_SECTION(nt);
  const IMAGE_SECTION_HEADER* shared = nullptr;
  // A section name fills up to 8 bytes and has no terminating zero when it uses them all, so
  // strnlen limits the length before the string is built.
  for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i)
    if (std::string(reinterpret_cast<const char*>(s[i].Name), strnlen(reinterpret_cast<const char*>(s[i].Name), 8)) == ".shared")
      shared = &s[i];
  ASSERT_NE(shared, nullptr);
  const DWORD need = IMAGE_SCN_MEM_SHARED | IMAGE_SCN_MEM_READ | IMAGE_SCN_MEM_WRITE;
  // Masked first, because the section may carry further flags; all three needed ones must be set.
  EXPECT_EQ(shared->Characteristics & need, need);
  EXPECT_GT(shared->Misc.VirtualSize, 0u);
}

TEST(Exports, ExactlyTheThirtyFourNames) {
  static const char* const kNames[] = {
      "_CallDLLFunctionText", "_GetBufferAddress", "_GetBufferSize", "_RegisterDLLMsghWnd", "_InitCallBackHooks",
      "_RegisterSysInfoInDLL", "_SetHookCallbackFn", "_RemoveHookCallbackFn", "_RemoveAllHooks", "_CallNextDllHook",
      "_MouseHookProc", "_KeyboardHookProc", "_StartVWMHKSProc", "_StopVWMHKSProc", "_VWMHKSProc",
      "_SetVWMHSMessages", "_IsVScreenDirty", "_START_OLDMENUMENUHANDLER", "_STOP_OLDMENUMODEHANDLER",
      "_START_SMBA_SETLBUTTONUPHOOKRECT", "_STOP_SMBA_SETLBUTTONUPHOOKRECT", "_START_SMBAHOOK", "_STOP_SMBAHOOK",
      "_QLMXSetDesktopRect", "_QLMXSetVCDesktopRect", "_START_TOOLTIPHOOK", "_STOP_TOOLTIPHOOK",
      "_START_DESKBARMHOOK", "_STOP_DESKBARMHOOK", "_SetXMouse", "_SetShellHook", "_ReleaseShellHook",
      "_KillhWndProcess", "_SethWndProcessPriority"};
  HMODULE module;
  const IMAGE_NT_HEADERS* nt = LibraryHeaders(&module);
  ASSERT_NE(nt, nullptr);
  // Finding each name and then comparing the total below gives the exact set: with all 34 present,
  // an equal count leaves no room for another name.
  for (const char* name : kNames) EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  // The directory's address is relative to the module's base, so it can be added directly in the
  // loaded image.
  auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(reinterpret_cast<const BYTE*>(module) + dir.VirtualAddress);
  EXPECT_EQ(exports->NumberOfNames, sizeof kNames / sizeof kNames[0]);
  // Two names for one function; both count towards the 34.
  EXPECT_EQ(GetProcAddress(module, "_CallNextDllHook"), GetProcAddress(module, "_RemoveAllHooks"));
}

}  // namespace
