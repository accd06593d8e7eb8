// The file-type table against the test prefix's registry and WIN.INI, with
// file types of the test's own (removed afterwards), and the registration of
// extensions in both places.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "resources/LanguageStrings.h"
#include "shell/FileTypes.h"

using namespace shelltest;

namespace {

// Loads a string of the language library. The buffer starts empty, so an id that cannot be loaded
// gives an empty string, and the tests check apart that the texts they compare against are not
// empty.
std::string Language(UINT id) {
  char text[1024] = "";
  LoadStringA(App.hResourceLibrary, id, text, sizeof text);
  return text;
}

// Keys below HKEY_CLASSES_ROOT and WIN.INI [Extensions] entries that the
// test made; all are removed when it goes.
class Registrations {
public:
  // Deletes each remembered key with all its subkeys, and each profile entry by writing a null
  // value. Nothing is put back, so only names that belong to the tests may be passed in.
  ~Registrations() {
    for (const std::string& k : keys_) SHDeleteKeyA(HKEY_CLASSES_ROOT, k.c_str());
    for (const std::string& e : profile_) WriteProfileStringA("Extensions", e.c_str(), nullptr);
  }
  // Writes the default value of a key and creates the key where it is absent. The key is
  // remembered before it is created, so a failure halfway still leaves it on the list for removal.
  // The ASSERT needs a void function and ends only this helper, not the test that called it.
  void Value(const std::string& key, const std::string& value, DWORD type = REG_SZ) {
    Remember(key);
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    // The null name selects the key's default value, and the size counts the terminating zero, as
    // string values in the registry require.
    RegSetValueExA(k, nullptr, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(k);
  }
  void Profile(const std::string& name, const std::string& value) {
    profile_.push_back(name);
    WriteProfileStringA("Extensions", name.c_str(), value.c_str());
  }
  // Notes a key for removal without creating it, for keys that the code under test is going to
  // make.
  void Remember(const std::string& key) {
    // Only the topmost key is kept, since its deletion takes the subkeys along:
    // "QLAlpha.Document\shell\open\command" is stored as "QLAlpha.Document". A key without a
    // backslash is stored whole, because find then answers npos.
    const std::string top = key.substr(0, key.find('\\'));
    for (const std::string& k : keys_)
      if (k == top) return;
    keys_.push_back(top);
  }

private:
  std::vector<std::string> keys_;
  std::vector<std::string> profile_;
};

bool ClassesKeyExists(const std::string& key) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

std::string ClassesDefault(const std::string& key) {
  char value[1024] = "";
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) return "<none>";
  return value;
}

std::string ProfileValue(const char* name) {
  char value[300] = "";
  GetProfileStringA("Extensions", name, "<none>", value, sizeof value);
  return value;
}

std::string OpenCommand(const FileTypeTable& t, const char* ext) {
  // The buffer starts as "x", so that a null answer which leaves old text behind shows: the table
  // has to empty the buffer as well as return null.
  char buffer[MAX_PATH] = "x";
  const char* r = t.GetOpenCommand(ext, buffer);
  if (!r) return buffer[0] ? "<null, buffer not empty>" : "<null>";
  return r;
}

std::string TypeName(const FileTypeTable& t, const char* ext) {
  char buffer[MAX_PATH] = "x";
  const char* r = t.GetTypeName(ext, buffer);
  if (!r) return buffer[0] ? "<null, buffer not empty>" : "<null>";
  return r;
}

std::string IconSource(const FileTypeTable& t, const char* ext) {
  char buffer[MAX_PATH] = "x";
  // 99 is no index used by these tests. A null answer is expected to read "<null>,0", so the table
  // must set the index to 0 even when it finds nothing.
  int index = 99;
  const char* r = t.GetIconSource(ext, buffer, &index);
  if (!r) return std::string(buffer[0] ? "<null, buffer not empty>" : "<null>") + "," + std::to_string(index);
  return std::string(r) + "," + std::to_string(index);
}

class FileTypesTest : public ::testing::Test {
protected:
  void SetUp() override { EnsureShellEnvironment(); }
};

}  // namespace

// A table that was never built must be usable: lookups miss without a crash, and the name for "no
// extension" comes from the language strings, not from a record. Null and the empty string count
// alike as no extension.
TEST_F(FileTypesTest, AnUnbuiltTableAnswersNothingButTheTypeOfNoExtension) {
  FileTypeTable table;
  EXPECT_FALSE(table.IsBuilt());
  EXPECT_EQ(TypeName(table, nullptr), Language(IDL_TYPE_WITHOUT_EXTENSION));
  EXPECT_EQ(TypeName(table, ""), Language(IDL_TYPE_WITHOUT_EXTENSION));
  EXPECT_FALSE(Language(IDL_TYPE_WITHOUT_EXTENSION).empty());
  EXPECT_EQ(TypeName(table, ".ini"), "<null>");
  EXPECT_EQ(OpenCommand(table, ".ini"), "<null>");
  EXPECT_EQ(IconSource(table, "INI"), "<null>,0");
  EXPECT_EQ(table.Find("INI"), nullptr);
}

TEST_F(FileTypesTest, TheTableReadsTheRegistryAndWinIni) {
  Registrations r;
  // A document type through its class, described there.
  r.Value(".qla", "QLAlpha.Document");
  r.Value("QLAlpha.Document", "QL Alpha Document");
  // The command stands under the class and not under .qla, so it is found only by following the
  // default value of .qla to this key.
  r.Value("QLAlpha.Document\\shell\\open\\command", "C:\\Prog\\Alpha.exe %1");
  // Files that open themselves, and nothing else: no record.
  r.Value(".qlq\\shell\\open\\command", "\"%1\" %*");
  // A quoted long path, and an expandable command.
  r.Value(".qlp\\shell\\open\\command", "\"C:\\Program Files\\QL Tools\\edit.exe\" \"%1\"");
  r.Value(".qlx\\shell\\open\\command", "%SystemRoot%\\notepad.exe %1", REG_EXPAND_SZ);
  // Only an icon; an icon in a quoted file with a resource id.
  r.Value(".qli\\DefaultIcon", "C:\\icons\\Set.dll,3");
  // The comma before the index comes after the closing quote, and the negative number must keep
  // its sign: the expected source is the path without quotes, followed by ",-7".
  r.Value(".qlj\\DefaultIcon", "\"C:\\Program Files\\QL\\set.dll\",-7");
  r.Value(".qlj\\shell\\open\\command", "j.exe %1");
  // An open command and no icon.
  r.Value(".qlo\\shell\\open\\command", "C:\\Prog\\open.exe %1");
  // A class name that names its own key, and a chain of ten dotted links.
  r.Value(".qlc", ".qlc");
  // The default value of .qlc leads back to .qlc, so a lookup that followed names without a limit
  // would not end. The command beside it must still be found.
  r.Value(".qlc\\shell\\open\\command", "cyc.exe %1");
  // Nine links join ten keys, .ql0 to .ql9, and only the last has a command. From .ql1 it is eight
  // links away and is reached; from .ql0 it is nine away and is not.
  for (int i = 0; i < 9; ++i) r.Value(".ql" + std::to_string(i), ".ql" + std::to_string(i + 1));
  r.Value(".ql9\\shell\\open\\command", "deep.exe %1");
  // Names longer than 80 bytes, one sorting before the others.
  const std::string longName = ".qllong" + std::string(120, 'x');
  // The '!' sorts before letters and digits, so this name of 204 characters comes ahead of the
  // test's other extensions. A listing of the keys that stopped at a name too long for its buffer
  // would lose those that follow.
  const std::string earlyName = ".ql!" + std::string(200, 'y');
  r.Value(longName + "\\shell\\open\\command", "long.exe %1");
  r.Value(earlyName + "\\shell\\open\\command", "early.exe %1");
  // WIN.INI: a name the registry has, in another case; one of its own; one
  // of four characters.
  r.Value(".qlb\\shell\\open\\command", "reg.exe %1");
  // The registry spells this type .qlb and WIN.INI spells it QLB. The two must count as one type,
  // with the registry's reg.exe winning over ini.exe.
  r.Profile("QLB", "ini.exe ^.QLB");
  r.Profile("QLA", "other.exe ^.QLA");
  r.Profile("qlw", "wprog.exe ^.qlw");
  r.Profile("qlwx", "x.exe ^.qlwx");

  // The application's own table is built here, because LookupFileType is given a path and no
  // table. The earlier table is kept and put back at the end for the tests that follow.
  const FileTypeTable saved = App.fileTypes;
  BuildFileTypeTable(App.fileTypes);
  const FileTypeTable table = App.fileTypes;
  ASSERT_TRUE(table.IsBuilt());
  const std::string unknown = Language(IDL_TYPE_UNKNOWN_SUFFIX);
  EXPECT_FALSE(unknown.empty());
  char windows[MAX_PATH];
  // The expected path is made from the same variable that the command holds, then put in upper
  // case, since open commands come back that way: with C:\windows it is C:\WINDOWS\NOTEPAD.EXE.
  GetEnvironmentVariableA("SystemRoot", windows, MAX_PATH);
  std::string expandedNotepad = std::string(windows) + "\\NOTEPAD.EXE";
  CharUpperA(&expandedNotepad[0]);

  // The lookups all run while this array is filled, so the loop below only compares finished
  // strings. A row whose name begins with "..." continues the row above it.
  struct Case {
    const char* what;
    std::string got;
    std::string expected;
  } cases[] = {
      {"open command through the class", OpenCommand(table, ".QLA"), "C:\\PROG\\ALPHA.EXE"},
      {"without the dot", OpenCommand(table, "QLA"), "C:\\PROG\\ALPHA.EXE"},
      {"type name from the class's description", TypeName(table, ".qla"), "QL Alpha Document"},
      {"lower and upper case find one record", TypeName(table, ".QLA"), "QL Alpha Document"},
      {"an unknown type in lower case", TypeName(table, ".qzu"), "qzu" + unknown},
      {"a lone dot finds the empty record", TypeName(table, "."), unknown},
      {"a type whose files open themselves", OpenCommand(table, ".QLQ"), "<null>"},
      {"...makes no record", table.Find("QLQ") ? "record" : "none", "none"},
      {"a quoted long path keeps its blanks", OpenCommand(table, ".QLP"), "C:\\PROGRAM FILES\\QL TOOLS\\EDIT.EXE"},
      {"an expandable command is expanded", OpenCommand(table, ".QLX"), expandedNotepad},
      {"a type with only an icon has no open command", OpenCommand(table, ".QLI"), "<null>"},
      {"...but is registered", std::to_string(LookupFileType("C:\\some\\file.qli")), "1"},
      {"...and its icon is the source", IconSource(table, "QLI"), "C:\\icons\\Set.dll,3"},
      {"a quoted icon file with a resource id", IconSource(table, "QLJ"), "C:\\Program Files\\QL\\set.dll,-7"},
      {"without an icon the open command's program", IconSource(table, "QLO"), "C:\\PROG\\OPEN.EXE,0"},
      {"an unknown type has no icon source", IconSource(table, "QZU"), "<null>,0"},
      {"a class naming its own key ends the chain", OpenCommand(table, ".QLC"), "CYC.EXE"},
      {"...and keeps the class name found", TypeName(table, ".qlc"), ".qlc"},
      {"eight links reach the command", OpenCommand(table, ".QL1"), "DEEP.EXE"},
      {"the ninth link is not followed", OpenCommand(table, ".QL0"), "<null>"},
      {"a long key name is read", table.Find(("QLLONG" + std::string(120, 'X')).c_str()) ? "record" : "none",
       "record"},
      {"so is one sorting first", table.Find(("QL!" + std::string(200, 'Y')).c_str()) ? "record" : "none", "record"},
      {"WIN.INI does not repeat a registry type", OpenCommand(table, ".QLB"), "REG.EXE"},
      {"...in any case", OpenCommand(table, ".QLA"), "C:\\PROG\\ALPHA.EXE"},
      {"a WIN.INI type of its own", OpenCommand(table, ".QLW"), "WPROG.EXE"},
      {"...has no type name", TypeName(table, ".qlw"), "qlw" + unknown},
      {"a WIN.INI name of four characters is ignored", table.Find("QLWX") ? "record" : "none", "none"},
      {"the prefix's .ini type keeps its program whole", OpenCommand(table, ".INI"),
       std::string(windows).substr(0, 2) + "\\WINDOWS\\SYSTEM32\\NOTEPAD.EXE"},
      {"no file type for a name without extension", std::to_string(LookupFileType("C:\\x\\README")), "0"},
  };
  // EXPECT and not ASSERT, so that one wrong row hides none of the others and the table is still
  // put back afterwards.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  App.fileTypes = saved;
}

namespace {

// A top-level window whose thread never handles another message.
class HungWindow {
public:
  // Returns once the thread has made its window, or after five seconds. The wait is what makes
  // hwnd valid for the caller, since another thread sets it; the test checks it for null before
  // use.
  HungWindow() {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    WaitForSingleObject(ready_, 5000);
  }
  // The order matters: the thread is let go first, then waited for, and only then are the handles
  // closed, because the thread still waits on release_ until that moment.
  ~HungWindow() {
    SetEvent(release_);
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
    CloseHandle(ready_);
    CloseHandle(release_);
  }
  HWND hwnd = nullptr;

private:
  // The window belongs to the thread that creates it, and messages sent from other threads are
  // handled only when that thread looks for messages. This one goes straight into a plain wait, so
  // the senders stay blocked. Without a parent the window is top-level and is reached by
  // broadcasts.
  static DWORD WINAPI Run(void* self) {
    HungWindow* h = static_cast<HungWindow*>(self);
    h->hwnd = CreateWindowExA(0, "STATIC", "never answers", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                              nullptr, nullptr, nullptr);
    // Set even when no window could be made, so the constructor does not sit out its five seconds.
    SetEvent(h->ready_);
    WaitForSingleObject(h->release_, INFINITE);
    // A window can be destroyed only by the thread that made it, so this happens here and not in
    // the destructor.
    DestroyWindow(h->hwnd);
    return 0;
  }
  HANDLE ready_, release_, thread_;
};

}  // namespace

// Registers two extensions, one with a bare program and one with an existing type, reads them back
// through a table, and removes them again, all while a window is open that blocks an ordinary
// broadcast.
TEST_F(FileTypesTest, RegisteringRoundTripsWhileAWindowNeverAnswers) {
  Registrations r;
  r.Remember(".qlr");
  r.Remember(".qls");
  // Profile is called only to put the names on the list for removal. The empty entries it writes
  // are deleted again just below, so RegisterExtension starts from nothing.
  r.Profile("qlr", "");
  r.Profile("qls", "");
  WriteProfileStringA("Extensions", "qlr", nullptr);
  WriteProfileStringA("Extensions", "qls", nullptr);
  r.Value("QLAlpha.Document", "QL Alpha Document");
  r.Value("QLAlpha.Document\\shell\\open\\command", "C:\\Prog\\Alpha.exe %1");

  HungWindow hung;
  ASSERT_NE(hung.hwnd, nullptr);
  DWORD_PTR result;
  // Proves the set-up: if the window did answer, the time limits below would pass without showing
  // anything.
  ASSERT_FALSE(SendMessageTimeoutA(hung.hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 200, &result)) << "the window does not answer";

  // The tick counts are subtracted as unsigned numbers, which stays right when the counter wraps
  // between the two readings.
  DWORD start = GetTickCount();
  // For a bare program the registry command gains " %1", and the WIN.INI entry gains " ^.qlr"
  // after that.
  EXPECT_EQ(RegisterExtension("qlr", "qlrprog.exe"), 1);
  EXPECT_LT(GetTickCount() - start, 5000u) << "the broadcast waits a second at most for the hung window";
  EXPECT_EQ(ProfileValue("qlr"), "qlrprog.exe %1 ^.qlr");
  EXPECT_EQ(ClassesDefault(".qlr\\shell\\open\\command"), "qlrprog.exe %1");

  // The form "description (program)" picks an existing type. The key .qls then names the class and
  // needs no command of its own, while WIN.INI takes the program between the brackets, without
  // "%1".
  EXPECT_EQ(RegisterExtension("qls", "ql alpha document (alpha.exe)"), 1) << "the description matches in any case";
  EXPECT_EQ(ProfileValue("qls"), "alpha.exe ^.qls");
  EXPECT_EQ(ClassesDefault(".qls"), "QLAlpha.Document");

  // A new table shows that what was written can be read: .qlr through its own command, .qls
  // through the class it names.
  FileTypeTable table;
  BuildFileTypeTable(table);
  EXPECT_EQ(OpenCommand(table, ".QLR"), "QLRPROG.EXE");
  EXPECT_EQ(TypeName(table, ".qls"), "QL Alpha Document");

  start = GetTickCount();
  // The answer is 1 when something was removed from either place, and 0 when neither had an entry,
  // as the second call shows.
  EXPECT_EQ(UnregisterExtension("qlr"), 1);
  EXPECT_LT(GetTickCount() - start, 5000u);
  EXPECT_FALSE(ClassesKeyExists(".qlr")) << "removed with its subkeys";
  EXPECT_EQ(ProfileValue("qlr"), "<none>");
  EXPECT_EQ(UnregisterExtension("qlr"), 0) << "nothing left to remove";
  EXPECT_EQ(UnregisterExtension("qls"), 1);
  EXPECT_FALSE(ClassesKeyExists(".qls"));
  EXPECT_TRUE(ClassesKeyExists("QLAlpha.Document")) << "the type itself stays";

  // Only WIN.INI knows it: that is removed too.
  WriteProfileStringA("Extensions", "qls", "old.exe ^.qls");
  EXPECT_EQ(UnregisterExtension("qls"), 1);
  EXPECT_EQ(ProfileValue("qls"), "<none>");
}

// Refused input must answer 0 and leave both the registry and WIN.INI untouched. The characters
// tried are those with a meaning in a key path or a profile file, and a blank; the commands are an
// unclosed bracket, an empty string and null.
TEST_F(FileTypesTest, AnUnusableExtensionOrCommandWritesNothing) {
  Registrations r;
  // Makes the key that the extension "qlz\shell" would lead to, so that a write or a deletion
  // through the backslash would hit something real and be seen.
  r.Value(".qlz\\shell", "");
  r.Remember(".qlv");
  struct Case {
    const char* extension;
    const char* command;
  } cases[] = {
      {"", "prog.exe"},         {nullptr, "prog.exe"},    {"qlz\\shell", "prog.exe"}, {"ql=v", "prog.exe"},
      {"[qlv]", "prog.exe"},    {"ql;v", "prog.exe"},     {"ql v", "prog.exe"},       {"qlv", "Doc (prog.exe"},
      {"qlv", ""},              {"qlv", nullptr},
  };
  for (const Case& c : cases) {
    // Null is replaced by a text here, because a std::string cannot be made from a null pointer.
    const std::string what = std::string(c.extension ? c.extension : "(null)") + " / " + (c.command ? c.command : "(null)");
    EXPECT_EQ(RegisterExtension(c.extension, c.command), 0) << what;
    EXPECT_FALSE(ClassesKeyExists(".qlv")) << what;
    EXPECT_EQ(ClassesDefault(".qlz\\shell"), "") << what;
    EXPECT_FALSE(ClassesKeyExists(".qlz\\shell\\open")) << what;
    EXPECT_EQ(ProfileValue("qlv"), "<none>") << what;
    // Null and empty names are left out: with a null key GetProfileStringA lists the names of the
    // whole section instead of reading one value.
    if (c.extension && *c.extension) {
      EXPECT_EQ(ProfileValue(c.extension), "<none>") << what;
    }
  }
  EXPECT_EQ(UnregisterExtension("qlz\\shell"), 0);
  EXPECT_TRUE(ClassesKeyExists(".qlz\\shell")) << "another type's key is never deleted";
  EXPECT_EQ(UnregisterExtension(""), 0);
}
