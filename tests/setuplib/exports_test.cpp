// setup32.dll through its exports, as a script's library calls reach it.
#include <algorithm>
#include <cstring>
#include "SetupTestSupport.h"
#include "base/Handles.h"

namespace {

// The text is compared character by character, so the tabs, the runs of blanks and the blank at
// the end of the INSTDEINSTALLOLD line belong to the expectation. The line feeds are added by the
// test.
const char* const kDeclarationLines[] = {
    "declare function TestFunc lib \"setup32.dll\" (byval message as string) as integer",
    "declare function SelectDir lib \"setup32.dll\" (hwnd as integer, titel$, buffer$) as integer",
    "declare function IsAlreadyInstalled lib \"setup32.dll\" (instdir$) as integer",
    "declare function SetInstDef lib \"setup32.dll\" (byval name$, byval value$) as void",
    "declare function GetInstDef lib \"setup32.dll\" (byval name$, value$) as void",
    "declare function InstallSection lib \"setup32.dll\" (byval name$, installtype as integer) as integer",
    "#const INSTCRATCH = 0",
    "#const INSTDEINSTALLOLD = 1 ",
    "#const INSTUPDATE = 2",
    "#const INSTREINSTALL = 3",
    "type TInstFileOpt",
    "\tsection as string * 128",
    "\tinstopt as integer",
    "\thwndparent as integer",
    "\thwndto as integer",
    "\thwndfrom as integer",
    "\thwndcomment as integer",
    "end type",
    "declare function DoInstallSection lib \"setup32.dll\" (byval inf as TInstFileOpt) as integer",
    "declare function GetOperatingSystem lib \"setup32.dll\" () as integer",
    "#const OS_WIN30  =\t1",
    "#const OS_WIN31  = \t2",
    "#const OS_WFW31  =\t3",
    "#const OS_WIN95  =   4",
    "#const OS_NT31\t  =   5",
    "#const OS_NT35   =   6",
    "#const OS_NT4\t  =   7",
    "#const OS_WIN32s =\t  8",
    "declare function IsDirEmpty lib \"setup32.dll\" (dir as string) as integer",
    "declare function DoFileExist lib \"setup32.dll\" (dir as string) as integer",
};

class Setup32Test : public SetupTest {
protected:
  // Not part of SetUp, because a test may have to set environment variables before the DLL is
  // loaded. A failed load ends Load only, not the test that called it.
  void Load() {
    dll.reset(LoadLibraryA((testsupport::BinDir() + "\\setup32.dll").c_str()));
    ASSERT_TRUE(dll);
  }
  // Unloads the DLL first, after which pointers got from Export must not be called. The variables
  // are removed so that the DLL loaded by the next test doesn't find them.
  void TearDown() override {
    dll.reset();
    SetEnvironmentVariableA("ZOTA_CONSOLE_TEE", nullptr);
    SetEnvironmentVariableA("ZOTA_BOX_ANSWERS", nullptr);
    SetupTest::TearDown();
  }
  template <class F>
  F Export(const char* name) {
    // The step over void* avoids compiler warnings about casting between function types. A name
    // that isn't exported gives null here, and calling that crashes the test.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll.get(), name)));
  }
  // The names of the export directory.
  std::vector<std::string> ExportNames() {
    // The module handle is the address at which the image is mapped. The offsets in the headers
    // and in the export directory count from there, so each one is added to base before use.
    auto base = reinterpret_cast<const BYTE*>(dll.get());
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    auto names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::vector<std::string> out;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) out.push_back(reinterpret_cast<const char*>(base + names[i]));
    return out;
  }
  ModuleHandle dll;
};

TEST_F(Setup32Test, TheDeclarationText) {
  Load();
  std::string expected;
  for (const char* line : kDeclarationLines) expected += std::string(line) + "\n";
  auto getSource = Export<const char* (*)()>("BGetSource");
  auto release = Export<void (*)(const char*)>("BReleaseSourcePtr");
  ASSERT_TRUE(getSource && release);
  const char* text = getSource();
  // This compares the characters, as one side is a std::string. The check of the second call below
  // has a plain pointer on both sides and so compares addresses.
  EXPECT_EQ(expected, text);
  EXPECT_EQ(30, std::count(expected.begin(), expected.end(), '\n'));
  EXPECT_EQ(text, getSource()) << "one pointer every call";
  // Releasing must not invalidate the text: the next call has to give the full text again.
  release(text);
  EXPECT_EQ(expected, getSource());
}

TEST_F(Setup32Test, ExactlyTheTwelveExports) {
  Load();
  // The name table of a DLL is sorted, because the loader searches it by halving. The expected
  // names must therefore stand in the same order, and a new export has to be put in its sorted
  // place.
  EXPECT_EQ((std::vector<std::string>{"BGetSource", "BReleaseSourcePtr", "CreateDir", "DoFileExist",
                                      "DoInstallSection", "GetInstDef", "GetOperatingSystem", "InstallSection",
                                      "IsAlreadyInstalled", "IsDirEmpty", "SelectDir", "SetInstDef"}),
            ExportNames());
  // The declaration text names TestFunc all the same, so the text and the export table can't be
  // derived from each other.
  EXPECT_EQ(nullptr, GetProcAddress(dll.get(), "TestFunc"));
}

TEST_F(Setup32Test, Exports) {
  Load();
  auto isDirEmpty = Export<int (*)(const char*)>("IsDirEmpty");
  auto fileExist = Export<int (*)(const char*)>("DoFileExist");
  auto installed = Export<int (*)(const char*)>("IsAlreadyInstalled");
  auto createDir = Export<int (*)(const char*)>("CreateDir");
  auto os = Export<int (*)()>("GetOperatingSystem");
  auto installSection = Export<int (*)(const char*, int)>("InstallSection");
  auto setDef = Export<void (*)(const char*, const char*)>("SetInstDef");
  auto getDef = Export<int (*)(const char*, char*)>("GetInstDef");
  const std::string empty = dir.File("EMPTY"), full = dir.File("FULL");
  CreateDirectoryA(empty.c_str(), nullptr);
  CreateDirectoryA(full.c_str(), nullptr);
  WriteFileText(full + "\\f.txt", "x");
  struct Case { std::string path; int expected; };
  // A missing directory counts as empty, and a backslash at the end makes no difference. The last
  // path, with 300 characters, is longer than MAX_PATH (260) and gives 1 as well.
  const Case cases[] = {{dir.File("MISSING"), 1}, {empty, 1}, {empty + "\\", 1}, {full, 0}, {full + "\\", 0},
                        {std::string(300, 'x'), 1}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, isDirEmpty(c.path.c_str())) << c.path;
  EXPECT_EQ(1, fileExist((full + "\\f.txt").c_str()));
  EXPECT_EQ(0, fileExist((full + "\\g.txt").c_str()));
  EXPECT_EQ(0, installed(full.c_str()));
  // Only the last directory of a path is made. With the parent missing the call gives 0, and the
  // next line checks that the parent wasn't made on the way.
  EXPECT_EQ(0, createDir(dir.File("NOPARENT\\CHILD").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.File("NOPARENT").c_str()));
  EXPECT_NE(0, createDir(dir.File("MADE").c_str()));
  EXPECT_EQ(7, os()) << "Wine reports Windows NT";
  // An unknown procedure gives 1 too, so this result doesn't tell whether anything was run.
  EXPECT_EQ(1, installSection("NoSuchProcedure", 0));
  // The definitions are shared by every export.
  WriteIni("proc P\nset B=%A%-b\nendproc\n");
  // Set once more through the export, so that the definitions the DLL itself uses hold the path,
  // whatever the call inside WriteIni reached.
  setDef("INSTALL_INI", ini.c_str());
  setDef("A", "a");
  EXPECT_EQ(1, installSection("P", 3));
  // One more than the longest definition, for the terminating null.
  char value[kMaxInstDef + 1];
  // The result counts the terminating null: "a-b" has 3 characters and gives 4, and an undefined
  // name leaves an empty string and gives 1.
  EXPECT_EQ(4, getDef("B", value));
  EXPECT_STREQ("a-b", value);
  EXPECT_EQ(1, getDef("Nothing", value));
  EXPECT_STREQ("", value);
  // A record with handles of 32 bits.
  auto doInstall = Export<int (*)(const TInstFileOpt*)>("DoInstallSection");
  TInstFileOpt opt = {};
  lstrcpyA(opt.section, "P");
  opt.hwndparent = -1;
  EXPECT_EQ(1, doInstall(&opt));
}

TEST_F(Setup32Test, BoxesOfATeedRunGoToTheTeeAndTakeTheScriptedAnswers) {
  const std::string tee = dir.File("tee.txt");
  // Both variables are set before Load, so that the DLL finds them no matter when it reads them.
  SetEnvironmentVariableA("ZOTA_CONSOLE_TEE", tee.c_str());
  SetEnvironmentVariableA("ZOTA_BOX_ANSWERS", "No Cancel");
  Load();
  auto installSection = Export<int (*)(const char*, int)>("InstallSection");
  auto setDef = Export<void (*)(const char*, const char*)>("SetInstDef");
  auto getDef = Export<int (*)(const char*, char*)>("GetInstDef");
  // The last field is the type of the box: 4 is MB_YESNO, 1 is MB_OKCANCEL. The two words answer A
  // with No and B with Cancel; nothing is left for C, which gets Yes, the first button of its
  // type.
  WriteIni("proc P\naskmsg A=First?,One,4\naskmsg B=Second?,Two,1\naskmsg C=Third?,Three,4\nendproc\n");
  setDef("INSTALL_INI", ini.c_str());
  EXPECT_EQ(1, installSection("P", 0));
  char value[kMaxInstDef + 1];
  getDef("A", value);
  // The answer is stored as the decimal number of the button, so No reads "7".
  EXPECT_EQ(std::to_string(IDNO), value);
  getDef("B", value);
  EXPECT_EQ(std::to_string(IDCANCEL), value);
  getDef("C", value);
  EXPECT_EQ(std::to_string(IDYES), value) << "the words used up, the first button";
  // Each box makes one line, title before text, while askmsg has the text first.
  EXPECT_EQ("box: One: First?\nbox: Two: Second?\nbox: Three: Third?\n", ReadFileText(tee));
}

}  // namespace
