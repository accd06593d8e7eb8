// The program group converter GRPCVT32.EXE and the command that runs it:
// the Start menu's program folders become the sections of PROGMAN.MNU in
// the configuration directory, one record per shortcut; a converter that
// fails leaves the old file as it was.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <algorithm>
#include <string>
#include <vector>
#include "CommandTestSupport.h"
#include "app/AppConfig.h"
#include "commands/CommandItems.h"
#include "commands/IniSections.h"

using namespace cmdtest;

namespace {

// Builds the link in memory through IShellLinkA, then writes it to disk through the same object's
// IPersistFile. COM must already be initialised on the calling thread. The result is true only
// when Save itself succeeded.
bool MakeShortcut(const std::string& link, const std::string& target, const std::string& args,
                  const std::string& workDir) {
  IShellLinkA* shellLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&shellLink))))
    return false;
  shellLink->SetPath(target.c_str());
  shellLink->SetArguments(args.c_str());
  shellLink->SetWorkingDirectory(workDir.c_str());
  IPersistFile* file = nullptr;
  bool saved = false;
  if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t wide[MAX_PATH];
    // IPersistFile takes a wide path even when the link object is the ANSI one; the length -1
    // converts the terminating null as well.
    MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
    saved = SUCCEEDED(file->Save(wide, TRUE));
    file->Release();
  }
  shellLink->Release();
  return saved;
}

std::string Key(const std::string& file, const std::string& section, const char* key) {
  char value[1024] = "";
  GetPrivateProfileStringA(section.c_str(), key, "<none>", value, sizeof value, file.c_str());
  return value;
}

// Returns the converter's exit code, or -1 if the program could not be started. The tests below
// expect 0 for a finished conversion, 1 when the output cannot be written and 2 for a command line
// that is not understood.
long RunConverter(const std::string& args) {
  PROCESS_INFORMATION pi;
  if (!testsupport::StartBinProgram("GRPCVT32.EXE", args, &pi)) return -1;
  const long code = testsupport::WaitExitPumping(pi.hProcess, 30000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code;
}

// The converter is told only where to write, so the shortcuts have to stand in the user's real
// Programs folder. The process id in the group name keeps concurrent runs apart, and TearDown must
// remove that folder because it lies outside the temporary directory.
class Converter : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // Has to come before the MakeShortcut calls, which create COM objects; TearDown balances it.
    CoInitialize(nullptr);
    char programs[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAMS, TRUE));
    group = "qlgrp" + std::to_string(GetCurrentProcessId());
    folder = std::string(programs) + "\\" + group;
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\Inner").c_str(), nullptr);
    target = dir.File("tool.exe");
    WriteBytes(target, "MZ");
    ASSERT_TRUE(MakeShortcut(folder + "\\Editor.lnk", target, "notes.txt", dir.path));
    ASSERT_TRUE(MakeShortcut(folder + "\\Inner\\Tool.lnk", target, "", ""));
    // The blank in the name makes every run that writes here depend on correct quoting of the
    // path.
    out = dir.File("with blank");
    CreateDirectoryA(out.c_str(), nullptr);
  }
  void TearDown() override {
    testsupport::RemoveTree(folder);
    CoUninitialize();
    CommandFixture::TearDown();
  }
  std::string group, folder, target, out;
};

}  // namespace

TEST_F(Converter, EachProgramFolderBecomesASectionAndEachShortcutARecord) {
  EXPECT_EQ(RunConverter("-w \"" + out + "\""), 0);
  const std::string file = out + "\\PROGMAN.MNU";
  const std::string text = ReadBytes(file);
  std::vector<std::string> sections = ScanSectionNames(text.data(), text.size());
  auto has = [&](const std::string& s) { return std::find(sections.begin(), sections.end(), s) != sections.end(); };
  EXPECT_TRUE(has("Programs"));
  ASSERT_TRUE(has(group));
  ASSERT_TRUE(has(group + "\\Inner"));
  // Records are numbered from 1 within each section, so the shortcut in Inner is again number 1
  // and not 2.
  EXPECT_EQ(Key(file, group, "1Type"), "0");
  EXPECT_EQ(Key(file, group, "1Label"), "Editor");
  EXPECT_EQ(lstrcmpiA(Key(file, group, "1Cmd").c_str(), target.c_str()), 0) << Key(file, group, "1Cmd");
  EXPECT_EQ(Key(file, group, "1Params"), "notes.txt");
  EXPECT_EQ(lstrcmpiA(Key(file, group, "1WorkDir").c_str(), dir.path.c_str()), 0);
  EXPECT_EQ(Key(file, group, "2Type"), "<none>") << "one record per shortcut";
  EXPECT_EQ(Key(file, group + "\\Inner", "1Label"), "Tool");
  EXPECT_EQ(Key(file, group + "\\Inner", "1Params"), "<none>");

  // The converted menus open through the section list.
  GItem* list = CreateInternalSubItem("MNU_LISTSUBMENUS", file.c_str(), "Groups");
  list->Expand();
  GItem* entry = list->FirstChild;
  while (entry && std::string(entry->Label.c_str()) != group) entry = entry->Next;
  ASSERT_NE(entry, nullptr);
  entry->Expand();
  EXPECT_EQ(Labels(entry->FirstChild), "Editor");
  DropMenu(list);
}

// Arguments keep their quotes and blanks: the profile reader would take a
// pair of quotes off a value that starts and ends with one.
TEST_F(Converter, QuotedArgumentsComeThroughIntact) {
  const std::string quoted = folder + "\\Quoted";
  ASSERT_TRUE(CreateDirectoryA(quoted.c_str(), nullptr));
  const char* const rows[] = {
      "\"my notes.txt\"",          // one quoted argument
      "\"a b.txt\" -x \"c d.txt\"",  // quoted at both ends, plain between
      "\"a b.txt\" -x",            // quoted at the start only
      "-f \"a b.txt\"",            // quoted at the end only
      "'single'",                  // the other quote
  };
  int n = 0;
  // The links are named A.lnk to E.lnk in row order, so that record 1 belongs to the first row and
  // record 5 to the last. The checking loop below relies on this match.
  for (const char* args : rows)
    ASSERT_TRUE(MakeShortcut(quoted + "\\" + std::string(1, static_cast<char>('A' + n++)) + ".lnk", target, args, ""));
  ASSERT_EQ(RunConverter("-w \"" + out + "\""), 0);
  const std::string file = out + "\\PROGMAN.MNU";
  const std::string section = group + "\\Quoted";
  GItem* list = CreateInternalSubItem("MNU_LISTSUBMENUS", file.c_str(), "Groups");
  list->Expand();
  GItem* menu = list->FirstChild;
  while (menu && std::string(menu->Label.c_str()) != section) menu = menu->Next;
  ASSERT_NE(menu, nullptr);
  menu->Expand();
  GItem* entry = menu->FirstChild;
  n = 0;
  for (const char* args : rows) {
    const std::string k = std::to_string(++n) + "Params";
    // The profile API strips one outer pair of single or double quotes. For the first row to read
    // back as "my notes.txt" with its quotes, the file must hold a second pair around it; the same
    // goes for 'single'.
    EXPECT_EQ(Key(file, section, k.c_str()), args) << k;
    ASSERT_NE(entry, nullptr) << args;
    EXPECT_EQ(std::string(entry->Params.c_str()), args) << "the menu entry's arguments";
    entry = entry->Next;
  }
  DropMenu(list);
}

TEST_F(Converter, AFailingConverterKeepsTheOldFile) {
  const std::string file = out + "\\PROGMAN.MNU";
  const std::string old = "[Old]\r\n1Type=0\r\n1Label=Kept\r\n1Cmd=kept.exe\r\n";
  WriteBytes(file, old);
  // The new file cannot be written beside the old one.
  ASSERT_TRUE(CreateDirectoryA((file + ".new").c_str(), nullptr));
  EXPECT_EQ(RunConverter("-w \"" + out + "\""), 1);
  // The comparison covers the whole file byte for byte, so even a partial rewrite would show.
  EXPECT_EQ(ReadBytes(file), old);
  // Clears the first obstacle, so that the next failure can come only from the missing directory,
  // which the converter must not create.
  RemoveDirectoryA((file + ".new").c_str());
  EXPECT_EQ(RunConverter("-w \"" + out + "\\no such dir\""), 1);
  EXPECT_EQ(GetFileAttributesA((out + "\\no such dir").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Converter, CommandLinesItDoesNotUnderstand) {
  // In order: nothing at all, an unknown switch, a switch without a path, an unclosed quote, no
  // blank after the switch, and two unquoted paths.
  for (const char* args : {"", "-x \"C:\\\"", "-w", "-w \"unclosed", "-wC:\\x", "-w C:\\a C:\\b"})
    EXPECT_EQ(RunConverter(args), 2) << args;
  // An unquoted path with a blank would look like the two-path case above and give 2, so the run
  // below makes sense only without one.
  ASSERT_EQ(dir.path.find(' '), std::string::npos);
  EXPECT_EQ(RunConverter("/W " + dir.path), 0) << "unquoted, either switch character and case";
}

TEST_F(Converter, TheCommandRunsItOnTheConfigurationDirectory) {
  // The checks from here to the restore are all EXPECT: a failing ASSERT would leave the test
  // early, with the global setting still changed for later tests.
  const Char saved = Config.ConfigDir;
  Config.ConfigDir = out.c_str();
  const std::string file = out + "\\PROGMAN.MNU";
  auto* item = new InternalMNUExecItem("MNU_GRPCVT");
  EXPECT_EQ(item->Execute(nullptr), 1);
  item->Release();
  EXPECT_TRUE(testsupport::PumpUntil([&] { return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES; },
                                     20000))
      << "the converter wrote the configuration directory with a blank in its name";
  // The file's existence does not prove that its records are readable yet, so this waits for the
  // content too. The result is ignored because the next check reports the value actually found.
  testsupport::PumpUntil([&] { return Key(file, group, "1Label") == "Editor"; }, 5000);
  EXPECT_EQ(Key(file, group, "1Label"), "Editor");
  Config.ConfigDir = saved;
  EXPECT_TRUE(Boxes.empty());
}
