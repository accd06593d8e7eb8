// Shared fixture of the item model tests: a temporary configuration
// directory with menu files, the registry store section of the test, and a
// count of live items that must return to its start after every test.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/ProfileStore.h"
#include "tests/support/TestSupport.h"

namespace itemtest {

// A directory of its own, removed with everything in it.
struct TempDir : testsupport::TempDir {
  TempDir() : testsupport::TempDir("qlitems") {}
};

// One line of a menu file: section, key, value.
struct Line {
  const char* section;
  const char* key;
  const char* value;
};

inline void WriteLines(const std::string& file, const std::vector<Line>& lines) {
  for (const Line& l : lines) WritePrivateProfileStringA(l.section, l.key, l.value, file.c_str());
}

inline std::string ReadKey(const std::string& file, const char* section, const std::string& key) {
  char buf[1100];
  GetPrivateProfileStringA(section, key.c_str(), "<none>", buf, sizeof buf, file.c_str());
  return buf;
}

// The labels of a chain, with "|" between them.
inline std::string Labels(GItem* chain) {
  std::string s;
  for (GItem* it = chain; it; it = it->Next) {
    if (!s.empty()) s += "|";
    s += it->Label.c_str();
  }
  return s;
}

// Releases a menu with built children, nested submenus and inline
// expansions included, as a view drops its tree: the chains first, then
// the menu itself.
inline void DropMenu(GItem* menu) {
  if (menu->FirstChild) ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
}

// The registry value of the REGDAT layout, or "<none>".
inline std::string RegistryValue(const std::string& subkey) {
  char value[1100];
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, subkey.c_str(), value, &size) != ERROR_SUCCESS) return "<none>";
  return value;
}

inline bool RegistryKeyExists(const std::string& subkey) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, subkey.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// Every test: its own configuration directory (Config.ConfigDir), the
// default cache size, an empty cache, and the live-item count checked at
// the end.
class ItemFixture : public ::testing::Test {
protected:
  void SetUp() override {
    FlushMenuFileCache();
    liveAtStart_ = GItem::LiveItems();
    savedDir_ = Config.ConfigDir.c_str();
    Config.ConfigDir = cfg.path.c_str();
    Config.INICacheSize = 15;
    Config.IconSize = 16;
    Config.WithIcons = 1;
    Config.Rows = 2;
    Config.Cols = 2;
  }
  void TearDown() override {
    HookManager.PropagateChangedItems();  // the queue of changed menus holds copies
    FlushMenuFileCache();
    Config.ConfigDir = savedDir_.c_str();
    EXPECT_EQ(GItem::LiveItems(), liveAtStart_) << "items leaked or freed twice";
  }
  TempDir cfg;

private:
  long liveAtStart_ = 0;
  std::string savedDir_;
};

}  // namespace itemtest
