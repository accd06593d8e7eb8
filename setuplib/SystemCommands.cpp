// The registry, program-manager and removal commands.
#include "base/Handles.h"
#include "base/MsgBox.h"
#include "setuplib/Commands.h"
#include <ddeml.h>
#include <cstdlib>
#include <cstring>

namespace {

// Carries out five commands of an installation script: writing, reading and deleting registry
// data, sending a command to the program manager over DDE, and removing files or directory trees.
// MakeSystemCommand turns a keyword into a command object, whose Execute then works on the
// argument text stored in it beforehand. The registry commands share ParseRegistryPath to find the
// root and key, and deinst passes its path through RemovalPathIsSafe before anything is deleted.
// Each Execute returns a default CommandResult whether its work succeeded or not, so a failed step
// does not show in the result.
bool KeywordIs(const std::string& keyword, const char* word) { return lstrcmpiA(keyword.c_str(), word) == 0; }

// rootName points to a string literal from RootKeyFromText, so it needs no freeing; key is
// relative to root.
struct RegistryPath {
  HKEY root = nullptr;
  const char* rootName = "";
  std::string key;
};
// ROOT\KEY; false when the text holds no backslash.
bool ParseRegistryPath(const std::string& text, RegistryPath& path) {
  // Only the first backslash splits: "HKEY_USERS\A\B" gives the root HKEY_USERS and the key "A\B".
  // An unknown root name still parses, because RootKeyFromText falls back to HKEY_CURRENT_USER.
  const size_t slash = text.find('\\');
  if (slash == std::string::npos) return false;
  path.root = RootKeyFromText(text.substr(0, slash), &path.rootName);
  path.key = text.substr(slash + 1);
  return true;
}

// Opens key, making it and its missing parents; each key made is logged.
HKEY CreateKeyWithParents(const RegistryPath& path, const std::string& key) {
  HKEY h = nullptr;
  // Trying to open first ends the recursion at the deepest existing ancestor. With only "A"
  // present, "A\B\C" recurses down to "A", then creates and logs "A\B" before "A\B\C".
  if (RegOpenKeyExA(path.root, key.c_str(), 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) return h;
  const size_t slash = key.rfind('\\');
  if (slash != std::string::npos) {
    UniqueHandle<RegistryKeyTraits> parent(CreateKeyWithParents(path, key.substr(0, slash)));
    if (!parent) return nullptr;
  }
  DWORD disposition = 0;
  if (RegCreateKeyExA(path.root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, &disposition) !=
      ERROR_SUCCESS)
    return nullptr;
  // The disposition tells a key made here from one that was already there, which must not be
  // logged as installed.
  if (disposition == REG_CREATED_NEW_KEY) LogInstalled("InstalledKeys", std::string(path.rootName) + "\\" + key, "1");
  return h;
}

// ROOT\KEY,NAME,VALUE or ROOT\KEY,VALUE: with one comma NAME stays empty.
void SplitKeyNameValue(const std::string& text, std::string& path, std::string& name, std::string& value) {
  // Commas after the second stay in the value: "K,N,a,b" gives the name "N" and the value "a,b". A
  // value with a comma but no name needs an empty name field, as in "K,,a,b".
  const size_t first = text.find(',');
  path = text.substr(0, first);
  name.clear();
  value.clear();
  if (first == std::string::npos) return;
  const std::string rest = text.substr(first + 1);
  const size_t second = rest.find(',');
  if (second == std::string::npos) {
    value = rest;
  } else {
    name = rest.substr(0, second);
    value = rest.substr(second + 1);
  }
}

class SetRegCommand : public InstallCommand {
  void Scan(const std::string& arguments) override { text_ = arguments; }
  CommandResult Execute() override {
    std::string pathText, name, value;
    // The text is split before it is expanded, so a comma that comes in through Expand cannot
    // shift the fields.
    SplitKeyNameValue(text_, pathText, name, value);
    RegistryPath path;
    if (!ParseRegistryPath(Expand(pathText), path)) return CommandResult();
    name = Expand(name);
    value = Expand(value);
    UniqueHandle<RegistryKeyTraits> key(CreateKeyWithParents(path, path.key));
    if (!key) return CommandResult();
    // An empty name is passed as null, which addresses the key's default value.
    RegSetValueExA(key.get(), name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size()));
    return CommandResult();
  }
  std::string text_;
};

class GetRegCommand : public InstallCommand {
  void Scan(const std::string& arguments) override {
    // The form is VAR=ROOT\KEY,NAME,DEFAULT; only the first "=" separates, so later ones stay in
    // text_.
    const size_t eq = arguments.find('=');
    if (eq == std::string::npos) return;
    var_ = arguments.substr(0, eq);
    text_ = arguments.substr(eq + 1);
  }
  CommandResult Execute() override {
    std::string pathText, name, def;
    SplitKeyNameValue(text_, pathText, name, def);
    const std::string var = Expand(var_);
    // The default is stored before the registry is touched, so every early return below leaves it
    // in place. For "V=HKEY_USERS\A,N,5", V stays "5" when the key or the value N is missing.
    SetDefinition(var, Expand(def));
    RegistryPath path;
    if (!ParseRegistryPath(Expand(pathText), path)) return CommandResult();
    name = Expand(name);
    UniqueHandle<RegistryKeyTraits> key;
    if (RegOpenKeyExA(path.root, path.key.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
      return CommandResult();
    // The whole value is read; a script's definition takes at most 1023
    // characters of it.
    const char* valueName = name.empty() ? nullptr : name.c_str();
    DWORD size = 0, type = 0;
    if (RegQueryValueExA(key.get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return CommandResult();
    // Registry data may be stored without a closing null; the extra zeroed byte guarantees one for
    // the strlen below.
    std::string value(size + 1, '\0');
    if (RegQueryValueExA(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value[0]), &size) !=
        ERROR_SUCCESS)
      return CommandResult();
    value.resize(std::strlen(value.c_str()));
    if (value.size() > 1023) value.resize(1023);
    SetDefinition(var, value);
    return CommandResult();
  }
  std::string var_, text_;
};

class DelRegCommand : public InstallCommand {
  void Scan(const std::string& arguments) override {
    const size_t comma = arguments.find(',');
    // Without a comma the second field is empty, which makes Execute delete the whole key instead
    // of one value.
    fields_ = {arguments.substr(0, comma), comma == std::string::npos ? std::string() : arguments.substr(comma + 1)};
  }
  CommandResult Execute() override {
    RegistryPath path;
    if (!ParseRegistryPath(Field(0), path) || path.key.empty()) return CommandResult();
    const std::string name = Field(1);
    if (!name.empty()) {
      UniqueHandle<RegistryKeyTraits> key;
      if (RegOpenKeyExA(path.root, path.key.c_str(), 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
        RegDeleteValueA(key.get(), name.c_str());
      return CommandResult();
    }
    // A key right under a root would take a whole branch of the system.
    if (path.key.find('\\') == std::string::npos) {
      SetupDiagnostic("delreg refused: " + Field(0) + "\n");
      return CommandResult();
    }
    DeleteRegistryTree(path.root, path.key);
    return CommandResult();
  }
};

class SetPmgCommand : public InstallCommand {
  // The whole text is kept as one field, so the commas inside a program-manager command do not
  // split it.
  void Scan(const std::string& arguments) override { fields_ = {arguments}; }
  CommandResult Execute() override {
    ProgmanDdeExecute(QuoteFileNames(Field(0)));
    return CommandResult();
  }
};

class DeinstCommand : public InstallCommand {
  // Execute reads the path from field 1, the flags from field 2 and the question from field 3.
  std::vector<std::string> Separators() const override { return {"=", ",", ","}; }
  CommandResult Execute() override {
    const std::string path = Field(1), question = Field(3);
    // Bit 1 selects a directory tree instead of a single file, and bit 4 adds a second
    // confirmation for a tree. So 5 asks and then deletes the tree, while 4 alone deletes a file
    // without that second box. Text without a leading number counts as 0, a single file.
    const DWORD flags = static_cast<DWORD>(std::strtoul(Field(2).c_str(), nullptr, 10));
    if (!RemovalPathIsSafe(path)) {
      AppMessageBox(nullptr, ("Cannot remove: " + path).c_str(), "DeInstall", MB_ICONSTOP);
      return CommandResult();
    }
    if (!question.empty() &&
        AppMessageBox(nullptr, question.c_str(), "DeInstall", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return CommandResult();
    if (!(flags & 1)) {
      DeleteFileA(path.c_str());
      return CommandResult();
    }
    if (flags & 4) {
      const std::string text = "Delete directory " + path + "?";
      // The script's question, when there is one, becomes the caption of this second box. No and
      // Cancel have the same effect.
      const int answer = AppMessageBox(nullptr, text.c_str(), question.empty() ? "Installation" : question.c_str(),
                                       MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDNO || answer == IDCANCEL) return CommandResult();
    }
    DeleteTree(path);
    return CommandResult();
  }
};

}  // namespace

// Compares full root names without regard to case. Anything else, abbreviations and empty text
// included, means HKEY_CURRENT_USER, so the function never reports failure. canonical may be null;
// otherwise it receives a static string.
HKEY RootKeyFromText(const std::string& text, const char** canonical) {
  static const struct { const char* name; HKEY key; } kRoots[] = {
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
      {"HKEY_USERS", HKEY_USERS},
  };
  for (const auto& r : kRoots)
    if (lstrcmpiA(text.c_str(), r.name) == 0) {
      if (canonical) *canonical = r.name;
      return r.key;
    }
  if (canonical) *canonical = "HKEY_CURRENT_USER";
  return HKEY_CURRENT_USER;
}

// Works depth first, because RegDeleteKeyA refuses a key that still has subkeys. A failure stops
// at once and leaves the subkeys deleted so far gone.
bool DeleteRegistryTree(HKEY root, const std::string& key) {
  {
    UniqueHandle<RegistryKeyTraits> h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | DELETE, h.put()) !=
        ERROR_SUCCESS)
      return false;
    for (;;) {
      char name[256];
      DWORD size = sizeof name;
      // The index stays 0 because each pass deletes the subkey it found and the next one moves up.
      // That is also why a failed deletion must return: the loop would otherwise meet the same
      // subkey forever.
      const LONG r = RegEnumKeyExA(h.get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (r == ERROR_NO_MORE_ITEMS) break;
      if (r != ERROR_SUCCESS) return false;
      if (!DeleteRegistryTree(root, key + "\\" + name)) return false;
    }
  }
  // The inner block has closed the handle by now, so the key is not held open by this function
  // while it is deleted.
  return RegDeleteKeyA(root, key.c_str()) == ERROR_SUCCESS;
}

// Replaces each "$QUOTEFN{arg}" by arg, in double quotes only when it holds a space:
// "$QUOTEFN{C:\My App}" becomes "C:\My App" with quotes, "$QUOTEFN{C:\App}" becomes C:\App
// without. A mark with no closing brace ends the work and stays in the text.
std::string QuoteFileNames(const std::string& input) {
  static const char kMark[] = "$QUOTEFN{";
  std::string text = input;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(kMark, from);
    if (at == std::string::npos) return text;
    const size_t argStart = at + sizeof kMark - 1;
    const size_t close = text.find('}', argStart);
    if (close == std::string::npos) return text;
    std::string arg = text.substr(argStart, close - argStart);
    if (arg.find(' ') != std::string::npos) arg = "\"" + arg + "\"";
    text.replace(at, close - at + 1, arg);
    // Searched again from the start of the text, as the replacement never
    // brings back the mark unless an argument holds one.
    from = 0;
  }
}

namespace {
HDDEDATA CALLBACK IgnoreDde(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }
}  // namespace

// True only when the server accepted the command. Each resource is released in the reverse order
// of its creation, on failure paths too.
bool ProgmanDdeExecute(const std::string& command) {
  DWORD instance = 0;
  if (DdeInitializeA(&instance, IgnoreDde, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return false;
  bool sent = false;
  HSZ service = DdeCreateStringHandleA(instance, "PROGMAN", CP_WINANSI);
  if (service) {
    // The same string handle serves as service and topic, as both are named PROGMAN.
    HCONV conv = DdeConnect(instance, service, service, nullptr);
    if (conv) {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
      if (block) {
        if (BYTE* p = static_cast<BYTE*>(GlobalLock(block))) {
          std::memcpy(p, command.c_str(), command.size() + 1);
          // A timeout in milliseconds makes the transaction synchronous, so the block can be
          // unlocked and freed right after the call.
          sent = DdeClientTransaction(p, static_cast<DWORD>(command.size() + 1), conv, nullptr, 0, XTYP_EXECUTE,
                                      10000, nullptr) != nullptr;
          GlobalUnlock(block);
        }
        GlobalFree(block);
      }
      DdeDisconnect(conv);
    }
    DdeFreeStringHandle(instance, service);
  }
  DdeUninitialize(instance);
  return sent;
}

// Accepts only an absolute drive or UNC path that lies below its root, such as "C:\App" or
// "\\srv\share\dir". The length test comes first because the checks after it index the first three
// characters.
bool RemovalPathIsSafe(const std::string& path) {
  if (path.size() < 4 || path.size() >= MAX_PATH) return false;  // empty, "C:", "C:\" or too long
  const bool drive = path[1] == ':' && path[2] == '\\';
  const bool unc = path.compare(0, 2, "\\\\") == 0;
  if (!drive && !unc) return false;
  // These are refused anywhere in the path, so a name like "C:\a..b" fails as well.
  if (path.find('%') != std::string::npos || path.find("..") != std::string::npos) return false;
  if (path.find('/') != std::string::npos || path.find('*') != std::string::npos || path.find('?') != std::string::npos)
    return false;
  if (unc) {
    // \\server\share is a root as well.
    const size_t server = path.find('\\', 2);
    if (server == std::string::npos) return false;
    const size_t share = path.find('\\', server + 1);
    // In "\\srv\share\x" the two searches stop at positions 5 and 11, and something must follow
    // the second; "\\srv\share\" is therefore refused.
    if (share == std::string::npos || share + 1 >= path.size()) return false;
  }
  return true;
}

// Empties dir but leaves dir itself; the recursive caller removes each subdirectory once it is
// empty. The first failure stops the walk, with earlier deletions already done.
bool DeleteTree(const std::string& dir) {
  // The 4 stands for the "\*.*" appended below, so that the search pattern fits in MAX_PATH with
  // its closing null.
  if (dir.size() + 4 >= MAX_PATH) return false;
  WIN32_FIND_DATAA fd;
  UniqueHandle<FindHandleTraits> find(FindFirstFileA((dir + "\\*.*").c_str(), &fd));
  // A directory that cannot be searched, for instance a missing one, counts as already empty.
  if (!find) return true;
  do {
    if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0) continue;
    const std::string path = dir + "\\" + fd.cFileName;
    if (path.size() >= MAX_PATH) return false;
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      if (!DeleteFileA(path.c_str())) return false;
      continue;
    }
    // A junction goes itself; what it points to is never emptied.
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !DeleteTree(path)) return false;
    if (!RemoveDirectoryA(path.c_str())) return false;
  } while (FindNextFileA(find.get(), &fd));
  return true;
}

// Keywords match without regard to case. The caller owns the new command; null means the keyword
// is not one of these five.
std::unique_ptr<InstallCommand> MakeSystemCommand(const std::string& keyword) {
  if (KeywordIs(keyword, "setreg")) return std::make_unique<SetRegCommand>();
  if (KeywordIs(keyword, "getreg")) return std::make_unique<GetRegCommand>();
  if (KeywordIs(keyword, "delreg")) return std::make_unique<DelRegCommand>();
  if (KeywordIs(keyword, "setpmg")) return std::make_unique<SetPmgCommand>();
  if (KeywordIs(keyword, "deinst")) return std::make_unique<DeinstCommand>();
  return nullptr;
}
