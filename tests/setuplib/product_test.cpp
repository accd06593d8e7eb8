// The product's installation procedures in dist/INSTALL.INI, run by the
// library in-process against a target in the test's directory.
#include <algorithm>
#include <cstring>
#include "SetupTestSupport.h"
#include "base/Handles.h"

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QLMX32";

class ProductInstallTest : public SetupTest {
protected:
  void SetUp() override {
    SetupTest::SetUp();
    const std::string bin = testsupport::BinDir();
    dist = bin.substr(0, bin.rfind('\\')) + "\\dist";
    target = dir.File("QLMX");
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey);
  }
  void TearDown() override {
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    SetupTest::TearDown();
  }
  int Install() {
    SetupSetInstDef("INSTALL_INI", (dist + "\\INSTALL.INI").c_str());
    ReadDefinesSection();
    SetupSetInstDef("SOURCEDIR", dist.c_str());
    SetupSetInstDef("TARGETDIR", target.c_str());
    return Run("Install");
  }
  std::vector<std::string> Files(const std::string& d) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    FindHandle h(FindFirstFileA((d + "\\*").c_str(), &fd));
    if (!h) return names;
    do {
      if (std::strcmp(fd.cFileName, ".") && std::strcmp(fd.cFileName, "..")) names.push_back(fd.cFileName);
    } while (FindNextFileA(h.get(), &fd));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Keys(const std::string& file, const char* section) {
    char keys[8192] = "";
    const DWORD n = GetPrivateProfileStringA(section, nullptr, "", keys, sizeof keys, file.c_str());
    std::vector<std::string> out;
    for (const char* k = keys; k < keys + n && *k; k += std::strlen(k) + 1) out.push_back(k);
    return out;
  }
  std::string dist, target;
};

TEST_F(ProductInstallTest, InstallsTheFilesTheLogAndTheUninstallEntry) {
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dist + "\\INSTALL.INI").c_str()));
  EXPECT_EQ(1, Install());
  ASSERT_EQ(1u, boxes.size()) << "one question: the target directory";
  const std::string log = target + "\\INSTALL.INI";
  // The target holds exactly the log and what it lists, each file as the
  // one in dist/.
  std::vector<std::string> expected = {"INSTALL.INI"};
  for (const std::string& key : Keys(log, "Installed")) {
    ASSERT_EQ(0u, key.find(target + "\\")) << key;
    const std::string name = key.substr(target.size() + 1);
    expected.push_back(name);
    EXPECT_EQ(ReadFileText(dist + "\\" + name), ReadFileText(key)) << name;
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, Files(target));
  EXPECT_GE(expected.size(), 10u);
  EXPECT_EQ(std::vector<std::string>{target}, Keys(log, "InstalledDirs"));
  EXPECT_EQ(std::vector<std::string>{"qlmx32"}, Keys(log, "InstalledGroups"));
  // The uninstall entry.
  RegistryKey key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, key.put()));
  auto value = [&](const char* name) {
    char v[1024] = "";
    DWORD size = sizeof v - 1;
    RegQueryValueExA(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(v), &size);
    return std::string(v);
  };
  EXPECT_EQ("qlmx32", value("DisplayName"));
  EXPECT_EQ(target, value("InstallLocation"));
  EXPECT_EQ(target + "\\ZOTAxx.exe " + target + "\\UNINST.ZOT", value("UninstallString"));
}

TEST_F(ProductInstallTest, NoToTheDirectoryQuestionLeavesNothing) {
  answers = {IDNO};
  EXPECT_EQ(0, Install());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str()));
  RegistryKey key;
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, key.put()));
}

}  // namespace
