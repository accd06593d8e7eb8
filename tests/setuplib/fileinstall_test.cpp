// File installation: targets, the directory question, the installer's
// results through the seam and through the system, the log and refused
// targets.
#include <cstring>
#include <map>
#include "SetupTestSupport.h"

namespace {

// Holds copies of the strings, since the tests read the records after the installer call has
// returned.
struct InstallerCall {
  std::string srcFile, dstFile, srcDir, dstDir;
};
// Globals, because the seam takes a plain function that can't reach the fixture. g_result is what
// the next call returns, and g_makeTemp makes it leave a temporary file as well.
std::vector<InstallerCall> g_calls;
DWORD g_result = 0;
bool g_makeTemp = false;

// Takes the parameters of the system's VerInstallFile, records the names and directories and
// returns the chosen result. It copies nothing, so with this seam set the target file never
// appears on disk.
DWORD FakeInstaller(DWORD, LPCSTR srcFile, LPCSTR dstFile, LPCSTR srcDir, LPCSTR dstDir, LPCSTR, LPSTR tmpFile,
                    PUINT tmpLen) {
  g_calls.push_back({srcFile, dstFile, srcDir, dstDir});
  // The file is really created, so that a test can see whether the library deletes it. The name
  // begins with a backslash and is joined to the directory as it is: APP becomes APP\VER1234.TMP.
  // CREATE_NEW doesn't touch a file left from an earlier call.
  if (g_makeTemp) {
    const std::string name = "\\VER1234.TMP";
    HANDLE h = CreateFileA((std::string(dstDir) + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    lstrcpynA(tmpFile, name.c_str(), *tmpLen);
  }
  return g_result;
}

class FileInstallTest : public SetupTest {
protected:
  // The base class goes first, as it resets the library. The globals outlive the fixture object,
  // so a result chosen by one test would otherwise still hold in the next.
  void SetUp() override {
    SetupTest::SetUp();
    g_calls.clear();
    g_result = 0;
    g_makeTemp = false;
    src = dir.File("SRC");
    app = dir.File("APP");
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA(app.c_str(), nullptr);
    WriteFileText(src + "\\a.txt", "payload of a");
  }
  // Runs one instfile line in procedure P with SOURCEDIR and TARGETDIR set.
  int InstallLine(const std::string& line) {
    // The argument may hold several lines joined by a line feed, as in "set
    // LOGINSTFILES=1\ninstfile ...". The INI file is written anew each time, which also drops the
    // log sections of an earlier call. The result is 1 even for a refused file; whether it was
    // installed is in the definition OK.
    WriteIni("proc P\n" + line + "\nendproc\n");
    SetupSetInstDef("SOURCEDIR", src.c_str());
    SetupSetInstDef("TARGETDIR", app.c_str());
    return Run("P");
  }
  // A directory gives its own name and then its contents with the name in front: BIN, BIN\SUB,
  // BIN\SUB\b.txt. A directory that can't be opened gives an empty list, just like an empty one.
  std::vector<std::string> Listing(const std::string& d) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((d + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      // Without this test the entry "." would make the recursion endless.
      if (std::strcmp(fd.cFileName, ".") && std::strcmp(fd.cFileName, "..")) {
        names.push_back(fd.cFileName);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          for (const auto& n : Listing(d + "\\" + fd.cFileName)) names.push_back(std::string(fd.cFileName) + "\\" + n);
      }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
  }
  std::string src, app;
};

TEST_F(FileInstallTest, TargetsByFlags) {
  SetVerInstallFileSeam(FakeInstaller);
  char sys[MAX_PATH];
  GetSystemDirectoryA(sys, sizeof sys);
  CreateDirectoryA((app + "\\BIN").c_str(), nullptr);
  const std::string other = dir.File("X");
  CreateDirectoryA(other.c_str(), nullptr);
  struct Case { std::string line, dstDir; };
  // With flags 0 the directory is appended to TARGETDIR, and an empty one means TARGETDIR itself.
  // 4 selects the system directory and 8 takes the directory as a full path. The third line also
  // shows that inst works like instfile.
  const Case cases[] = {
      {"instfile OK=a.txt,b.txt,\\BIN,0,c", app + "\\BIN"},
      {"instfile OK=a.txt,b.txt,,0,c", app},
      {"inst OK=a.txt,b.txt,,4,c", sys},
      {"instfile OK=a.txt,b.txt," + other + ",8,c", other},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    EXPECT_EQ(1, InstallLine(c.line)) << c.line;
    ASSERT_EQ(1u, g_calls.size()) << c.line;
    EXPECT_EQ(c.dstDir, g_calls[0].dstDir) << c.line;
    EXPECT_EQ(src, g_calls[0].srcDir);
    EXPECT_EQ("a.txt", g_calls[0].srcFile);
    EXPECT_EQ("b.txt", g_calls[0].dstFile);
    EXPECT_EQ("1", Def("OK")) << c.line;
  }
  // The target directories exist before the runs, so no question about making them may come up.
  EXPECT_TRUE(boxes.empty());
}

// No seam is set here, so the system's own installer runs and the content can be checked. BIN and
// SUB are both missing, yet only one question is asked, with the full path.
TEST_F(FileInstallTest, AMissingDirectoryIsMadeAfterOneQuestion) {
  EXPECT_EQ(1, InstallLine("instfile OK=a.txt,b.txt,\\BIN\\SUB,0,c"));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Directory:\n" + app + "\\BIN\\SUB\ndoesn't exist!\nShell it be created?", boxes[0].text);
  EXPECT_EQ("Installation", boxes[0].title);
  EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), boxes[0].flags);
  EXPECT_EQ("1", Def("OK"));
  EXPECT_EQ("payload of a", ReadFileText(app + "\\BIN\\SUB\\b.txt"));
}

TEST_F(FileInstallTest, NoToTheQuestionMakesNothing) {
  // One answer for two boxes: No goes to the question, and the error box that follows gets the
  // default, OK.
  answers = {IDNO};
  EXPECT_EQ(1, InstallLine("instfile OK=a.txt,b.txt,\\BIN\\SUB,0,c"));
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ("Cannot create dir: " + app + "\\BIN\\SUB", boxes[1].text);
  EXPECT_EQ("Installation", boxes[1].title);
  EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), boxes[1].flags);
  EXPECT_EQ("0", Def("OK"));
  EXPECT_TRUE(Listing(app).empty()) << "not even the parent is made";
}

TEST_F(FileInstallTest, TheLogListsFilesAndDirectories) {
  SetVerInstallFileSeam(FakeInstaller);
  // Neither WINDOWS nor SYSTEM exists yet. The question gets its default answer Yes, both are
  // made, and each must have an entry of its own under InstalledDirs.
  const std::string sysLike = dir.File("WINDOWS\\SYSTEM");
  EXPECT_EQ(1, InstallLine("set LOGINSTFILES=1\ninstfile OK=a.txt,X.DLL," + sysLike + ",12,c"));
  EXPECT_EQ("1", Def("OK"));
  char value[64];
  // The key is the full target path and the value is the flags field of the line. Here that is 12,
  // which is 4 + 8, and the full path is still used as the target.
  GetPrivateProfileStringA("Installed", (sysLike + "\\X.DLL").c_str(), "", value, sizeof value, ini.c_str());
  EXPECT_STREQ("12", value);
  GetPrivateProfileStringA("InstalledDirs", dir.File("WINDOWS").c_str(), "", value, sizeof value, ini.c_str());
  EXPECT_STREQ("1", value);
  GetPrivateProfileStringA("InstalledDirs", sysLike.c_str(), "", value, sizeof value, ini.c_str());
  EXPECT_STREQ("1", value);
}

TEST_F(FileInstallTest, InstallerResults) {
  SetVerInstallFileSeam(FakeInstaller);
  const std::string t = app + "\\b.txt";
  struct Case { DWORD result; bool temp; const char* installed; bool logged; std::string message; };
  // Three groups: the file counts as installed and is logged; it counts as installed, but no log
  // entry is written, since the existing target stays; it is not installed and a box tells why.
  // The temp column is set exactly where the result holds VIF_TEMPFILE.
  const Case cases[] = {
      {0, false, "1", true, ""},
      {VIF_CANNOTDELETECUR, false, "1", true, ""},
      {VIF_TEMPFILE, true, "1", true, ""},
      {VIF_SRCOLD, false, "1", false, ""},
      {VIF_SRCOLD | VIF_TEMPFILE, true, "1", false, ""},
      {VIF_MISMATCH | VIF_DIFFLANG | VIF_DIFFCODEPG | VIF_DIFFTYPE, false, "1", false, ""},
      {VIF_WRITEPROT, false, "0", false,
       "The the file:\n" + t + "\n is write-protected and cannot be owerwritten.\n\nPlease remove the read-only file "
       "flag first."},
      {VIF_FILEINUSE | VIF_TEMPFILE, true, "0", false,
       "The the file:\n" + t + "\n is in use by Windows and cannot be deleted.\n\nPlease shoot down all application "
       "and try to install again."},
      {VIF_OUTOFSPACE, false, "0", false, "On enough space on HD to install!"},
      {VIF_ACCESSVIOLATION, false, "0", false,
       "Sharing or access violation on create, delete or rename the file:\n" + t + "\n!"},
      {VIF_SHARINGVIOLATION, false, "0", false,
       "Sharing or access violation on create, delete or rename the file:\n" + t + "\n!"},
      {VIF_CANNOTCREATE, false, "0", false, "Cannot create temporary file!"},
      {VIF_CANNOTDELETE, false, "0", false,
       "Cannot delete the destination file b.txt or cannot delete the existing version of the file located in "
       "another directory"},
      {VIF_CANNOTRENAME | VIF_MISMATCH, false, "0", false,
       "Cannot rename the temporary file but already deleted the destination file."},
      {VIF_OUTOFMEMORY, false, "0", false, "Cannot complete the requested operation due to insufficient memory."},
      {VIF_CANNOTREADDST, false, "0", false, "Cannot read the destination (existing) files."},
      {VIF_BUFFTOOSMALL, false, "0", false,
       "The lpszTmpFile buffer was too small to contain the name of the temporary source file."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    diagnostics.clear();
    // Forgets the definitions, so that an OK left from the case before can't satisfy this one. The
    // seam has to survive this call, since it is set only once, before the loop.
    ResetSetupState();
    DeleteFileA(ini.c_str());
    g_result = c.result;
    g_makeTemp = c.temp;
    EXPECT_EQ(1, InstallLine("set LOGINSTFILES=1\ninstfile OK=a.txt,b.txt,,0,c")) << c.result;
    EXPECT_EQ(c.installed, Def("OK")) << c.result;
    char value[64];
    GetPrivateProfileStringA("Installed", t.c_str(), "", value, sizeof value, ini.c_str());
    // "0" is the flags field of the line; the empty default means there is no entry.
    EXPECT_STREQ(c.logged ? "0" : "", value) << c.result;
    // The fake installer never writes b.txt, so anything listed here could only be a temporary
    // file that was not removed.
    EXPECT_TRUE(Listing(app).empty()) << c.result << ": the temporary file is gone";
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.result;
      EXPECT_EQ("", diagnostics) << c.result;
    } else {
      // This ends the whole test, not only the case, because the next lines read boxes[0].
      ASSERT_EQ(1u, boxes.size()) << c.result;
      EXPECT_EQ(c.message, boxes[0].text) << c.result;
      EXPECT_EQ("Install", boxes[0].title);
      EXPECT_EQ(static_cast<UINT>(MB_OK), boxes[0].flags);
      // The number is the result without the VIF_TEMPFILE bit: VIF_FILEINUSE | VIF_TEMPFILE is 128
      // + 1 = 129 and is reported as 128.
      EXPECT_EQ("VerInstError: " + std::to_string(c.result & ~VIF_TEMPFILE) + "; " + src + "\\a.txt -> " + t + "\n",
                diagnostics);
    }
  }
}

TEST_F(FileInstallTest, RefusedTargetsWriteNothing) {
  SetVerInstallFileSeam(FakeInstaller);
  // The lines cover steps with ".." or "." in the directory, a directory without a leading
  // backslash for flags 0, a directory, a drive or nothing at all in the file name, and for flags
  // 8 a relative path and one with ".." inside. With flags 4 the ".." would lead out of the system
  // directory.
  const char* lines[] = {
      "instfile OK=a.txt,b.txt,\\..\\OUT,0,c", "instfile OK=a.txt,b.txt,\\.\\X,0,c",
      "instfile OK=a.txt,b.txt,X,0,c",         "instfile OK=a.txt,..\\b.txt,,0,c",
      "instfile OK=a.txt,SUB\\b.txt,,0,c",     "instfile OK=a.txt,C:b.txt,,0,c",
      "instfile OK=a.txt,,,0,c",               "instfile OK=a.txt,b.txt,REL\\DIR,8,c",
      "instfile OK=a.txt,b.txt,\\..,4,c",      "instfile OK=a.txt,b.txt,C:\\X\\..\\Y,8,c",
  };
  for (const char* line : lines) {
    boxes.clear();
    EXPECT_EQ(1, InstallLine(line)) << line;
    EXPECT_EQ("0", Def("OK")) << line;
    ASSERT_EQ(1u, boxes.size()) << line;
    // Position 0 means that the text begins with these words; what follows them is left open.
    EXPECT_EQ(0u, boxes[0].text.find("Invalid target path: ")) << boxes[0].text;
    EXPECT_EQ("Installation", boxes[0].title);
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), boxes[0].flags);
  }
  // The list isn't cleared inside the loop, so this covers all the lines at once: the installer
  // was never reached.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(Listing(app).empty());
}

namespace {
std::string g_readOnlyDir;
// The system's answer, with the read-only flag on the one directory (Wine
// keeps no read-only flag on directories).
DWORD ReadOnlyDirectory(const char* d, DWORD found) {
  // Adds the flag to the attributes found and keeps the others; for other directories the system's
  // answer passes unchanged.
  return lstrcmpiA(d, g_readOnlyDir.c_str()) == 0 ? found | FILE_ATTRIBUTE_READONLY : found;
}
}  // namespace

// A read-only target directory: named in a box, the file not installed,
// nothing written there. Where the system keeps the flag it is set for
// real; elsewhere the probe's seam reports it.
TEST_F(FileInstallTest, AReadOnlyTargetDirectory) {
  const std::string ro = app + "\\RO";
  CreateDirectoryA(ro.c_str(), nullptr);
  ASSERT_TRUE(SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_READONLY));
  // Reads the flag back, since setting it can succeed without the flag being kept. Only then is
  // the seam needed.
  const bool real = (GetFileAttributesA(ro.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
  if (!real) {
    g_readOnlyDir = ro;
    SetDirectoryAttributesSeam(ReadOnlyDirectory);
  }
  EXPECT_EQ(1, InstallLine("instfile OK=a.txt,b.txt,\\RO,0,c"));
  // The seam and the flag are undone before the checks, since a failing ASSERT leaves the test at
  // once and a directory that is still read-only could not be removed with the temporary
  // directory.
  SetDirectoryAttributesSeam(nullptr);
  SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ("0", Def("OK"));
  // The first box names the reason, the second the directory that can't be used, so one refused
  // file gives two boxes.
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ("Directory:\n" + ro + "\nis write protected.\nPlease remove the write protection and restart installation.",
            boxes[0].text);
  EXPECT_EQ("Cannot create dir: " + ro, boxes[1].text);
  EXPECT_TRUE(Listing(ro).empty());
  EXPECT_EQ(std::vector<std::string>{"RO"}, Listing(app)) << "nothing else written";
}

TEST_F(FileInstallTest, ProgressWindowsShowTheFile) {
  SetVerInstallFileSeam(FakeInstaller);
  HWND w[3];
  // Created without WS_VISIBLE, so nothing appears on the screen; the windows only have to hold a
  // text.
  for (HWND& h : w) h = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  TInstFileOpt opt = {};
  lstrcpyA(opt.section, "P");
  opt.instopt = 2;
  // The record has room for 32 bits per handle. Window handles use no more than that even in a
  // 64-bit process, so the cast loses nothing.
  opt.hwndto = static_cast<INT32>(reinterpret_cast<INT_PTR>(w[0]));
  opt.hwndfrom = static_cast<INT32>(reinterpret_cast<INT_PTR>(w[1]));
  opt.hwndcomment = static_cast<INT32>(reinterpret_cast<INT_PTR>(w[2]));
  WriteIni("proc P\ninstfile OK=a.txt,b.txt,,0,The comment\nendproc\n");
  SetupSetInstDef("SOURCEDIR", src.c_str());
  SetupSetInstDef("TARGETDIR", app.c_str());
  EXPECT_EQ(1, SetupDoInstallSection(&opt));
  // The instopt field of the record, 2 here, has become the type of the installation.
  EXPECT_EQ(2, ::Setup().installType);
  char text[MAX_PATH];
  GetWindowTextA(w[0], text, sizeof text);
  EXPECT_EQ(app + "\\b.txt", text);
  GetWindowTextA(w[1], text, sizeof text);
  EXPECT_EQ(src + "\\a.txt", text);
  GetWindowTextA(w[2], text, sizeof text);
  EXPECT_STREQ("The comment", text);
  for (HWND h : w) DestroyWindow(h);
  // InstallSection forgets the windows.
  EXPECT_EQ(1, SetupInstallSection("P", 3));
  // The windows are destroyed by now. A handle kept from the record would make the second run
  // write to windows that no longer exist.
  EXPECT_EQ(nullptr, ::Setup().hwndTo);
  EXPECT_EQ(3, ::Setup().installType);
}

// Runs the system's installer, without a seam, on two DLLs that differ in version. The first half
// offers the older one for the newer, the second half the reverse.
TEST_F(FileInstallTest, AnOlderVersionLeavesTheNewerTarget) {
  const std::string bin = testsupport::BinDir();
  ASSERT_TRUE(CopyFileA((bin + "\\setupver1.dll").c_str(), (src + "\\X.DLL").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((bin + "\\setupver2.dll").c_str(), (app + "\\X.DLL").c_str(), FALSE));
  // Kept to compare the whole content afterwards, as the definition OK is "1" whether the target
  // was replaced or left alone.
  const std::string before = ReadFileText(app + "\\X.DLL");
  EXPECT_EQ(1, InstallLine("set LOGINSTFILES=1\ninstfile OK=X.DLL,X.DLL,,0,c"));
  EXPECT_EQ("1", Def("OK"));
  EXPECT_EQ(before, ReadFileText(app + "\\X.DLL"));
  EXPECT_EQ(std::vector<std::string>{"X.DLL"}, Listing(app)) << "no temporary file stays";
  char value[64];
  GetPrivateProfileStringA("Installed", (app + "\\X.DLL").c_str(), "", value, sizeof value, ini.c_str());
  // No entry in the log, although OK is "1": the newer target was there before and did not come
  // from this run.
  EXPECT_STREQ("", value);
  EXPECT_TRUE(boxes.empty());
  // The newer one over the older is installed and logged.
  ASSERT_TRUE(CopyFileA((bin + "\\setupver2.dll").c_str(), (src + "\\Y.DLL").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((bin + "\\setupver1.dll").c_str(), (app + "\\Y.DLL").c_str(), FALSE));
  EXPECT_EQ(1, InstallLine("set LOGINSTFILES=1\ninstfile OK=Y.DLL,Y.DLL,,0,c"));
  EXPECT_EQ("1", Def("OK"));
  // Compared with the original in the program directory, which shows that the older Y.DLL was
  // really replaced.
  EXPECT_EQ(ReadFileText(bin + "\\setupver2.dll"), ReadFileText(app + "\\Y.DLL"));
  GetPrivateProfileStringA("Installed", (app + "\\Y.DLL").c_str(), "", value, sizeof value, ini.c_str());
  EXPECT_STREQ("0", value);
}

}  // namespace
