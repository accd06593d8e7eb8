// The registry, program-manager and removal commands.
#include "SetupTestSupport.h"
#include <ddeml.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include <thread>
#include "base/Handles.h"

namespace {

// A read that fails for whatever reason gives "" and sets found to false, so a caller that must
// tell a missing value from an empty one has to pass found. A null name reads the key's default
// value.
std::string RegValue(HKEY root, const std::string& key, const char* name, bool* found = nullptr) {
  RegistryKey h;
  char value[1024] = "";
  // One byte is held back: the array starts zeroed, so 1,023 bytes of data without a terminator
  // still end in a zero. Longer data makes the query fail instead of giving a cut text.
  DWORD size = sizeof value - 1;
  const bool ok = RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, h.put()) == ERROR_SUCCESS &&
                  RegQueryValueExA(h.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                      ERROR_SUCCESS;
  if (found) *found = ok;
  return ok ? value : "";
}
bool KeyExists(HKEY root, const std::string& key) {
  RegistryKey h;
  return RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, h.put()) == ERROR_SUCCESS;
}

// Each test works below a key named after the process id, so test processes running at the same
// time do not share keys. Script lines reach it as %TOP%, the checks as top.
class SystemTest : public SetupTest {
protected:
  void SetUp() override {
    SetupTest::SetUp();
    top = "Software\\QlmxSetupTest" + std::to_string(GetCurrentProcessId());
  }
  void TearDown() override {
    // Both roots are cleared because setreg sends a root it does not know to the current user, so
    // a test can leave keys in either.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, top);
    DeleteRegistryTree(HKEY_CURRENT_USER, top);
    SetupTest::TearDown();
  }
  // TOP is defined anew before each run, because the lines carry %TOP% unexpanded. A test may call
  // this several times: registry keys made by one run are still there for the next and go only in
  // TearDown.
  int RunLines(const std::string& lines) {
    WriteIni("proc P\n" + lines + "\nendproc\n");
    SetupSetInstDef("TOP", top.c_str());
    return Run("P");
  }
  // A logged key is an entry name in the ini file with the value 1, so a key that was not logged
  // reads as the empty default.
  std::string Logged(const char* section, const std::string& key) {
    char value[64];
    GetPrivateProfileStringA(section, key.c_str(), "", value, sizeof value, ini.c_str());
    return value;
  }
  std::string top;
};

TEST_F(SystemTest, SetRegMakesAndLogsTheKeys) {
  EXPECT_EQ(1, RunLines("set LOGINSTFILES=1\nsetreg HKEY_LOCAL_MACHINE\\%TOP%\\A\\B,Name,The value\n"
                        "setreg hkey_local_machine\\%TOP%\\A\\C,Default value\n"
                        "setreg HKLM\\%TOP%\\D,N,user"));
  EXPECT_EQ("The value", RegValue(HKEY_LOCAL_MACHINE, top + "\\A\\B", "Name"));
  // With only a key and one more field, setreg writes the key's default value, which is read back
  // with a null name.
  EXPECT_EQ("Default value", RegValue(HKEY_LOCAL_MACHINE, top + "\\A\\C", nullptr));
  EXPECT_EQ("user", RegValue(HKEY_CURRENT_USER, top + "\\D", "N")) << "an unknown root is the current user's";
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, top + "\\D"));
  // Each key that had to be created is logged, parents included: the first line makes top, \A and
  // \A\B, the second only \A\C. The lower-case root of the second line is logged in capitals.
  for (const char* k : {"", "\\A", "\\A\\B", "\\A\\C"})
    EXPECT_EQ("1", Logged("InstalledKeys", "HKEY_LOCAL_MACHINE\\" + top + k)) << k;
  // The log names the root the key really went to, not the HKLM the line asked for.
  EXPECT_EQ("1", Logged("InstalledKeys", "HKEY_CURRENT_USER\\" + top + "\\D"));
  // A key that is there already is not logged again.
  WritePrivateProfileStringA("InstalledKeys", nullptr, nullptr, ini.c_str());
  EXPECT_EQ(1, RunLines("set LOGINSTFILES=1\nsetreg HKEY_LOCAL_MACHINE\\%TOP%\\A\\B,Name,Other"));
  EXPECT_EQ("Other", RegValue(HKEY_LOCAL_MACHINE, top + "\\A\\B", "Name"));
  EXPECT_EQ("", Logged("InstalledKeys", "HKEY_LOCAL_MACHINE\\" + top + "\\A\\B"));
}

TEST_F(SystemTest, GetReg) {
  RunLines("setreg HKEY_CURRENT_USER\\%TOP%\\K,N,named\nsetreg HKEY_CURRENT_USER\\%TOP%\\K,unnamed");
  // With three fields the middle one is the value name and the last the default; with two, as for
  // B, the unnamed value is read. C lacks the key, D the value and E the backslash that parts root
  // from key, and each of these gives def.
  EXPECT_EQ(1, RunLines("getreg A=HKEY_CURRENT_USER\\%TOP%\\K,N,def\ngetreg B=HKEY_CURRENT_USER\\%TOP%\\K,def\n"
                        "getreg C=HKEY_CURRENT_USER\\%TOP%\\Missing,N,def\ngetreg D=HKEY_CURRENT_USER\\%TOP%\\K,X,def\n"
                        "getreg E=NoBackslash,N,def"));
  EXPECT_EQ("named", Def("A"));
  EXPECT_EQ("unnamed", Def("B"));
  EXPECT_EQ("def", Def("C"));
  EXPECT_EQ("def", Def("D"));
  EXPECT_EQ("def", Def("E"));
  // A long value is cut at 1023 characters.
  const std::string longValue(1500, 'v');
  RegistryKey k;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, (top + "\\K").c_str(), 0, KEY_SET_VALUE, k.put()));
  // The size of 1,501 counts the 1,500 letters and the terminator.
  RegSetValueExA(k.get(), "L", 0, REG_SZ, reinterpret_cast<const BYTE*>(longValue.c_str()), 1501);
  RunLines("getreg L=HKEY_CURRENT_USER\\%TOP%\\K,L,def");
  EXPECT_EQ(std::string(1023, 'v'), Def("L"));
}

TEST_F(SystemTest, DelReg) {
  RunLines("setreg HKEY_CURRENT_USER\\%TOP%\\T\\U\\V,N,1\nsetreg HKEY_CURRENT_USER\\%TOP%\\T\\W,N,1\n"
           "setreg HKEY_CURRENT_USER\\%TOP%\\K,A,1\nsetreg HKEY_CURRENT_USER\\%TOP%\\K,B,2");
  // With a value name only that value goes, here A while B stays. Without one the key goes with
  // all that is below it; T has nested subkeys, which a plain RegDeleteKeyA would refuse to
  // delete.
  EXPECT_EQ(1, RunLines("delreg HKEY_CURRENT_USER\\%TOP%\\K,A\ndelreg HKEY_CURRENT_USER\\%TOP%\\T"));
  bool found = true;
  RegValue(HKEY_CURRENT_USER, top + "\\K", "A", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ("2", RegValue(HKEY_CURRENT_USER, top + "\\K", "B"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, top + "\\T"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, top + "\\K"));
  // A key right under a root, or none, is never deleted as a tree.
  const std::string under = "QlmxSetupTestTop" + std::to_string(GetCurrentProcessId());
  RegistryKey made;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, under.c_str(), made.put()));
  made.reset();
  // The three lines name a key directly under the root, an empty key path and a name without a
  // backslash. The run still returns 1, so a refused deletion does not fail the proc.
  EXPECT_EQ(1, RunLines("delreg HKEY_CURRENT_USER\\" + under + "\ndelreg HKEY_CURRENT_USER\\\ndelreg Software"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, under));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software"));
  // TearDown removes only top, which lies under Software, so this key has to be deleted here.
  RegDeleteKeyA(HKEY_CURRENT_USER, under.c_str());
}

TEST_F(SystemTest, QuoteFileNames) {
  struct Case { const char* text; const char* expected; };
  // A marked name is put in quotes only if it holds a blank; otherwise just the marker goes.
  // Several markers in one command are handled separately, a marker without its closing brace is
  // left as it stands, and text without a marker passes unchanged.
  const Case cases[] = {
      {"[AddItem($QUOTEFN{C:\\Program Files\\X.EXE})]", "[AddItem(\"C:\\Program Files\\X.EXE\")]"},
      {"[AddItem($QUOTEFN{C:\\X.EXE})]", "[AddItem(C:\\X.EXE)]"},
      {"[AddItem($QUOTEFN{C:\\A B.EXE},$QUOTEFN{Name x})]", "[AddItem(\"C:\\A B.EXE\",\"Name x\")]"},
      {"[AddItem($QUOTEFN{C:\\X.EXE)]", "[AddItem($QUOTEFN{C:\\X.EXE)]"},
      {"[CreateGroup(Q)]", "[CreateGroup(Q)]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, QuoteFileNames(c.text)) << c.text;
}

// A program manager of this test: a DDE server of service and topic
// PROGMAN on its own thread that records the commands it is sent.
std::vector<std::string> g_executed;
HDDEDATA CALLBACK ProgmanServer(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  switch (type) {
    // A nonzero answer accepts the conversation; the null at the end answers the transaction types
    // not handled here.
    case XTYP_CONNECT: return reinterpret_cast<HDDEDATA>(TRUE);
    case XTYP_EXECUTE: {
      char text[1024] = "";
      // The last byte is never written and the array starts zeroed, so the recorded command is
      // terminated even when 1,023 bytes arrive.
      DdeGetData(data, reinterpret_cast<LPBYTE>(text), sizeof text - 1, 0);
      g_executed.push_back(text);
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
  }
  return nullptr;
}

// DDEML calls the server back through the message queue of the thread that initialised it, so the
// server needs a thread with a message loop while this one runs the script. The lambda uses this
// function's locals by reference, so the thread must be joined before they go.
TEST_F(SystemTest, SetPmgTalksToTheProgramManager) {
  g_executed.clear();
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD serverThread = 0;
  std::thread server([&] {
    serverThread = GetCurrentThreadId();
    DWORD inst = 0;
    DdeInitializeA(&inst, ProgmanServer, APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS, 0);
    HSZ name = DdeCreateStringHandleA(inst, "PROGMAN", CP_WINANSI);
    DdeNameService(inst, name, nullptr, DNS_REGISTER);
    // Signalled only once the service is registered and serverThread is set: the script would
    // otherwise find no server to connect to, and the quit message below no thread to go to.
    SetEvent(ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    DdeNameService(inst, name, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(inst, name);
    DdeUninitialize(inst);
  });
  WaitForSingleObject(ready, 5000);
  // %P% is expanded before the file name is quoted, so the blank in the path it stands for brings
  // the quotes.
  EXPECT_EQ(1, RunLines("set P=C:\\Program Files\\X.EXE\nsetpmg [CreateGroup(Test)]\n"
                        "setpmg [AddItem($QUOTEFN{%P%},X)]"));
  // WM_QUIT makes GetMessageA return 0, which ends the loop and lets the server unregister on its
  // own thread.
  PostThreadMessageA(serverThread, WM_QUIT, 0, 0);
  server.join();
  CloseHandle(ready);
  // g_executed has no lock; it can be read here because the thread that fills it has been joined.
  EXPECT_EQ((std::vector<std::string>{"[CreateGroup(Test)]", "[AddItem(\"C:\\Program Files\\X.EXE\",X)]"}),
            g_executed);
}

// The tree has one file on each of three levels, so a removal that stops short of the bottom
// shows. The script sees its path as %T%.
class DeinstTest : public SetupTest {
protected:
  // Some tests call this again for each case to put back what the last one removed. Directories
  // that still exist merely make CreateDirectoryA fail.
  void SetUp() override {
    SetupTest::SetUp();
    tree = dir.File("TREE");
    CreateDirectoryA(tree.c_str(), nullptr);
    CreateDirectoryA((tree + "\\SUB").c_str(), nullptr);
    CreateDirectoryA((tree + "\\SUB\\DEEP").c_str(), nullptr);
    WriteFileText(tree + "\\a.txt", "a");
    WriteFileText(tree + "\\SUB\\b.txt", "b");
    WriteFileText(tree + "\\SUB\\DEEP\\c.txt", "c");
  }
  int RunLine(const std::string& line) {
    WriteIni("proc P\n" + line + "\nendproc\n");
    SetupSetInstDef("T", tree.c_str());
    return Run("P");
  }
  bool Exists(const std::string& p) { return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }
  // False as soon as one of the three files is gone, so it tells a partial removal from none but
  // not from a complete one.
  bool Untouched() {
    return Exists(tree + "\\a.txt") && Exists(tree + "\\SUB\\b.txt") && Exists(tree + "\\SUB\\DEEP\\c.txt");
  }
  std::string tree;
};

TEST_F(DeinstTest, AFile) {
  EXPECT_EQ(1, RunLine("deinst X=%T%\\a.txt,0,"));
  EXPECT_FALSE(Exists(tree + "\\a.txt"));
  EXPECT_TRUE(Exists(tree + "\\SUB\\b.txt"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DeinstTest, ATreeIsEmptiedAndItsTopKept) {
  EXPECT_EQ(1, RunLine("deinst X=%T%,1,"));
  EXPECT_TRUE(Exists(tree));
  EXPECT_EQ(1, SetupIsDirEmpty(tree.c_str()));
}

namespace {
// A junction at link to target, made as the system makes one (a mount point
// reparse record); false where the system cannot.
bool MakeJunction(const std::string& link, const std::string& target) {
  // Failing on a name that exists already keeps an unrelated directory from being turned into a
  // link, or removed at the end.
  if (!CreateDirectoryA(link.c_str(), nullptr)) return false;
  // A directory can be opened only with backup semantics.
  HANDLE h = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool made = false;
  if (h != INVALID_HANDLE_VALUE) {
    // Widening byte by byte is right for ASCII paths only.
    std::wstring print(target.begin(), target.end());
    const std::wstring subst = L"\\??\\" + print;
    const WORD substBytes = static_cast<WORD>(subst.size() * 2), printBytes = static_cast<WORD>(print.size() * 2);
    // The record is an 8-byte header, four words that place the two names, then both names, each
    // with a two-byte terminator. For the target C:\T the names take 16 and 8 bytes, so the record
    // has 16 + 16 + 2 + 8 + 2 = 44 bytes.
    std::vector<BYTE> record(16 + substBytes + 2 + printBytes + 2, 0);
    auto word = [&](size_t at, WORD v) { std::memcpy(&record[at], &v, 2); };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(&record[0], &tag, 4);
    // The length leaves out the header: 36 of the 44 bytes in the example.
    word(4, static_cast<WORD>(record.size() - 8));
    word(8, 0);
    word(10, substBytes);
    // Offsets count from the start of the names, at byte 16, and the terminator is not part of a
    // length: in the example the second name is at 18.
    word(12, static_cast<WORD>(substBytes + 2));
    word(14, printBytes);
    std::memcpy(&record[16], subst.data(), substBytes);
    std::memcpy(&record[16 + substBytes + 2], print.data(), printBytes);
    DWORD returned = 0;
    made = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, record.data(), static_cast<DWORD>(record.size()), nullptr, 0,
                           &returned, nullptr) != FALSE;
    CloseHandle(h);
  }
  // A plain directory left behind would make the later ln -s put its link inside it, and
  // MakeUnixLink would then take the directory for its link.
  if (!made) RemoveDirectoryA(link.c_str());
  return made;
}
// The Unix name of a path under Wine ("" elsewhere).
std::string UnixName(const std::string& path) {
  typedef char*(CDECL * ToUnix)(LPCWSTR);
  // Looked up at run time because only Wine's kernel32 exports it; a null result is how the other
  // helpers learn that they are not under Wine.
  auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return "";
  const std::wstring w(path.begin(), path.end());
  char* name = toUnix(w.c_str());
  std::string out = name ? name : "";
  // Wine allocates the name from the process heap and leaves it to the caller to free.
  if (name) HeapFree(GetProcessHeap(), 0, name);
  return out;
}
void UnlinkUnix(const std::string& link) {
  const std::string name = UnixName(link);
  if (!name.empty()) testsupport::RunUnixCommand("rm -f '" + name + "'");
}
// A Unix symbolic link at link to target (Wine's own kind of link).
bool MakeUnixLink(const std::string& link, const std::string& target) {
  const std::string from = UnixName(target), to = UnixName(link);
  if (from.empty() || to.empty()) return false;
  testsupport::RunUnixCommand("ln -s '" + from + "' '" + to + "'");
  // Success is judged by whether the link can be seen through the Windows API, not by the
  // command's own result.
  return GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

// A link inside the tree: what it points to keeps its content. A junction
// goes itself. Wine cannot make junctions and shows a Unix link to a
// directory as a reparse point that neither RemoveDirectoryA nor
// DeleteFileA removes: such a link stays, and so does its target's content.
TEST_F(DeinstTest, ALinkInTheTreeGoesItselfAndItsTargetKeepsItsContent) {
  const std::string outside = dir.File("OUTSIDE"), link = tree + "\\SUB\\LINK";
  struct Kind {
    const char* what;
    bool (*make)(const std::string&, const std::string&);
    bool removable;
  } kinds[] = {{"junction", MakeJunction, true}, {"Unix link", MakeUnixLink, false}};
  int made = 0;
  for (const Kind& k : kinds) {
    // Rebuilds the tree for each kind. outside and link were worked out before the loop, so this
    // relies on the paths staying the same from one SetUp to the next.
    SetUp();
    CreateDirectoryA(outside.c_str(), nullptr);
    WriteFileText(outside + "\\keep.txt", "keep");
    if (!k.make(link, outside)) {
      std::printf("a %s cannot be made here\n", k.what);
      continue;
    }
    ++made;
    EXPECT_NE(0u, GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) << k.what;
    // Shows that the link really leads to the target; without this, the file surviving the removal
    // would prove nothing.
    EXPECT_EQ("keep", ReadFileText(link + "\\keep.txt")) << k.what << ": the target seen through the link";
    EXPECT_EQ(1, RunLine("deinst X=%T%,1,"));
    EXPECT_EQ("keep", ReadFileText(outside + "\\keep.txt")) << k.what << ": the target's content stays";
    EXPECT_EQ(k.removable, GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES) << k.what;
    if (k.removable) {
      // Checked for the junction only, since a link that stays also keeps its parent SUB in place.
      EXPECT_EQ(1, SetupIsDirEmpty(tree.c_str())) << k.what;
    } else {
      UnlinkUnix(link);
    }
    EXPECT_TRUE(Exists(tree));
  }
  if (!made) GTEST_SKIP() << "no kind of link can be made here";
}

TEST_F(DeinstTest, Questions) {
  // answers are given to the boxes in turn, and boxTexts lists the boxes that must appear, in
  // order. Option 5 asks before removing: first the line's own question, if it has one, then the
  // delete question. One answer other than yes ends it, with the files in place.
  struct Case { const char* line; std::vector<int> answers; bool removed; std::vector<std::string> boxTexts; };
  const Case cases[] = {
      {"deinst X=%T%,5,", {IDCANCEL}, false, {"Delete directory " + tree + "?"}},
      {"deinst X=%T%,5,", {IDNO}, false, {"Delete directory " + tree + "?"}},
      {"deinst X=%T%,5,Sure?", {IDNO}, false, {"Sure?"}},
      {"deinst X=%T%,5,Sure?", {IDYES, IDCANCEL}, false, {"Sure?", "Delete directory " + tree + "?"}},
      {"deinst X=%T%,5,Sure?", {IDYES, IDYES}, true, {"Sure?", "Delete directory " + tree + "?"}},
  };
  for (const Case& c : cases) {
    SetUp();
    answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(1, RunLine(c.line));
    EXPECT_EQ(c.removed, !Untouched()) << c.line;
    // An assertion, because the loop below indexes boxTexts by the boxes shown.
    ASSERT_EQ(c.boxTexts.size(), boxes.size()) << c.line;
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(c.boxTexts[i], boxes[i].text) << c.line;
    if (boxes.size() == 2) {
      // The line's own question serves as the title of the second box; without one that title is
      // Installation.
      EXPECT_EQ("Sure?", boxes[1].title);
    }
    if (boxes.size() == 1 && c.boxTexts[0] != "Sure?") {
      EXPECT_EQ("Installation", boxes[0].title);
    }
  }
}

TEST_F(DeinstTest, RefusedPathsRemoveNothing) {
  const std::string parent = dir.path;
  // In order: an empty path, a relative one, a drive root, a bare drive, a path with a parent
  // step, an undefined name, the root of a share and a wildcard. The tree is built only once, as
  // no line may change it, so one wrong removal also fails the lines after it.
  const std::string lines[] = {
      "deinst X=,1,",
      "deinst X=TREE,1,",
      "deinst X=C:\\,1,",
      "deinst X=C:,1,",
      "deinst X=" + tree + "\\SUB\\..,1,",
      "deinst X=%UNDEFINED%\\x,1,",
      "deinst X=\\\\server\\share,1,",
      "deinst X=" + tree + "\\*.*,0,",
  };
  for (const std::string& line : lines) {
    boxes.clear();
    EXPECT_EQ(1, RunLine(line)) << line;
    EXPECT_TRUE(Untouched()) << line;
    ASSERT_EQ(1u, boxes.size()) << line;
    EXPECT_EQ("DeInstall", boxes[0].title);
  }
}

}  // namespace
