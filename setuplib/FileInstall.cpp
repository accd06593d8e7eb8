// File installation: the "instfile" command, the target directory and the
// installation log.
#include "base/MsgBox.h"
#include "setuplib/Commands.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The system's installer; its declaration takes writable texts.
DWORD SystemVerInstallFile(DWORD flags, LPCSTR srcFile, LPCSTR dstFile, LPCSTR srcDir, LPCSTR dstDir, LPCSTR curDir,
                           LPSTR tmpFile, PUINT tmpLen) {
  return VerInstallFileA(flags, const_cast<LPSTR>(srcFile), const_cast<LPSTR>(dstFile), const_cast<LPSTR>(srcDir),
                         const_cast<LPSTR>(dstDir), const_cast<LPSTR>(curDir), tmpFile, tmpLen);
}

// Never null, because SetVerInstallFileSeam puts the system's function back for nullptr, so
// InstallOneFile calls it unchecked.
VerInstallFileFn g_verInstallFile = SystemVerInstallFile;

// Fits formats with at most two %s and no other conversions: the buffer holds the format, both
// texts and 16 spare bytes. The final resize drops the unused end.
std::string Format(const char* format, const std::string& a, const std::string& b = std::string()) {
  std::string out;
  out.resize(std::strlen(format) + a.size() + b.size() + 16);
  const int n = std::snprintf(&out[0], out.size(), format, a.c_str(), b.c_str());
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

bool IsDriveText(const std::string& path) {
  // Setting bit 0x20 turns a capital letter into its small one, so 'C' (0x43) is tested as 'c'
  // (0x63).
  return path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
}

// Compares whole steps between slashes of either kind, so "a\..\b" is found while "a..b" is not.
bool HasDotStep(const std::string& path) {
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find_first_of("\\/", at);
    if (end == std::string::npos) end = path.size();
    const std::string step = path.substr(at, end - at);
    if (step == "." || step == "..") return true;
    at = end + 1;
  }
  return false;
}

DirectoryAttributesFn g_directoryAttributes = nullptr;

// 1: usable, 0: missing, -1: unusable.
int ProbeDirectory(const std::string& dir) {
  // Drive roots such as "C:" and "C:\" are accepted without a search, because FindFirstFile finds
  // no entry for a root directory.
  if (dir.size() == 2 || (dir.size() == 3 && IsDriveText(dir) && dir[2] == '\\')) return 1;
  if (dir.size() >= MAX_PATH) return -1;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA(dir.c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  if (g_directoryAttributes) fd.dwFileAttributes = g_directoryAttributes(dir.c_str(), fd.dwFileAttributes);
  // A file of that name is unusable rather than missing, which keeps EnsureDirectory from trying
  // to make a directory in its place.
  if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return -1;
  if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    AppMessageBox(Setup().hwndParent,
                  Format("Directory:\n%s\nis write protected.\nPlease remove the write protection and restart "
                         "installation.",
                         dir)
                      .c_str(),
                  "Installation", MB_ICONSTOP);
    return -1;
  }
  return 1;
}

void ShowProgress(HWND window, const std::string& text) {
  if (!window) return;
  SetWindowTextA(window, text.c_str());
  // Repaints at once, so the text shows before the installer call keeps this thread busy.
  UpdateWindow(window);
}

struct InstallerFailure {
  DWORD bit;
  const char* message;
  int arguments;  // 0 none, 1 target file, 2 target directory and file
};
// InstallOneFile reports the first row whose bit is set, so the order decides which message
// appears when several bits come together. The number of %s in a message must agree with its
// arguments value; 2 passes the directory, then the file.
const InstallerFailure kFailures[] = {
    {VIF_WRITEPROT,
     "The the file:\n%s\\%s\n is write-protected and cannot be owerwritten.\n\nPlease remove the read-only file flag "
     "first.",
     2},
    {VIF_FILEINUSE,
     "The the file:\n%s\\%s\n is in use by Windows and cannot be deleted.\n\nPlease shoot down all application and try "
     "to install again.",
     2},
    {VIF_OUTOFSPACE, "On enough space on HD to install!", 0},
    {VIF_ACCESSVIOLATION, "Sharing or access violation on create, delete or rename the file:\n%s\\%s\n!", 2},
    {VIF_SHARINGVIOLATION, "Sharing or access violation on create, delete or rename the file:\n%s\\%s\n!", 2},
    {VIF_CANNOTCREATE, "Cannot create temporary file!", 0},
    {VIF_CANNOTDELETE,
     "Cannot delete the destination file %s or cannot delete the existing version of the file located in another "
     "directory",
     1},
    {VIF_CANNOTRENAME, "Cannot rename the temporary file but already deleted the destination file.", 0},
    {VIF_OUTOFMEMORY, "Cannot complete the requested operation due to insufficient memory.", 0},
    {VIF_CANNOTREADDST, "Cannot read the destination (existing) files.", 0},
    {VIF_BUFFTOOSMALL, "The lpszTmpFile buffer was too small to contain the name of the temporary source file.", 0},
};

// The installer names its temporary file in the target directory, with or
// without a leading backslash; any other name is not removed.
void DeleteTemporaryFile(InstallRecord& record) {
  // The name is copied before the record's buffer is cleared. "\TMP1" loses its backslash and is
  // removed as TMP1 in the target directory; names with further separators or a colon could point
  // elsewhere and are left alone.
  std::string name = record.tmpFile;
  record.tmpFile[0] = '\0';
  if (!name.empty() && name[0] == '\\') name.erase(0, 1);
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..") return;
  DeleteFileA((record.targetDir + "\\" + name).c_str());
}

// Five separators give fields 0 to 5: result variable, source file, target file, subdirectory,
// flags and comment. In "OK=A.DLL,A.DLL,\BIN,4,Copying" flag 4 selects the system directory and
// \BIN is added to it. Commas after the fifth separator stay in the comment.
class InstFileCommand : public InstallCommand {
  std::vector<std::string> Separators() const override { return {"=", ",", ",", ",", ","}; }
  CommandResult Execute() override {
    InstallRecord record;
    record.sourceFile = Field(1);
    record.targetFile = Field(2);
    const std::string subdir = Field(3);
    record.flags = static_cast<DWORD>(std::strtoul(Field(4).c_str(), nullptr, 10));
    record.comment = Field(5);
    record.sourceDir = Definition("SOURCEDIR");
    // Flag 8 is tested first, so it wins over flag 4: with 12 the subdirectory field is the whole
    // target directory. With neither flag the base is TARGETDIR.
    if (record.flags & 8) {
      record.targetDir = subdir;
    } else {
      if (record.flags & 4) {
        char sys[MAX_PATH];
        const UINT n = GetSystemDirectoryA(sys, sizeof sys);
        // GetSystemDirectoryA returns 0 on failure and the needed size when the buffer is too
        // small; neither leaves a usable text in sys.
        record.targetDir = n && n < sizeof sys ? sys : "";
      } else {
        record.targetDir = Definition("TARGETDIR");
      }
      // Joined without a separator, which is why TargetIsValid wants a non-empty subdirectory to
      // begin with a backslash here.
      record.targetDir += subdir;
    }
    bool installed = false;
    if (TargetIsValid(record.targetDir, record.targetFile, subdir, record.flags))
      installed = InstallOneFile(record);
    // Failure shows only in the result variable. The command itself continues, and the procedure
    // must test the variable if it wants to stop.
    SetDefinition(Field(0), installed ? "1" : "0");
    return CommandResult();
  }
};

}  // namespace

void SetVerInstallFileSeam(VerInstallFileFn fn) { g_verInstallFile = fn ? fn : SystemVerInstallFile; }

void SetDirectoryAttributesSeam(DirectoryAttributesFn fn) { g_directoryAttributes = fn; }

bool LoggingInstalls() {
  const std::string flag = Expand(Definition("LOGINSTFILES"));
  // Only a text that starts with a nonzero number switches the log on: "1" does, "0" and "yes" do
  // not.
  return !flag.empty() && std::strtol(flag.c_str(), nullptr, 10) != 0;
}

void LogInstalled(const char* section, const std::string& key, const std::string& value) {
  if (!LoggingInstalls()) return;
  // The log goes into the same INSTALL_INI file that the procedures are read from. Writing a key
  // again replaces its value.
  WritePrivateProfileStringA(section, key.c_str(), value.c_str(), Definition("INSTALL_INI").c_str());
}

bool TargetIsValid(const std::string& targetDir, const std::string& targetFile, const std::string& subdir,
                   DWORD flags) {
  // The target must be a plain file name, and directory, backslash and name must stay below
  // MAX_PATH to leave room for the terminator: 250 + 1 + 8 = 259 passes, 250 + 1 + 9 = 260 does
  // not.
  bool valid = !targetFile.empty() && targetFile.find_first_of("\\/:") == std::string::npos &&
               targetFile != "." && targetFile != ".." && targetDir.size() + targetFile.size() + 1 < MAX_PATH;
  if (flags & 8) {
    // "C:\APP" and paths starting with two backslashes pass. "C:APP" does not, since it depends on
    // the drive's current directory.
    const bool absolute = (IsDriveText(subdir) && subdir.size() >= 3 && subdir[2] == '\\') ||
                          subdir.compare(0, 2, "\\\\") == 0;
    valid = valid && absolute && !HasDotStep(subdir);
  } else {
    // The leading backslash keeps the target below the base: "C:\APP" joined with "2" would name
    // the neighbour "C:\APP2". Dot steps are refused for the same reason.
    valid = valid && (subdir.empty() || subdir[0] == '\\') && subdir.find("\\\\") == std::string::npos &&
            subdir.find(':') == std::string::npos && !HasDotStep(subdir) &&
            (subdir.empty() || subdir.back() != '\\');
  }
  if (!valid)
    AppMessageBox(Setup().hwndParent, Format("Invalid target path: %s", targetDir + "\\" + targetFile).c_str(),
                  "Installation", MB_ICONSTOP);
  return valid;
}

bool EnsureDirectory(const std::string& dir, bool ask) {
  // The missing directories, deepest first, up to one that exists; nothing
  // is made before the question is answered.
  std::vector<std::string> missing;
  // Walks up one step at a time. For C:\A\B\C where only C:\A exists, missing becomes C:\A\B\C,
  // then C:\A\B.
  std::string at = dir;
  for (;;) {
    const int probe = ProbeDirectory(at);
    if (probe < 0) return false;
    if (probe > 0) break;
    missing.push_back(at);
    const size_t slash = at.rfind('\\');
    // No parent is left to try, as with a relative name without a backslash or a missing directory
    // directly below a leading one.
    if (slash == std::string::npos || slash == 0) return false;
    at = at.substr(0, slash);
  }
  if (missing.empty()) return true;
  if (ask && AppMessageBox(Setup().hwndParent,
                           Format("Directory:\n%s\ndoesn't exist!\nShell it be created?", dir).c_str(),
                           "Installation", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // Goes from the highest parent down, because CreateDirectoryA makes one level only. If one
  // fails, those already made stay on disk and in the log.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!CreateDirectoryA(it->c_str(), nullptr)) return false;
    LogInstalled("InstalledDirs", *it, "1");
  }
  return true;
}

bool InstallOneFile(InstallRecord& record) {
  SetupState& s = Setup();
  if (!EnsureDirectory(record.targetDir, true)) {
    AppMessageBox(s.hwndComment, Format("Cannot create dir: %s", record.targetDir).c_str(), "Installation",
                  MB_ICONSTOP);
    return false;
  }
  ShowProgress(s.hwndComment, record.comment);
  ShowProgress(s.hwndFrom, record.sourceDir + "\\" + record.sourceFile);
  ShowProgress(s.hwndTo, record.targetDir + "\\" + record.targetFile);
  // Repeats only after SourceDialog returns true; each other outcome returns.
  for (;;) {
    // The installer may change tmpLen as well as the buffer, so both are set afresh for each
    // attempt.
    UINT tmpLen = sizeof record.tmpFile;
    record.tmpFile[0] = '\0';
    DWORD result = g_verInstallFile(record.installerFlags, record.sourceFile.c_str(), record.targetFile.c_str(),
                           record.sourceDir.c_str(), record.targetDir.c_str(), record.currentDir.c_str(),
                           record.tmpFile, &tmpLen);
    if (result & VIF_TEMPFILE) DeleteTemporaryFile(record);
    // The temporary file is dealt with by now. Its bit would otherwise make the comparisons below
    // fail.
    result &= ~static_cast<DWORD>(VIF_TEMPFILE);
    // VIF_CANNOTDELETECUR alone means that only an older copy elsewhere could not be deleted, so
    // the installation counts as done.
    if (result == 0 || result == VIF_CANNOTDELETECUR) {
      LogInstalled("Installed", record.targetDir + "\\" + record.targetFile, std::to_string(record.flags));
      return true;
    }
    // Comes before the failure table, since a missing source can be cured by the user. The next
    // attempt reads the record again and so uses whatever the dialog changed in it.
    if (result & VIF_CANNOTREADSRC) {
      if (SourceDialog(record)) continue;
      return false;
    }
    for (const InstallerFailure& f : kFailures) {
      if (!(result & f.bit)) continue;
      char line[1200];
      std::snprintf(line, sizeof line, "VerInstError: %lu; %s\\%s -> %s\\%s\n", static_cast<unsigned long>(result),
                    record.sourceDir.c_str(), record.sourceFile.c_str(), record.targetDir.c_str(),
                    record.targetFile.c_str());
      SetupDiagnostic(line);
      const std::string text = f.arguments == 2   ? Format(f.message, record.targetDir, record.targetFile)
                               : f.arguments == 1 ? Format(f.message, record.targetFile)
                                                  : std::string(f.message);
      AppMessageBox(s.hwndParent, text.c_str(), "Install", MB_OK);
      return false;
    }
    // Only version differences: the file on the target stays as it is.
    return true;
  }
}

std::unique_ptr<InstallCommand> MakeFileCommand(const std::string& keyword) {
  if (lstrcmpiA(keyword.c_str(), "instfile") == 0 || lstrcmpiA(keyword.c_str(), "inst") == 0)
    return std::make_unique<InstFileCommand>();
  // Null tells MakeCommand to ask the next group of commands.
  return nullptr;
}
