// Junction directories: which directories a listing turns into shell
// folders (a registered in-process class named by DESKTOP.INI or by the
// directory's name), and that nothing named there is ever started.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <cstring>
#include <string>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "items/GItem.h"
#include "items/ProfileStore.h"
#include "shell/DirItems.h"
#include "shell/ShellFolders.h"

using namespace shelltest;

namespace {

const char kInProc[] = "{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}";
const char kLocalOnly[] = "{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F02}";
const char kUnregistered[] = "{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F03}";

// A class of the test prefix's registry under HKEY_CLASSES_ROOT\CLSID with
// one server key, removed again with the object.
class RegisteredClass {
public:
  RegisteredClass(const char* clsid, const char* serverKey, const std::string& server)
      : key_(std::string("CLSID\\") + clsid) {
    HKEY h = nullptr;
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, (key_ + "\\" + serverKey).c_str(), &h) == ERROR_SUCCESS) {
      RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                     static_cast<DWORD>(server.size() + 1));
      RegCloseKey(h);
    }
  }
  ~RegisteredClass() { DeleteRegistryTree(HKEY_CLASSES_ROOT, key_.c_str()); }

private:
  std::string key_;
};

struct Dir {
  const char* name;
  const char* desktopIni;  // null: no DESKTOP.INI
  bool junction;
};

const Dir kDirs[] = {
    {"Braced", "[.ShellClassInfo]\r\nCLSID={6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}\r\n", true},
    {"Dotted", "[.ShellClassInfo]\r\nCLSID=Stuff.{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}\r\n", true},
    {"UiOnly", "[.ShellClassInfo]\r\nUICLSID={6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}\r\n", true},
    {"Named.{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}", nullptr, true},
    {"Unregistered", "[.ShellClassInfo]\r\nCLSID={6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F03}\r\n", false},
    {"NamedUnregistered.{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F03}", nullptr, false},
    {"NoBraceNoDot", "[.ShellClassInfo]\r\nCLSID=6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01\r\n", false},
    {"ProgramId", "[.ShellClassInfo]\r\nCLSID=Shell.Application\r\n", false},
    {"LocalServerOnly", "[.ShellClassInfo]\r\nCLSID={6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F02}\r\n", false},
    {"OtherSection", "[Other]\r\nCLSID={6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}\r\n", false},
    {"Plain", nullptr, false},
};

class JunctionFolders : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    savedDetect_ = Config.DetectShellFolderInDir;
    savedWindows4_ = App.isWindows4;
    Config.DetectShellFolderInDir = 1;
    App.isWindows4 = 1;
    for (const Dir& d : kDirs) {
      const std::string dir = root.File(d.name);
      CreateDirectoryA(dir.c_str(), nullptr);
      if (d.desktopIni) WriteBytes(dir + "\\DESKTOP.INI", d.desktopIni);
    }
  }
  void TearDown() override {
    Config.DetectShellFolderInDir = savedDetect_;
    App.isWindows4 = savedWindows4_;
  }
  // How many entries of the listing are shell folders and directory menus.
  std::pair<int, int> ScanKinds() {
    SubDirItem* menu = StoredDirMenu(root.path);
    menu->Expand();
    std::pair<int, int> kinds{0, 0};
    for (GItem* c = menu->FirstChild; c; c = c->Next) {
      if (c->TypeCode == ItemTypeGShellFolder) ++kinds.first;
      if (c->TypeCode == ItemTypeSubDirItem) ++kinds.second;
    }
    ReleaseMenu(menu);
    return kinds;
  }

  testsupport::TempDir root{"qljunction"};
  RegisteredClass inProc{kInProc, "InProcServer32", "qlnothere.dll"};
  std::string marker = root.File("marker.txt");
  RegisteredClass localOnly{kLocalOnly, "LocalServer32", "cmd.exe /c echo started> \"" + marker + "\""};

private:
  int savedDetect_ = 0;
  int savedWindows4_ = 1;
};

}  // namespace

TEST(JunctionClassText, ParsedFromTheBraceOrAfterTheFirstDot) {
  CLSID expected;
  wchar_t wide[40];
  MultiByteToWideChar(CP_ACP, 0, kInProc, -1, wide, 40);
  ASSERT_EQ(CLSIDFromString(wide, &expected), S_OK);
  struct Case {
    const char* text;
    bool parsed;
    const char* left;  // the text after the call
  } cases[] = {
      {"{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}", true, "{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}"},
      {"Stuff.{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}", true, "Stuff"},
      {"a.b.{6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01}", false, "a"},
      {"6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01", false, "6A1F0B52-3C1D-4E8B-9B0E-5D2C7A1E4F01"},
      {"Shell.Application", false, "Shell"},
      {"x.Shell.Application", false, "x"},  // a program id after the dot is no class id
      {"{not a class id}", false, "{not a class id}"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char text[128];
    lstrcpynA(text, c.text, sizeof text);
    CLSID out;
    std::memset(&out, 0xAB, sizeof out);
    EXPECT_EQ(ParseClsidText(text, &out) != 0, c.parsed);
    EXPECT_TRUE(c.parsed ? out == expected : out == GUID_NULL) << "zero-filled when nothing was read";
    EXPECT_STREQ(text, c.left);
  }
}

// Each directory of the table alone: a registered in-process class makes a
// shell folder; anything else leaves the directory to the listing.
TEST_F(JunctionFolders, OnlyARegisteredInProcessClassMakesAShellFolder) {
  for (const Dir& d : kDirs) {
    SCOPED_TRACE(d.name);
    GItem* item = CreateJunctionFolderItem(nullptr, root.File(d.name).c_str());
    EXPECT_EQ(item != nullptr, d.junction);
    if (item) {
      EXPECT_EQ(item->TypeCode, ItemTypeGShellFolder);
      ReleaseMenu(item);
    }
  }
  char noBackslash[] = "DESKTOP.INI";
  EXPECT_EQ(CreateJunctionFolder(noBackslash), nullptr);
}

// The listing asks for junctions only with DetectShellFolderInDir on
// Windows 4.x; the class registered only as a local server is never
// started, whatever the listing does.
TEST_F(JunctionFolders, ListingTurnsJunctionsIntoShellFoldersWhenAsked) {
  int junctions = 0, others = 0;
  for (const Dir& d : kDirs) (d.junction ? junctions : others)++;
  struct Case {
    const char* name;
    int detect, windows4;
    bool junctionsFound;
  } cases[] = {
      {"DetectShellFolderInDir=1", 1, 1, true},
      {"DetectShellFolderInDir=0", 0, 1, false},
      {"before Windows 4.x", 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config.DetectShellFolderInDir = c.detect;
    App.isWindows4 = c.windows4;
    const std::pair<int, int> kinds = ScanKinds();
    EXPECT_EQ(kinds.first, c.junctionsFound ? junctions : 0);
    EXPECT_EQ(kinds.second, c.junctionsFound ? others : junctions + others);
  }
  testsupport::PumpFor(500);
  EXPECT_EQ(FileSize(marker), -1) << "the local server's program ran";
}
