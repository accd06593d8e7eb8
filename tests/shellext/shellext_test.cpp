// The Explorer extension QLSHEXT.dll: its COM contract, Initialize,
// QueryContextMenu and GetCommandString on the DLL loaded into the test,
// and InvokeCommand through the host qlsxhost.exe, which creates the
// object through the registration as a shell does. Copies of the test peer
// stand in for qlmx32.exe, Explorer.exe and the command interpreter.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "base/Debug.h"
#include "base/OsVersion.h"
#include "shellext/ContainerCommands.h"
#include "tests/launcher/PeerLog.h"
#include "tests/support/TestDataObject.h"
#include "tests/support/TestSupport.h"

using testsupport::TempDir;

namespace {

// The id a client asks the DLL for; ComContract shows that an id the DLL does not serve gets
// CLASS_E_CLASSNOTAVAILABLE.
const CLSID kNewContainerClass = {0xA30A1020, 0x5410, 0x11D0, {0x86, 0x18, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const char kRunningInstanceKey[] = "zelvorra\\QLMX\\RunningInstance";

typedef HRESULT(WINAPI* GetClassObjectFn)(REFCLSID, REFIID, void**);
typedef HRESULT(WINAPI* CanUnloadFn)();

// The DLL loaded into the test, its two exports at hand.
struct LoadedServer {
  // A DLL that does not load, or lacks an export, leaves null pointers here instead of failing.
  // ShellExtTest::SetUp asserts on all three, so Create can call through them unchecked.
  LoadedServer() {
    module = LoadLibraryA((testsupport::BinDir() + "\\QLSHEXT.dll").c_str());
    if (!module) return;
    getClassObject = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
    canUnload = reinterpret_cast<CanUnloadFn>(GetProcAddress(module, "DllCanUnloadNow"));
  }
  // Objects have their code in this module, so a test must release what it created before the
  // fixture goes.
  ~LoadedServer() {
    if (module) FreeLibrary(module);
  }
  // Goes the way COM goes, class factory first, but without needing the registration. The caller
  // owns the one reference returned. The factory is released here, so afterwards only the object
  // counts in DllCanUnloadNow.
  IShellExtInit* Create() const {
    IClassFactory* factory = nullptr;
    if (FAILED(getClassObject(kNewContainerClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) return nullptr;
    IShellExtInit* object = nullptr;
    factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&object));
    factory->Release();
    return object;
  }
  HMODULE module = nullptr;
  GetClassObjectFn getClassObject = nullptr;
  CanUnloadFn canUnload = nullptr;
};

// The running main program as the extension looks for it: a ZDLLMSG
// window of this thread and the RunningInstance value; both go at the end.
class MainProgramScope {
public:
  MainProgramScope() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZDLLMSG";
    // The class is not unregistered at the end, so a second scope in the same process fails here
    // and uses the class the first one left.
    RegisterClassA(&wc);
  }
  ~MainProgramScope() {
    SetWindow(false);
    SetValue(nullptr);
  }
  void SetWindow(bool on) {
    // Asking twice for the same state does nothing, so at most one window exists per scope. It is
    // never shown: it only has to be found by its class name.
    if (on && !window_) window_ = CreateWindowA("ZDLLMSG", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!on && window_) {
      DestroyWindow(window_);
      window_ = nullptr;
    }
  }
  // null: no value at all.
  void SetValue(const char* value) {
    // RegSetValueA writes the default value of the key and creates the key when needed. Removing
    // deletes the whole key, so "none" differs from an empty value.
    if (value) {
      RegSetValueA(HKEY_CLASSES_ROOT, kRunningInstanceKey, REG_SZ, value, static_cast<DWORD>(lstrlenA(value)));
    } else {
      RegDeleteKeyA(HKEY_CLASSES_ROOT, kRunningInstanceKey);
    }
  }

private:
  HWND window_ = nullptr;
};

// Eight upper-case digits, the form in which the host reports its results: 7 becomes "0x00000007".
// Comparing the texts also makes a failing test print readable codes.
std::string HexResult(HRESULT hr) {
  char buf[16];
  wsprintfA(buf, "0x%08lX", static_cast<unsigned long>(hr));
  return buf;
}

// The menu as lines: "-" for a separator, "text >" for a submenu (its
// entries indented), "id text" and " (grayed)" for a command.
void DumpMenu(HMENU menu, int depth, std::string* out) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // Text and info are set up anew for each item, because GetMenuItemInfoA overwrites cch with
    // the length it found; a short entry would otherwise cut the next one.
    char text[256] = "";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    GetMenuItemInfoA(menu, i, TRUE, &info);
    *out += std::string(depth * 2, ' ');
    // The order of the tests counts: a separator has no text to print, and a submenu is shown by
    // its entries instead of an id. Only plain commands print their number.
    if (info.fType & MFT_SEPARATOR) {
      *out += "-\n";
    } else if (info.hSubMenu) {
      *out += std::string(text) + " >\n";
      DumpMenu(info.hSubMenu, depth + 1, out);
    } else {
      *out += std::to_string(info.wID) + " " + text + ((info.fState & MFS_GRAYED) ? " (grayed)" : "") + "\n";
    }
  }
}

// The menu after a QueryContextMenu call with position 1 and first id 100. A command's id is 100
// plus its offset, so Rooted Explorer at offset 6 has 106. Separators use up no id: 104 follows
// 103 across one.
const char kFullMenu[] =
    "1 Open\n"
    "-\n"
    "New Container >\n"
    "  100 &Pinned Menu\n"
    "  101 &HierList\n"
    "  102 &Browser\n"
    "  103 Popup &Menu\n"
    "  -\n"
    "  104 &DOS-Box\n"
    "  105 &Explorer\n"
    "  106 &Rooted Explorer\n"
    "-\n"
    "2 Properties\n";
// A folder with a caret in its name cannot be put into a container definition, so the four
// container commands are grayed. The three others need no definition and stay enabled. Ids and the
// count returned are the same as in the full menu.
const char kGrayedMenu[] =
    "1 Open\n"
    "-\n"
    "New Container >\n"
    "  100 &Pinned Menu (grayed)\n"
    "  101 &HierList (grayed)\n"
    "  102 &Browser (grayed)\n"
    "  103 Popup &Menu (grayed)\n"
    "  -\n"
    "  104 &DOS-Box\n"
    "  105 &Explorer\n"
    "  106 &Rooted Explorer\n"
    "-\n"
    "2 Properties\n";
// When the extension declines, it adds no separators either: the shell's two entries stay as they
// were.
const char kEmptyMenu[] = "1 Open\n2 Properties\n";

// The test framework builds a new fixture for each test, so every test has its own load and
// release of the DLL.
class ShellExtTest : public ::testing::Test {
protected:
  // A failed assertion in SetUp keeps the test body from running, which is what protects the
  // bodies from null function pointers.
  void SetUp() override {
    ASSERT_NE(server_.module, nullptr);
    ASSERT_NE(server_.getClassObject, nullptr);
    ASSERT_NE(server_.canUnload, nullptr);
  }
  LoadedServer server_;
};

}  // namespace

TEST_F(ShellExtTest, ComContract) {
  // The value 1 is no usable pointer. It is there so that the null expected below proves that the
  // refusing call cleared the output.
  void* out = reinterpret_cast<void*>(1);
  // An interface id stands in as a class id the DLL does not know.
  EXPECT_EQ(server_.getClassObject(IID_IContextMenu, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(server_.canUnload(), S_OK);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(server_.getClassObject(kNewContainerClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(server_.canUnload(), S_FALSE) << "a factory lives";
  struct Ask {
    const char* name;
    REFIID iid;
    HRESULT result;
  } factoryAsks[] = {
      {"IUnknown", IID_IUnknown, S_OK},
      {"IClassFactory", IID_IClassFactory, S_OK},
      {"IContextMenu", IID_IContextMenu, E_NOINTERFACE},
  };
  for (const Ask& a : factoryAsks) {
    // Starts non-null for the same reason as above: a refused interface has to come back as null,
    // not merely untouched.
    IUnknown* got = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(factory->QueryInterface(a.iid, reinterpret_cast<void**>(&got)), a.result) << a.name;
    if (a.result == S_OK) {
      ASSERT_NE(got, nullptr) << a.name;
      // Each granted QueryInterface added a reference; one kept here would make the last canUnload
      // of the test answer S_FALSE.
      got->Release();
    } else {
      EXPECT_EQ(got, nullptr) << a.name;
    }
  }
  // Aggregation is refused for any outer object, so the factory itself serves as a non-null one.
  IUnknown* outer = factory;
  IUnknown* aggregated = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&aggregated)), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(aggregated, nullptr);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);

  IUnknown* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  // Released before the check, so that the S_FALSE that follows can only come from the object.
  factory->Release();
  EXPECT_EQ(server_.canUnload(), S_FALSE) << "an object lives";
  Ask objectAsks[] = {
      {"IContextMenu", IID_IContextMenu, S_OK},
      {"IShellExtInit", IID_IShellExtInit, S_OK},
      {"IUnknown", IID_IUnknown, S_OK},
      {"IClassFactory", IID_IClassFactory, E_NOINTERFACE},
  };
  for (const Ask& a : objectAsks) {
    IUnknown* got = nullptr;
    EXPECT_EQ(object->QueryInterface(a.iid, reinterpret_cast<void**>(&got)), a.result) << a.name;
    if (got) got->Release();
  }
  // IUnknown is the same pointer whichever interface it is asked from.
  IContextMenu* menu = nullptr;
  // object was obtained as IID_IUnknown, so it can be compared directly. COM clients rely on this
  // pointer to tell whether two interfaces belong to one object.
  IUnknown* unknownFromMenu = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
  menu->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknownFromMenu));
  EXPECT_EQ(unknownFromMenu, object);
  // Three references are out at this point: unknownFromMenu, menu and object. All three must go
  // before canUnload can answer S_OK.
  unknownFromMenu->Release();
  menu->Release();
  object->Release();
  EXPECT_EQ(server_.canUnload(), S_OK);
}

TEST_F(ShellExtTest, InitializeTakesExactlyOneFolder) {
  // 3 + 256 = 259 characters, which with the terminator fill exactly MAX_PATH (260). The case with
  // one more "f" leaves no room for the terminator and must be refused.
  const std::string long259 = "C:\\" + std::string(256, 'f');
  // With drop false the data object offers no format, so its GetData fails. The empty list is
  // different: a well-formed block that holds no name.
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    bool drop;
    HRESULT result;
  } cases[] = {
      {"one folder", {"C:\\DATA\\WORK"}, true, S_OK},
      {"the root of C:", {"C:\\"}, true, S_OK},
      {"two folders", {"C:\\DATA\\WORK", "C:\\DATA\\TEAM"}, true, E_FAIL},
      {"an empty drop list", {}, true, E_FAIL},
      {"no CF_HDROP", {"C:\\DATA\\WORK"}, false, E_FAIL},
      {"259 characters", {long259}, true, S_OK},
      {"260 characters", {long259 + "f"}, true, E_FAIL},
  };
  for (const Case& c : cases) {
    IShellExtInit* object = server_.Create();
    ASSERT_NE(object, nullptr);
    // Lives on the stack and its Release never deletes, so the count can still be read after the
    // extension's object has gone.
    TestDataObject data;
    if (c.drop) data.Offer(CF_HDROP, TestDataObject::DropList(c.paths));
    EXPECT_EQ(object->Initialize(nullptr, &data, nullptr), c.result) << c.name;
    object->Release();
    // The count starts at 1 for the test itself. It must be back there after refused calls as well
    // as accepted ones.
    EXPECT_EQ(data.refs, 1) << c.name << ": the object gave its reference back";
  }
  IShellExtInit* object = server_.Create();
  ASSERT_NE(object, nullptr);
  // The refusal does not spoil the object: the same one accepts first just below.
  EXPECT_EQ(object->Initialize(nullptr, nullptr, nullptr), E_FAIL) << "no data object";
  // The counts to follow: first goes from 1 to 2 when taken and back to 1 when second replaces it;
  // second goes to 2 and returns to 1 when the object is released.
  TestDataObject first, second;
  first.Offer(CF_HDROP, TestDataObject::DropList({"C:\\A"}));
  second.Offer(CF_HDROP, TestDataObject::DropList({"C:\\B"}));
  EXPECT_EQ(object->Initialize(nullptr, &first, nullptr), S_OK);
  EXPECT_EQ(first.refs, 2) << "held";
  EXPECT_EQ(object->Initialize(nullptr, &second, nullptr), S_OK);
  EXPECT_EQ(first.refs, 1) << "released once when replaced";
  EXPECT_EQ(second.refs, 2);
  object->Release();
  EXPECT_EQ(second.refs, 1) << "released with the object";
}

TEST_F(ShellExtTest, SubmenuOnlyWhileTheProgramRuns) {
  TempDir dir("sxquery");
  const std::string program = dir.File("QLMX32.EXE");
  ASSERT_TRUE(PeerLog::Install(program));
  // The lower-case copy needs a folder of its own: on a file system that ignores case it would be
  // the same file as QLMX32.EXE.
  const std::string lower = dir.File("lower\\qlmx32.exe");
  // The folder has to be there before the peer can be installed into it.
  CreateDirectoryA(dir.File("lower").c_str(), nullptr);
  ASSERT_TRUE(PeerLog::Install(lower));
  MainProgramScope scope;
  // The result is the number of ids used, counted from the first: offsets 0 to 6 give 7, and 0
  // means that nothing was added. Each declining case departs from the full one in a single
  // condition.
  struct Case {
    const char* name;
    bool window;
    const char* value;  // null: none
    bool initialize;
    const char* folder;
    UINT flags;
    HRESULT result;
    const char* menu;
  } cases[] = {
      {"CMF_NORMAL", true, program.c_str(), true, "C:\\DATA\\WORK", CMF_NORMAL, 7, kFullMenu},
      {"CMF_EXPLORE", true, program.c_str(), true, "C:\\DATA\\WORK", CMF_EXPLORE, 7, kFullMenu},
      {"CMF_VERBSONLY", true, program.c_str(), true, "C:\\DATA\\WORK", CMF_VERBSONLY, 7, kFullMenu},
      {"CMF_DEFAULTONLY", true, program.c_str(), true, "C:\\DATA\\WORK", CMF_DEFAULTONLY, 0, kEmptyMenu},
      {"no ZDLLMSG window", false, program.c_str(), true, "C:\\DATA\\WORK", CMF_NORMAL, 0, kEmptyMenu},
      {"no RunningInstance", true, nullptr, true, "C:\\DATA\\WORK", CMF_NORMAL, 0, kEmptyMenu},
      {"a value naming no file", true, "C:\\NOWHERE\\QLMX32.EXE", true, "C:\\DATA\\WORK", CMF_NORMAL, 0, kEmptyMenu},
      {"a value naming another program", true, "C:\\windows\\notepad.exe", true, "C:\\DATA\\WORK", CMF_NORMAL, 0,
       kEmptyMenu},
      {"a relative value", true, "QLMX32.EXE", true, "C:\\DATA\\WORK", CMF_NORMAL, 0, kEmptyMenu},
      {"no Initialize", true, program.c_str(), false, "C:\\DATA\\WORK", CMF_NORMAL, 0, kEmptyMenu},
      {"a value ending in qlmx32.exe", true, lower.c_str(), true, "C:\\DATA\\WORK", CMF_NORMAL, 7, kFullMenu},
      {"a folder named x^Cmd=other", true, program.c_str(), true, "C:\\DATA\\x^Cmd=other", CMF_NORMAL, 7,
       kGrayedMenu},
  };
  for (const Case& c : cases) {
    // Window and value are set again for every case, so nothing carries over from the case before.
    scope.SetWindow(c.window);
    scope.SetValue(c.value);
    // The data object outlives the extension, which holds it until its end.
    TestDataObject data;
    data.Offer(CF_HDROP, TestDataObject::DropList({c.folder}));
    IShellExtInit* object = server_.Create();
    ASSERT_NE(object, nullptr);
    // Without Initialize the object still hands out IContextMenu; it is QueryContextMenu that
    // declines, since it has no folder.
    if (c.initialize) {
      EXPECT_EQ(object->Initialize(nullptr, &data, nullptr), S_OK) << c.name;
    }
    IContextMenu* menu = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
    // Ids 1 and 2 play the shell's own entries. They lie outside the range 100 to 199 given to the
    // extension, and position 1 puts its entries between them.
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 1, "Open");
    AppendMenuA(popup, MF_STRING, 2, "Properties");
    EXPECT_EQ(HexResult(menu->QueryContextMenu(popup, 1, 100, 199, c.flags)), HexResult(c.result)) << c.name;
    std::string dump;
    DumpMenu(popup, 0, &dump);
    EXPECT_EQ(dump, c.menu) << c.name;
    // DestroyMenu also destroys the submenus attached to the menu, so the inserted one needs no
    // separate call.
    DestroyMenu(popup);
    menu->Release();
    object->Release();
  }
}

TEST_F(ShellExtTest, HelpTextsInTheWidthAskedAndNoFurther) {
  // Neither Initialize nor a running main program is set up here: the help texts depend on the
  // offset alone.
  IShellExtInit* object = server_.Create();
  ASSERT_NE(object, nullptr);
  IContextMenu* menu = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
  const char* const help[] = {
      "Creates a Pinned Menu",
      "Creates a Hierarchical List view",
      "Creates a Browser view",
      "Creates a Popup Menu view",
      "Creates a DOS-Box",
      "Creates a new Explorer window",
      "Creates a new Explorer window with the root of the current directory",
  };
  // Fills the buffers, which are 64 bytes longer than the call is told, so that a write past the
  // stated size shows as a changed byte.
  const unsigned char kGuard = 0xCD;
  for (UINT offset = 0; offset < 7; ++offset) {
    // 200 holds every text in full, 10 cuts each of them to the nine characters "Creates a", and 1
    // leaves room for nothing but the terminator.
    for (UINT size : {200u, 10u, 1u}) {
      // ANSI: at most size bytes with the terminator, nothing beyond.
      std::vector<unsigned char> a(size + 64, kGuard);
      EXPECT_EQ(menu->GetCommandString(offset, GCS_HELPTEXTA, nullptr, reinterpret_cast<LPSTR>(a.data()), size), S_OK);
      const std::string wantA = std::string(help[offset]).substr(0, size - 1);
      EXPECT_STREQ(reinterpret_cast<char*>(a.data()), wantA.c_str()) << offset << " A " << size;
      for (size_t i = size; i < a.size(); ++i) ASSERT_EQ(a[i], kGuard) << offset << " A " << size << " byte " << i;
      // Wide: at most size characters with the terminator.
      std::vector<unsigned char> w(size * 2 + 64, kGuard);
      EXPECT_EQ(menu->GetCommandString(offset, GCS_HELPTEXTW, nullptr, reinterpret_cast<LPSTR>(w.data()), size), S_OK);
      // Widening byte by byte is enough because the texts are plain ASCII.
      std::wstring wantW(wantA.begin(), wantA.end());
      EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(w.data())), wantW) << offset << " W " << size;
      for (size_t i = size * 2; i < w.size(); ++i) ASSERT_EQ(w[i], kGuard) << offset << " W " << size << " byte " << i;
    }
    // Validation only asks whether the offset exists, so it needs no buffer.
    EXPECT_EQ(menu->GetCommandString(offset, GCS_VALIDATEA, nullptr, nullptr, 0), S_OK) << offset;
    // The commands have no language-independent verb. The wide request gets half the size because
    // it is counted in characters.
    char verb[64] = "";
    EXPECT_EQ(menu->GetCommandString(offset, GCS_VERBA, nullptr, verb, sizeof verb), E_INVALIDARG) << offset;
    EXPECT_EQ(menu->GetCommandString(offset, GCS_VERBW, nullptr, verb, sizeof verb / 2), E_INVALIDARG) << offset;
  }
  char text[64] = "untouched";
  // 7 is the first offset past the last command. -1 becomes the largest UINT_PTR, which a signed
  // comparison would let through. The same buffer is used throughout, so the check after the loop
  // covers both.
  for (UINT_PTR offset : {static_cast<UINT_PTR>(7), static_cast<UINT_PTR>(-1)}) {
    EXPECT_EQ(menu->GetCommandString(offset, GCS_HELPTEXTA, nullptr, text, sizeof text), E_INVALIDARG);
    EXPECT_EQ(menu->GetCommandString(offset, GCS_VALIDATEA, nullptr, nullptr, 0), E_INVALIDARG);
  }
  EXPECT_STREQ(text, "untouched");
  menu->Release();
  object->Release();
}

TEST(ContainerCommandsTest, InterpreterByKindAndComspec) {
  // An environment variable can have up to 32767 characters; with the terminator any value fits
  // and can be restored whole.
  char saved[32768] = "";
  const bool hadComspec = GetEnvironmentVariableA("COMSPEC", saved, sizeof saved) > 0;
  // Comes to 3 + 256 + 4 = 263 characters, more than MAX_PATH. Such a COMSPEC is passed over and
  // the default for the platform is used.
  const std::string long260 = "C:\\" + std::string(256, 'c') + ".EXE";
  struct Case {
    const char* name;
    int nt;
    const char* comspec;  // null: unset
    std::string result;
  } cases[] = {
      {"NT without COMSPEC", 1, nullptr, "CMD.EXE"},
      {"other without COMSPEC", 0, nullptr, "COMMAND.COM"},
      {"COMSPEC set", 0, "D:\\TOOLS\\4DOS.COM", "D:\\TOOLS\\4DOS.COM"},
      {"COMSPEC of 260 characters", 1, long260.c_str(), "CMD.EXE"},
  };
  for (const Case& c : cases) {
    // The override lets one machine check both defaults: CMD.EXE for the NT platform, COMMAND.COM
    // otherwise.
    SetOsVersionOverride(c.nt ? VER_PLATFORM_WIN32_NT : VER_PLATFORM_WIN32_WINDOWS, 4, 0);
    SetEnvironmentVariableA("COMSPEC", c.comspec);
    EXPECT_EQ(CommandInterpreter(), c.result) << c.name;
  }
  SetOsVersionOverride(-1);
  // The environment belongs to the whole process, so later tests would see the last case's value.
  // Null removes the variable again if there was none.
  SetEnvironmentVariableA("COMSPEC", hadComspec ? saved : nullptr);
  // A bare "C:" means the current directory of that drive, not its root, so the backslash is
  // added. Other folders pass unchanged.
  EXPECT_EQ(WorkingDirectory("C:"), "C:\\");
  EXPECT_EQ(WorkingDirectory("C:\\DATA"), "C:\\DATA");
}

namespace {
// The host in a folder of its own beside copies of the peer standing in
// for qlmx32 (QLMX32.EXE), Explorer.exe (found first by WinExec's search,
// the host's folder) and the interpreter that COMSPEC names; the class
// registered by the script while the cases run.
class HostFixture : public ::testing::Test {
protected:
  // Registering runs a script, so it is done once for the suite and not for each test. A test that
  // removes the registration has to restore it.
  static void SetUpTestSuite() { registered_ = Register(true); }
  static void TearDownTestSuite() { Register(false); }
  void SetUp() override {
    ASSERT_TRUE(registered_);
    ASSERT_TRUE(CopyFileA((testsupport::BinDir() + "\\qlsxhost.exe").c_str(), host_.c_str(), FALSE));
    for (const char* name : {"QLMX32.EXE", "Explorer.exe", "INTERP.EXE"})
      ASSERT_TRUE(PeerLog::Install(dir_.File(name)));
    char saved[MAX_PATH] = "";
    hadComspec_ = GetEnvironmentVariableA("COMSPEC", saved, sizeof saved) > 0;
    savedComspec_ = saved;
    // Child processes inherit the environment; this is how the host comes to start INTERP.EXE for
    // the DOS-Box command.
    SetEnvironmentVariableA("COMSPEC", dir_.File("INTERP.EXE").c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("COMSPEC", hadComspec_ ? savedComspec_.c_str() : nullptr);
  }
  // The paths are in single quotes because RunUnixCommand wraps the whole command in double ones.
  // True means that the script ended within 30 seconds; whether the class can be created shows in
  // the host's "create" field.
  static bool Register(bool on) {
    const std::string script = std::string(QLMX_SOURCE_DIR) + "/scripts/register-shellext.sh";
    return testsupport::RunUnixCommand("bash '" + script + "' " + (on ? "" : "--remove ") + "'" +
                                           testsupport::UnixPath(testsupport::BinDir() + "\\QLSHEXT.dll") + "'",
                                       30000);
  }
  // Runs the host with args; its report, and the box's text when it
  // showed one.
  std::string RunHost(const std::string& args, std::string* box = nullptr, bool* icon = nullptr) {
    const std::string out = dir_.File("host.txt");
    // A host that writes no report must yield an empty text, not the report of the run before.
    DeleteFileA(out.c_str());
    // The function returns a value, so an ASSERT cannot be used in it: a failed run is recorded
    // and whatever report exists is still returned.
    EXPECT_EQ(RunClosingBox(host_, "/out \"" + out + "\" " + args, dir_.path, "QL ShellExtention", box, icon), 0)
        << args;
    std::ifstream in(out, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The report has one "name value" pair per line: from "query 0x00000007" the name "query" gives
  // "0x00000007". A missing name gives an empty text, which matches no expected code. Without a
  // final newline the rest of the report is taken.
  static std::string Field(const std::string& report, const std::string& name) {
    const size_t at = report.find(name + " ");
    if (at == std::string::npos) return "";
    const size_t end = report.find('\n', at);
    return report.substr(at + name.size() + 1, end - at - name.size() - 1);
  }

  // The order of the members matters. host_ and log_ are built from dir_, so it comes first;
  // destruction runs backwards, so the window and the registry value go before the folder they
  // point into.
  TempDir dir_{"sxhost"};
  std::string host_ = dir_.File("qlsxhost.exe");
  PeerLog log_{dir_};
  MainProgramScope scope_;
  bool hadComspec_ = false;
  std::string savedComspec_;
  static bool registered_;
};
bool HostFixture::registered_ = false;
}  // namespace

TEST_F(HostFixture, CommandsStartWhatTheyName) {
  scope_.SetWindow(true);
  const std::string program = dir_.File("QLMX32.EXE");
  scope_.SetValue(program.c_str());
  // Blanks and a comma in the name show that the path is passed as one piece: a comma separates
  // arguments on Explorer's command line.
  const std::string work = dir_.File("My Work, Items");
  ASSERT_TRUE(CreateDirectoryA(work.c_str(), nullptr));
  const std::string prefix = "\"" + program + "\" /CMD Type=8^";
  // For the container commands the form in the definition is the offset plus 1: offsets 0 to 3
  // give iDefaultPinForm 1 to 4. The root "C:\" loses its backslash and appears as "C:" in both
  // Label and Cmd.
  struct Case {
    const char* name;
    std::string args;
    std::string command;    // the one start expected; empty: none
    std::string directory;  // its working directory, when it matters
  } cases[] = {
      {"HierList", "/own /invoke 1 C:\\DATA\\WORK",
       prefix + "Label=WORK^Cmd=C:\\DATA\\WORK^SubItemFlags=iDefaultPinForm=2", ""},
      {"Pinned Menu", "/own /invoke 0 C:\\DATA\\WORK",
       prefix + "Label=WORK^Cmd=C:\\DATA\\WORK^SubItemFlags=iDefaultPinForm=1", ""},
      {"Browser", "/own /invoke 2 C:\\DATA\\WORK",
       prefix + "Label=WORK^Cmd=C:\\DATA\\WORK^SubItemFlags=iDefaultPinForm=3", ""},
      {"Popup Menu", "/own /invoke 3 C:\\DATA\\WORK",
       prefix + "Label=WORK^Cmd=C:\\DATA\\WORK^SubItemFlags=iDefaultPinForm=4", ""},
      {"the root of C:", "/own /invoke 1 C:\\", prefix + "Label=C:^Cmd=C:^SubItemFlags=iDefaultPinForm=2", ""},
      {"blanks and a comma, from the shell", "/invoke 1 \"" + work + "\"",
       prefix + "Label=My Work, Items^Cmd=" + work + "^SubItemFlags=iDefaultPinForm=2", ""},
      {"Explorer", "/own /invoke 5 C:\\DATA\\WORK", "Explorer.exe /n,/e,\"C:\\DATA\\WORK\"", ""},
      {"Rooted Explorer", "/own /invoke 6 C:\\DATA\\WORK", "Explorer.exe /n,/e,/root,\"C:\\DATA\\WORK\"", ""},
      {"Explorer on a comma", "/invoke 5 \"" + work + "\"", "Explorer.exe /n,/e,\"" + work + "\"", ""},
      {"DOS-Box", "/invoke 4 \"" + work + "\"", "\"" + dir_.File("INTERP.EXE") + "\"", work},
  };
  for (const Case& c : cases) {
    // Cleared before the run, so that the one start counted below belongs to this case.
    log_.Clear();
    const std::string report = RunHost(c.args);
    EXPECT_EQ(Field(report, "create"), "0x00000000") << c.name << "\n" << report;
    EXPECT_EQ(Field(report, "initialize"), "0x00000000") << c.name << "\n" << report;
    EXPECT_EQ(Field(report, "query"), "0x00000007") << c.name << "\n" << report;
    EXPECT_EQ(Field(report, "invoke"), "0x00000000") << c.name << "\n" << report;
    EXPECT_EQ(Field(report, "unloaded"), "1") << c.name << "\n" << report;
    // The started program writes its own log entry and may do so after the host has ended, so the
    // entry is waited for. The count is asserted before starts[0] is read.
    const std::vector<PeerStart> starts = log_.WaitFor(1);
    ASSERT_EQ(starts.size(), 1u) << c.name;
    EXPECT_EQ(starts[0].commandLine, c.command) << c.name;
    if (!c.directory.empty()) {
      EXPECT_EQ(starts[0].directory, c.directory) << c.name;
    }
  }
}

TEST_F(HostFixture, RefusedCommandsStartNothing) {
  scope_.SetWindow(true);
  scope_.SetValue(dir_.File("QLMX32.EXE").c_str());
  const std::string work = dir_.File("work");
  ASSERT_TRUE(CreateDirectoryA(work.c_str(), nullptr));
  // The interpreter writes nothing into the folder: a batch file of the
  // same name there stays as it was.
  const std::string batch = work + "\\TCCWD.BAT";
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the host runs.
  std::ofstream(batch, std::ios::binary) << "@ECHO mine\r\n";
  // 0x80070057 is E_INVALIDARG. The caret cases invoke directly the commands that QueryContextMenu
  // grays for such a folder, so InvokeCommand has to refuse them itself.
  struct Case {
    const char* name;
    std::string args;
    std::string invoke;
  } cases[] = {
      {"a text verb", "/own /verb open C:\\DATA\\WORK", "0x80070057"},
      {"offset 7", "/own /invoke 7 C:\\DATA\\WORK", "0x80070057"},
      {"no Initialize", "/noinit /invoke 1 C:\\DATA\\WORK", "0x80070057"},
      {"caret in the name, Pinned Menu", "/own /invoke 0 C:\\DATA\\x^Cmd=other", "0x80070057"},
      {"caret in the name, HierList", "/own /invoke 1 C:\\DATA\\x^Cmd=other", "0x80070057"},
      {"caret in the name, Browser", "/own /invoke 2 C:\\DATA\\x^Cmd=other", "0x80070057"},
      {"caret in the name, Popup Menu", "/own /invoke 3 C:\\DATA\\x^Cmd=other", "0x80070057"},
  };
  for (const Case& c : cases) {
    log_.Clear();
    const std::string report = RunHost(c.args);
    EXPECT_EQ(Field(report, "invoke"), c.invoke) << c.name << "\n" << report;
    testsupport::PumpFor(300);  // a start would have been logged by now
    EXPECT_TRUE(log_.Read().empty()) << c.name;
  }
  log_.Clear();
  // One accepted command after the refusals: DOS-Box in the folder with the batch file. The wait
  // makes sure the interpreter has started before the file is compared.
  RunHost("/invoke 4 \"" + work + "\"");
  ASSERT_EQ(log_.WaitFor(1).size(), 1u);
  std::ifstream in(batch, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "@ECHO mine\r\n");
  // No file of that name appears in the host's folder either.
  EXPECT_EQ(GetFileAttributesA((dir_.path + "\\TCCWD.BAT").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HostFixture, WithoutTheProgramABoxAndNothingStarted) {
  scope_.SetWindow(false);
  // The value names a file that exists, so the missing window alone has to be enough for the
  // refusal.
  scope_.SetValue(dir_.File("QLMX32.EXE").c_str());
  // One command of each kind: a container, the interpreter and Explorer. The last two do not start
  // the main program, yet they are refused as well.
  for (const char* offset : {"1", "4", "5"}) {
    log_.Clear();
    std::string box;
    bool icon = false;
    const std::string report = RunHost(std::string("/own /invoke ") + offset + " C:\\DATA\\WORK", &box, &icon);
    EXPECT_EQ(Field(report, "query"), "0x00000000") << report;
    EXPECT_EQ(Field(report, "invoke"), "0x80070057") << report;
    EXPECT_EQ(box, "QLMX32.EXE cannot be found!") << offset;
    EXPECT_TRUE(icon) << offset;
    testsupport::PumpFor(300);
    EXPECT_TRUE(log_.Read().empty()) << offset;
  }
}

TEST_F(HostFixture, RemovedRegistrationCreatesNothing) {
  // This first run proves that the class could be created, so the failure after the removal is due
  // to the removal.
  EXPECT_EQ(Field(RunHost("/own C:\\DATA\\WORK"), "create"), "0x00000000");
  ASSERT_TRUE(Register(false));
  EXPECT_EQ(Field(RunHost("/own C:\\DATA\\WORK"), "create"), HexResult(REGDB_E_CLASSNOTREG));
  // Later tests of the suite need the class again, and their SetUp checks this result. The
  // comparison above is an EXPECT, so this line is reached even when it fails.
  registered_ = Register(true);
}

TEST(ContainerCommandsTest, DefinitionsRefuseWhatThePairsCannotCarry) {
  // The definition carries the folder twice, 700 characters as Label and 703 as Cmd, which makes
  // over 1400 in all.
  const std::string huge = "C:\\" + std::string(700, 'd');
  // A caret separates the pairs, so "x^Cmd=other" would smuggle in a second Cmd. An equals sign
  // inside a value is accepted.
  struct Case {
    const char* name;
    std::string folder;
    int form;
    bool made;
    std::string definition;
  } cases[] = {
      {"a folder", "C:\\DATA\\WORK", 2, true, "Type=8^Label=WORK^Cmd=C:\\DATA\\WORK^SubItemFlags=iDefaultPinForm=2"},
      {"a drive", "C:", 1, true, "Type=8^Label=C:^Cmd=C:^SubItemFlags=iDefaultPinForm=1"},
      {"an equals sign", "C:\\a=b", 4, true, "Type=8^Label=a=b^Cmd=C:\\a=b^SubItemFlags=iDefaultPinForm=4"},
      {"a caret", "C:\\DATA\\x^Cmd=other", 1, false, ""},
      {"too long for the text", huge, 1, false, ""},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that a refusal is seen to clear the output as well as return false.
    std::string definition = "stale";
    EXPECT_EQ(ContainerDefinition(c.folder, c.form, &definition), c.made) << c.name;
    EXPECT_EQ(definition, c.definition) << c.name;
  }
  // The quotes keep the comma of the path from being read as the end of an argument.
  EXPECT_EQ(ExplorerCommand("C:\\a,b", false), "Explorer.exe /n,/e,\"C:\\a,b\"");
  EXPECT_EQ(ExplorerCommand("C:\\a,b", true), "Explorer.exe /n,/e,/root,\"C:\\a,b\"");
}
