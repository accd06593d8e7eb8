// The installation library: installation procedures of INSTALL.INI, their
// definitions and commands, file installation with its log, the registry,
// program-group and removal commands and the directory choosers. setup32.dll
// exports these functions to scripts; tests call them in-process.
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

// Named texts of the procedures. Names compare without regard to case; a
// new name goes to the front, an existing one takes the new value.
class DefinitionTable {
public:
  void Set(const std::string& name, const std::string& value);
  bool Has(const std::string& name) const;
  std::string Get(const std::string& name) const;
  void Clear() { entries_.clear(); }
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// Replaces %NAME% by the definition's value, again from the start after each
// replacement; an undefined name stops the expansion there. At most
// kMaxExpansions replacements per text (a value that names itself).
constexpr int kMaxExpansions = 64;
std::string ExpandDefinitions(const DefinitionTable& table, const std::string& text);

// The library's state while it is loaded.
struct SetupState {
  DefinitionTable definitions;
  bool definitionsSetUp = false;
  int installType = 0;
  HWND hwndParent = nullptr;
  HWND hwndTo = nullptr;
  HWND hwndFrom = nullptr;
  HWND hwndComment = nullptr;
  HINSTANCE instance = nullptr;  // the module holding the dialog templates
  int callDepth = 0;
};
SetupState& Setup();
// Presets the definitions and reads [Defines] of INSTALL_INI on first use.
void EnsureDefinitions();
// Sets every key of [Defines] of the INSTALL_INI file, in file order.
void ReadDefinesSection();
// Forgets every definition and handle (the library's unload; tests).
void ResetSetupState();
std::string Expand(const std::string& text);
std::string Definition(const char* name);

// Result of a command and of a procedure run.
enum ResultCode { kContinue = 0, kReturn = 1, kAbort = 2, kSkipNext = 3, kGoto = 4 };
struct CommandResult {
  ResultCode code = kContinue;
  std::string label;
};
CommandResult ResultFromText(const std::string& text);

// One line of a procedure, read by the rules of the procedure reader.
struct ProcLine {
  std::string keyword;
  std::string arguments;
};
// Splits one physical line (at most kMaxProcLine characters are taken).
constexpr size_t kMaxProcLine = 1024;
ProcLine ParseProcLine(const std::string& raw);

// Runs the procedure `name` of the INSTALL_INI file as the "call" command
// does; nested calls deeper than kMaxCallDepth abort.
constexpr int kMaxCallDepth = 32;
CommandResult CallInstallProc(const std::string& name);

// Splits text at the separators in order, each at its first occurrence
// after the field before; a missing separator leaves the field it would end
// and every later field empty. Separators are single characters except
// "==".
std::vector<std::string> SplitFields(const std::string& text, const std::vector<std::string>& separators);

// Seams for tests: the diagnostics that go to the debugger output, and the
// system's version-aware file installer.
typedef void (*SetupDiagnosticSink)(const char* text);
void SetSetupDiagnosticSink(SetupDiagnosticSink sink);
void SetupDiagnostic(const std::string& text);
typedef DWORD (*VerInstallFileFn)(DWORD flags, LPCSTR srcFile, LPCSTR dstFile, LPCSTR srcDir, LPCSTR dstDir,
                                  LPCSTR curDir, LPSTR tmpFile, PUINT tmpLen);
void SetVerInstallFileSeam(VerInstallFileFn fn);  // nullptr: the system's
// The attributes the directory probe sees for a directory it found (Wine
// never reports a read-only directory); nullptr: those the system gave.
typedef DWORD (*DirectoryAttributesFn)(const char* dir, DWORD found);
void SetDirectoryAttributesSeam(DirectoryAttributesFn fn);

// File installation (the "instfile" command's work).
struct InstallRecord {
  DWORD flags = 0;
  DWORD installerFlags = 0;
  std::string sourceFile, targetFile, sourceDir, targetDir, currentDir;
  char tmpFile[MAX_PATH] = "";
  std::string comment;
};
bool InstallOneFile(InstallRecord& record);
// Makes sure the directory exists, making missing parents; asks before
// making the directory itself when ask is set.
bool EnsureDirectory(const std::string& dir, bool ask);
// The target directory of an instfile command or "" when it would leave
// the installation's base (message shown).
bool TargetIsValid(const std::string& targetDir, const std::string& targetFile, const std::string& subdir,
                   DWORD flags);
// Writes key=1 into a section of the log when LOGINSTFILES is set.
bool LoggingInstalls();
void LogInstalled(const char* section, const std::string& key, const std::string& value);

// Registry, program manager and removal.
HKEY RootKeyFromText(const std::string& text, const char** canonical = nullptr);
bool DeleteRegistryTree(HKEY root, const std::string& key);
std::string QuoteFileNames(const std::string& text);
bool ProgmanDdeExecute(const std::string& command);
bool RemovalPathIsSafe(const std::string& path);
bool DeleteTree(const std::string& dir);

// Directory choosers and the source dialog.
int SelectDir(HWND owner, const char* title, char* buffer);
// The path "Create Dir" makes: no second backslash after a drive root.
std::string SubDirectoryPath(const std::string& shown, const std::string& name);
bool SourceDialog(InstallRecord& record);

// Exported functions of setup32 (the DLL forwards to these).
extern const char kSetupDeclarations[];
const char* SetupGetSource();
int SetupInstallSection(const char* name, int installType);
#pragma pack(push, 4)
// The record a script passes to DoInstallSection, as the script lays it
// out: 148 bytes, 32-bit handle fields.
struct TInstFileOpt {
  char section[128];
  INT32 instopt;
  INT32 hwndparent;
  INT32 hwndto;
  INT32 hwndfrom;
  INT32 hwndcomment;
};
#pragma pack(pop)
static_assert(sizeof(TInstFileOpt) == 148, "the script's record is 148 bytes");
int SetupDoInstallSection(const TInstFileOpt* options);
void SetupSetInstDef(const char* name, const char* value);
int SetupGetInstDef(const char* name, char* buffer);
constexpr int kMaxInstDef = 4095;
int SetupGetOperatingSystem();
int SetupIsDirEmpty(const char* dir);
int SetupDoFileExist(const char* path);
int SetupCreateDir(const char* path);
// Whether a file exists: OpenFile's test, by attributes from 128 characters.
bool FileExistsForScript(const std::string& path);
