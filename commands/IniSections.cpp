// ListIniSections: the MNU_LISTSUBMENUS filler, one menu-file submenu per
// section of the file its Params name.
#include "commands/IniSections.h"
#include <windows.h>
#include <new>
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/Handles.h"
#include "commands/CommandFillers.h"
#include "items/INIItem.h"
#include "items/SimpleItems.h"
#include "resources/LanguageStrings.h"

namespace {
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
// The blanks the profile functions skip before a section header (0x1A is
// the old end-of-file mark).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }
}  // namespace

// Takes each line on its own: "  [a]b] x" gives "a]b", "[]" gives an empty name, and "[abc" gives
// none, because close runs back to p + 1 without meeting a closing bracket.
std::vector<std::string> ScanSectionNames(const char* text, size_t length) {
  std::vector<std::string> names;
  // An empty vector may answer a null data(), so a file of no bytes can end here.
  if (!text) return names;
  size_t i = 0;
  // A UTF-8 byte-order mark before the first line is no part of it.
  if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    i = 3;
  while (i < length) {
    size_t end = i;
    while (end < length && !IsLineEnd(text[end])) ++end;
    size_t p = i;
    while (p < end && IsBlank(text[p])) ++p;
    if (p < end && text[p] == '[') {
      size_t close = end;
      while (close > p + 1 && text[close - 1] != ']') --close;
      if (close > p + 1) names.emplace_back(text + p + 1, close - 1 - (p + 1));
    }
    // Steps over one line-end character only: after CRLF the next round starts on the line feed
    // and sees an empty line, which names nothing.
    i = end + 1;
  }
  return names;
}

bool ReadFileHead(const char* path, std::vector<char>& out) {
  out.clear();
  KernelHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.get(), &size)) return false;
  // The size is compared as 64 bits before the cast, so that a huge file cannot wrap to a small
  // count where size_t has 32 bits.
  const size_t wanted = size.QuadPart > static_cast<LONGLONG>(kSectionScanLimit) ? kSectionScanLimit
                                                                                 : static_cast<size_t>(size.QuadPart);
  try {
    out.resize(wanted);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t done = 0;
  while (done < wanted) {
    DWORD got = 0;
    if (!ReadFile(file.get(), out.data() + done, static_cast<DWORD>(wanted - done), &got, nullptr)) return false;
    // The file may have shrunk since its size was read; the resize below then cuts the buffer to
    // the bytes that really came.
    if (got == 0) break;
    done += got;
  }
  out.resize(done);
  return true;
}

void ListIniSections(GItem* submenu) {
  if (!submenu) return;
  const char* params = submenu->Params.c_str();
  GItem* last = submenu;
  if (*params) {
    char path[MAX_PATH * 2];
    ResolveConfigPath(params, path, sizeof path);
    std::vector<char> text;
    if (ReadFileHead(path, text)) {
      for (const std::string& name : ScanSectionNames(text.data(), text.size())) {
        // The entry gets params as written, not the resolved path used for reading.
        if (SubINIItem* entry = new (std::nothrow) SubINIItem(name.c_str(), params)) {
          last = AppendMenuItem(submenu, last, entry);
        }
      }
    }
  }
  // The placeholder serves several cases alike: no Params, an unreadable file, a file without
  // sections.
  if (submenu->FirstChild) return;
  if (EmptyItem* placeholder = new (std::nothrow) EmptyItem) {
    char label[1024];
    LoadLanguageText(IDL_NO_SECTIONS, label, sizeof label);
    placeholder->Label = (std::string(label) + params).c_str();
    AppendMenuItem(submenu, submenu, placeholder);
  }
}
