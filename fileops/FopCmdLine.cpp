// The small command interpreter of the library and its sorted listing printer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include "base/Wildcard.h"
#include "fileops/FopInternal.h"

namespace fop {

namespace {

// The order matters: ParseTokens takes the whole range from kIn to kAppendOut as redirections, so
// a new kind that is not one must stay outside it.
enum TokenKind { kOption = 1, kIn = 3, kHereIn = 4, kOut = 5, kAppendOut = 6, kPipe = 8, kWord = 10 };

struct Token {
  std::string text;
  int kind;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsOperator(char c) { return c == '<' || c == '>' || c == '|'; }

Token MakeToken(const std::string& text) {
  if (text[0] == '/' || text[0] == '-') return {text.substr(1), kOption};
  if (text[0] == '<') return {text, text.size() > 1 && text[1] == '<' ? kHereIn : kIn};
  if (text[0] == '>') return {text, text.size() > 1 && text[1] == '>' ? kAppendOut : kOut};
  if (text[0] == '|') return {text, kPipe};
  return {text, kWord};
}

bool Tokenize(const char* line, std::vector<Token>& tokens) {
  const char* p = line;
  while (*p) {
    if (IsBlank(*p)) {
      ++p;
      continue;
    }
    // A quote counts only where a token starts. Blanks and operators up to the closing quote then
    // belong to the text; an empty pair yields no token, and a missing closing quote fails the
    // line.
    if (*p == '"') {
      const char* close = std::strchr(p + 1, '"');
      if (!close) return false;
      if (close > p + 1) tokens.push_back(MakeToken(std::string(p + 1, static_cast<size_t>(close - p - 1))));
      p = close + 1;
      continue;
    }
    if (IsOperator(*p)) {
      // A doubled operator is one token, which is how MakeToken tells ">>" from ">".
      size_t n = p[1] == *p ? 2 : 1;
      tokens.push_back(MakeToken(std::string(p, n)));
      p += n;
      continue;
    }
    const char* start = p;
    while (*p && !IsBlank(*p) && !IsOperator(*p)) ++p;
    tokens.push_back(MakeToken(std::string(start, static_cast<size_t>(p - start))));
  }
  return true;
}

bool ParseTokens(const std::vector<Token>& tokens, size_t begin, size_t end, FopCommand& command) {
  for (size_t i = begin; i < end; ++i) {
    if (tokens[i].kind != kPipe) continue;
    // A pipe needs something on both sides. The first pipe splits the range and the recursion
    // handles the rest, so "a | b | c" becomes a chain in which a holds b and b holds c.
    if (i == begin || i + 1 >= end) return false;
    command.piped = new (std::nothrow) FopCommand;
    if (!command.piped || !ParseTokens(tokens, i + 1, end, *command.piped)) return false;
    end = i;
    break;
  }
  size_t commandEnd = end;
  bool haveInput = false, haveOutput = false;
  for (size_t i = begin; i < end; ++i) {
    int kind = tokens[i].kind;
    if (kind < kIn || kind > kAppendOut) continue;
    // A redirection cannot come first and needs a plain word right after it as its file name.
    if (i == begin || i + 1 >= end || tokens[i + 1].kind != kWord) return false;
    bool input = kind == kIn || kind == kHereIn;
    // "<" and "<<" share one slot, ">" and ">>" the other; a second redirection of the same side
    // fails the parse.
    bool& seen = input ? haveInput : haveOutput;
    if (seen) return false;
    seen = true;
    if (input) {
      command.input = tokens[i + 1].text;
      command.hereInput = kind == kHereIn;
    } else {
      command.output = tokens[i + 1].text;
      command.appendOutput = kind == kAppendOut;
    }
    // Words and options are read only up to the first redirection: in "sort x < in > out"
    // commandEnd becomes 2, leaving "sort" and "x".
    commandEnd = std::min(commandEnd, i);
  }
  bool haveWord = false;
  for (size_t i = begin; i < commandEnd; ++i) {
    const Token& t = tokens[i];
    if (t.kind == kOption) {
      // Options are accepted only after the command word.
      if (!haveWord) return false;
      command.options.push_back(t.text);
    } else if (t.kind == kWord) {
      if (!haveWord) {
        command.word = t.text;
        haveWord = true;
      } else {
        // Arguments are stored last first: "ls *.txt C:\a" gives "C:\a", then "*.txt".
        // FOPExecCmdLine reads them by index and relies on this order.
        command.arguments.insert(command.arguments.begin(), t.text);
      }
    }
  }
  command.startsProgram = !command.word.empty() && command.word[0] == '!';
  return true;
}

struct Kept {
  std::string dir, name;
};

void CollectListing(const std::string& dir, const char* pattern, int flags, std::vector<Kept>& kept) {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((dir + "\\*.*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return;
  do {
    // With this bit set, directories are walked and not listed themselves; without it their names
    // are tested against the pattern as file names are. Skipping "." and ".." keeps the recursion
    // from running forever.
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (flags & 1)) {
      if (std::strcmp(fd.cFileName, ".") && std::strcmp(fd.cFileName, ".."))
        CollectListing(dir + "\\" + fd.cFileName, pattern, flags, kept);
      // In a do-while loop this jumps to the condition, so the next entry is still fetched.
      continue;
    }
    if (MatchWildcard(fd.cFileName, pattern, 1) == 1) kept.push_back({dir, fd.cFileName});
  } while (FindNextFileA(f, &fd));
  FindClose(f);
}

}  // namespace

// A null line counts as an empty one, which parses successfully into a command without a word.
// After a failure the command may be partly filled.
bool FopParseCommandLine(const char* line, FopCommand& command) {
  command.line = line ? line : "";
  std::vector<Token> tokens;
  bool ok = Tokenize(command.line.c_str(), tokens) && ParseTokens(tokens, 0, tokens.size(), command);
  command.parseError = !ok;
  return ok;
}

int FopDoLS(const char* directory, const char* pattern, int flags) {
  try {
    std::vector<Kept> kept;
    CollectListing(directory ? directory : "", pattern ? pattern : "", flags, kept);
    // Compares directories first and names second, both without regard to case.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
      int c = lstrcmpiA(a.dir.c_str(), b.dir.c_str());
      if (c != 0) return c < 0;
      return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0;
    });
    for (const Kept& k : kept) std::printf("%s\\%s\n", k.dir.c_str(), k.name.c_str());
    std::fflush(stdout);
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace fop
