/*
 * Turns a blank-separated environment text into message box answers. The variable is read afresh
 * on each call, while a counter kept for the whole process remembers how many words are used up.
 */
#include "base/MsgBox.h"
#include <string>

namespace {
size_t g_nextWord = 0;

int FirstButton(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}
}  // namespace

int NextScriptedBoxAnswer(UINT flags) {
  char words[1024];
  DWORD n = GetEnvironmentVariableA("ZOTA_BOX_ANSWERS", words, sizeof words);
  if (n == 0 || n >= sizeof words) return FirstButton(flags);
  std::string text(words, n);
  size_t at = text.find_first_not_of(' ');
  // With "OK  No" and one word used, at goes from 0 to the blank at 2, then to 4, where "No"
  // starts.
  for (size_t skipped = 0; at != std::string::npos && skipped < g_nextWord; ++skipped) {
    at = text.find(' ', at);
    if (at != std::string::npos) at = text.find_first_not_of(' ', at);
  }
  if (at == std::string::npos) return FirstButton(flags);
  // An unknown word is used up as well and gives the first button.
  ++g_nextWord;
  const std::string word = text.substr(at, text.find(' ', at) - at);
  static const struct { const char* word; int code; } kWords[] = {
      {"OK", IDOK}, {"Cancel", IDCANCEL}, {"Yes", IDYES}, {"No", IDNO}};
  for (const auto& w : kWords)
    if (lstrcmpiA(word.c_str(), w.word) == 0) return w.code;
  return FirstButton(flags);
}
