// The directory test on real files in a temporary directory. The drives
// menu's name comes from the string table of the test program itself, which
// carries the program's strings.
#include <gtest/gtest.h>
#include <windows.h>
#include <fstream>
#include <string>
#include "base/FileBasics.h"

namespace {

class FileBasics : public ::testing::Test {
protected:
  std::string dir;

  void SetUp() override {
    char tmp[MAX_PATH], name[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    // With 0 as its number, the call creates an empty file to reserve the unique name. That file
    // has to go before a directory can take the name.
    GetTempFileNameA(tmp, "fbt", 0, name);
    DeleteFileA(name);
    CreateDirectoryA(name, nullptr);
    dir = name;
  }
  // RemoveDirectoryA removes only empty directories, so the content goes first. Deleting what a
  // test never made just fails, and the result is ignored.
  void TearDown() override {
    DeleteFileA(Path("file.txt").c_str());
    RemoveDirectoryA(Path("sub").c_str());
    RemoveDirectoryA(dir.c_str());
  }

  std::string Path(const std::string& rel) const { return dir + "\\" + rel; }
  void WriteFile(const std::string& rel, const std::string& content) {
    std::ofstream out(Path(rel), std::ios::binary);
    out << content;
  }
};

TEST_F(FileBasics, DirectoryExists) {
  WriteFile("file.txt", "x");
  CreateDirectoryA(Path("sub").c_str(), nullptr);
  struct Case { const char* what; std::string path; bool expected; };
  const Case cases[] = {
      {"empty", "", false},
      {"drive letter", "C:", true},
      {"drive root", "C:\\", true},
      {"drive that does not exist is not looked at", "Q:\\", true},
      {"two characters without a colon", "ab", false},
      {"directory", "C:\\windows", true},
      {"directory with a trailing backslash", "C:\\windows\\", false},
      {"the drives menu", "x\\MNU_DRIVES", true},
      {"made directory", Path("sub"), true},
      {"a file is no directory", Path("file.txt"), false},
      {"missing", Path("missing"), false},
      {"below a file", Path("file.txt\\sub"), false},
      {"a trailing slash", Path("sub/"), false},
      {"a wildcard answers for its first match", Path("su*"), true},
      {"a wildcard that matches a file", Path("fil*"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryExists(c.path.c_str()), c.expected) << c.what;
  EXPECT_FALSE(DirectoryExists(nullptr));
}

}  // namespace
