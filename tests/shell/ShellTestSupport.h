// Shared helpers of the shell tests: the program's state that the file
// types and icons read (module, language library, colours), an icon cache
// directory of the test's own, whole files as bytes, and the pixels of an
// icon handle.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

class GItem;
class SubDirItem;

namespace shelltest {

// Sets the program module and the language library, detects the system
// and gives the menus their colours and draw style.
void EnsureShellEnvironment();

// A fresh icon cache directory, made the configured one while it lives;
// the colour depth seam is cleared when it goes.
class IconCacheDir : public testsupport::TempDir {
public:
  IconCacheDir();
  ~IconCacheDir();
};

std::string ReadBytes(const std::string& file);
void WriteBytes(const std::string& file, const std::string& bytes);
// -1 when the file does not exist.
long long FileSize(const std::string& file);

// The colour bits of an icon as the display holds them; empty for null.
std::vector<unsigned char> IconPixels(HICON icon);
// The colour bits of an icon of the program's own set.
std::vector<unsigned char> InternalIconPixels(int id);

// Counts the message boxes of the program while it lives; each is answered OK.
class BoxCounter {
public:
  BoxCounter();
  ~BoxCounter();
  int Count() const;
  std::string LastText() const;
};

// ---- directory listings ----

// A file of size bytes (the letter x repeated).
void WriteSizedFile(const std::string& path, size_t size);
// A directory submenu over path as a menu file gives it: every option 0
// but bHideExt, which is inherited (-1). Holds one reference.
SubDirItem* StoredDirMenu(const std::string& path);
// The labels of a submenu's children joined by "|", each submenu marked
// with ">" after its label.
std::string Listing(GItem* menu);
// Drops a submenu with the children it built.
void ReleaseMenu(GItem* menu);

}  // namespace shelltest
