// Shared helpers of the menu view tests and the benchmark: the program's
// state that the menus read (language library, operating-system kind,
// colours and font, the current draw style), temporary menu files, and a
// text dump of native menus.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

class GItem;

namespace menutest {

// Loads the language library, detects the system, sets the colours and
// the item font of the configuration and makes the current draw style.
void EnsureMenuEnvironment();
// Builds the current draw style again from the configuration.
void RebuildDrawStyle();

// The program detects the given system through the version seam while the
// object lives (kind 0 other, 1 Windows 95, 2 NT; windows4
// whether it is Windows 4.x), and the system's own afterwards.
struct ScopedOsKind {
  ScopedOsKind(int osKind, int windows4);
  ~ScopedOsKind();
  ScopedOsKind(const ScopedOsKind&) = delete;
  ScopedOsKind& operator=(const ScopedOsKind&) = delete;
};

// A temporary directory for menu files, removed with its contents.
struct TempDir : testsupport::TempDir {
  TempDir() : testsupport::TempDir("qlmenus") {}
};

// One record of a menu section: type (0 program, 1 submenu), label, command.
struct Entry {
  int type;
  std::string label;
  std::string cmd;
};
// Writes the records into the section of the menu file.
void WriteMenu(const std::string& file, const std::string& section, const std::vector<Entry>& entries);
// A menu-file submenu item for the section of the file (one reference).
GItem* MenuItemFor(const std::string& file, const std::string& section);

// The entries of a native owner-drawn menu as "label|label|..." (the items
// are the entries' data); a submenu entry is followed by ">".
std::string DumpMenu(HMENU menu);
// The labels of a chain of items, "|" between them.
std::string Labels(GItem* chain);
// The text of id in the language library's string table ("" without one).
std::string Language(UINT id);

// The colour of a pixel of a 24-bit DIB section that was drawn into.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
  int width = 0, height = 0;
  Canvas(int w, int h, COLORREF fill);
  ~Canvas();
  COLORREF Pixel(int x, int y) const;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
};

}  // namespace menutest
