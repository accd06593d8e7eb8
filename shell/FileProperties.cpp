// The file properties sheet and its General page.
#include "shell/FileProperties.h"
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include "app/Application.h"
#include "app/Intl.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/window/DialogControls.h"
#include "base/FileBasics.h"
#include "base/ModuleText.h"
#include "items/FileOperationSession.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "menuview/ItemListModel.h"
#include "resources/FileManagerResources.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"
#include "shell/FileActions.h"
#include "shell/FileManager.h"

// Shows a modal sheet on a chain of directory entries, writes changed attributes back and, for a
// single directory, totals its contents. The sheet's constructor runs the dialog: Init adds the
// pages and hands each a counted reference to the chain, OnInitDialog makes the control objects,
// and AfterInit fills them from the disk. The size scan starts from a timer and runs inside the
// dialog's own message handling, so Closing, Scanning and PendingClose coordinate it with the
// buttons. OK reaches the disk through the pages' Validate; other buttons close without writing.
FileAttributeSetter SetSheetFileAttributes = SetFileAttributesA;

// Only bits that are both on the sheet and not undecided come from value. With current 0x21
// (read-only, archive), value 0x02 (hidden) and undecided 0x20, decided is 0x07: archive stays,
// read-only goes, hidden is set, giving 0x22.
DWORD SheetAttributes(DWORD current, DWORD value, DWORD undecided) {
  const DWORD decided = kSheetAttributeBits & ~undecided;
  return (current & ~decided) | (value & decided);
}

namespace {

// The entry as a directory item whose file information is known, or null.
DirItem* FilledEntry(GItem* item) {
  // The cast also gives null for a null item or one of another class, so callers need just the one
  // test.
  DirItem* entry = dynamic_cast<DirItem*>(item);
  return entry && entry->IsDirEntry && entry->HasFileInfo ? entry : nullptr;
}

std::string FilePathOf(GItem* item);

// Takes each entry's attributes, times and size from the disk as they are
// now: a listing may be old, and the sheet must neither show nor write back
// what is no longer so. An entry that cannot be read keeps what it had.
void ReadEntriesFromDisk(GItem* head) {
  for (GItem* item = head; item; item = item->Next) {
    DirItem* entry = dynamic_cast<DirItem*>(item);
    if (!entry || !entry->IsDirEntry) continue;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(FilePathOf(item).c_str(), GetFileExInfoStandard, &data)) continue;
    entry->FileInfo.SetFileData(data);
    // From here on FilledEntry accepts the entry, even if its listing came without file
    // information.
    entry->HasFileInfo = 1;
  }
}

// A null item gives an empty string, as does an item that writes nothing into the buffer; callers
// test for empty rather than for failure.
std::string FilePathOf(GItem* item) {
  char path[2 * MAX_PATH] = "";
  if (item) item->GetFilePath(path);
  return path;
}

std::string Thousands(int64_t number) {
  char text[kThousandsTextSize] = "";
  FormatThousands(number, text);
  return text;
}

// The last write time as one DOS value: the date in the high word.
DWORD DosStamp(const Z_FILE_INFORMATION& info) {
  // With the date in the high word, stamps compare as plain numbers in order of time. 5 March
  // 2024, 14:30:10 is date 0x5865 and time 0x73C5, so 0x586573C5. A time that DOS format can't
  // hold gives 0.
  WORD date = 0, time = 0;
  if (!FileTimeToDosDateTime(&info.lastWriteTime, &date, &time)) return 0;
  return (static_cast<DWORD>(date) << 16) | time;
}

// "time<gap>date" of a DOS value.
std::string TimeAndDate(DWORD stamp, const char* gap) {
  char time[kTimeTextSize] = "", date[kDateTextSize] = "";
  FormatDosTime(static_cast<WORD>(stamp & 0xFFFF), time);
  FormatDosDate(stamp, date);
  return std::string(time) + gap + date;
}

// A null library or an unknown id gives an empty text, so the pieces can be joined without checks;
// texts are cut at 255 characters.
std::string ManagerText(HMODULE library, UINT id) {
  char text[256] = "";
  if (library) LoadStringA(library, id, text, sizeof text);
  return text;
}

void SetTextOf(TextControl* control, const std::string& text) {
  // Controls are made with a non-throwing new and dropped again by OnRemoved, so a null control is
  // an expected case here.
  if (control) control->SetText(text.c_str());
}

}  // namespace

// ---------------------------------------------------------------- the General page

FileGeneralPage::FileGeneralPage() { pageTemplateId = IDD_FILE_GENERAL_PAGE; }

// Gives back the reference that the sheet's Init took for this page, separate from the sheet's
// own.
FileGeneralPage::~FileGeneralPage() {
  if (Item) Item->Release();
  Item = nullptr;
}

void FileGeneralPage::MakeControls(ZDialog* sheetDialog) {
  // Attributes doubles as the mark that the controls exist; OnRemoved clears it, after which they
  // can be made anew.
  if (Attributes || !sheetDialog) return;
  Attributes = new (std::nothrow) CheckGroup(sheetDialog);
  if (Attributes) {
    // Each button carries its own file attribute bit, so the group's value is directly a mask of
    // FILE_ATTRIBUTE_ bits and needs no translation when shown or applied.
    Attributes->AddButton(IDC_FILE_READ_ONLY, FILE_ATTRIBUTE_READONLY);
    Attributes->AddButton(IDC_FILE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE);
    Attributes->AddButton(IDC_FILE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    Attributes->AddButton(IDC_FILE_SYSTEM, FILE_ATTRIBUTE_SYSTEM);
  }
  DirectoryLabel = new (std::nothrow) TextControl(sheetDialog, IDC_FILE_DIRECTORY_LABEL);
  Directory = new (std::nothrow) TextControl(sheetDialog, IDC_FILE_DIRECTORY);
  DateLabel = new (std::nothrow) TextControl(sheetDialog, IDC_FILE_DATE_LABEL);
  Date = new (std::nothrow) TextControl(sheetDialog, IDC_FILE_DATE);
  SizeLabel = new (std::nothrow) TextControl(sheetDialog, IDC_FILE_SIZE_LABEL);
  Size = new (std::nothrow) TextControl(sheetDialog, IDC_FILE_SIZE);
  NameLabel = new (std::nothrow) TextControl(sheetDialog, IDC_FILE_NAME_LABEL);
  Name = new (std::nothrow) TextControl(sheetDialog, IDC_FILE_NAME);
  Icon = new (std::nothrow) PictureControl(sheetDialog, IDC_FILE_ICON);
}

void FileGeneralPage::OnRemoved() {
  // The sheet dialog owns and deletes the control objects.
  Attributes = nullptr;
  Directory = DirectoryLabel = Date = DateLabel = Size = SizeLabel = NameLabel = Name = nullptr;
  Icon = nullptr;
}

int FileGeneralPage::OnDataChanged() {
  if (!Item || !sheet) return 0;
  // Must come before anything is shown: the attributes, date and size below are taken from the
  // entries, not from the disk.
  ReadEntriesFromDisk(Item);
  if (Icon) Icon->SetBackground(GetSysColor(COLOR_BTNFACE));
  // A lone entry gets its own icon, name and perhaps a scan; a chain of several gets totals
  // further down.
  if (!Item->Next) {
    const std::string path = FilePathOf(Item);
    char location[2 * MAX_PATH] = "";
    int index = 0;
    if (Icon) {
      // The item's own icon location comes first; without one, the file itself serves as the
      // source.
      if (Item->GetIconLocation(location, &index, 0) && location[0]) Icon->SetIconFromFile(location, index);
      else Icon->SetIconFromFile(path.c_str(), 0);
    }
    DirItem* entry = FilledEntry(Item);
    // For a drive root the size field shows the free bytes, followed by the total. IsDirectory
    // stays 0, so no scan of the whole drive is started.
    if (IsDriveRootPath(path.c_str())) {
      SetTextOf(SizeLabel, LoadLanguageText(IDL_PROPERTIES_DRIVE_SIZE));
      std::string size = Thousands(GetDriveFreeBytes(path.c_str()));
      const int64_t total = GetDiskTotalBytes(path.c_str());
      // -1 stands for an unknown total, in which case the free bytes stand alone.
      if (total != -1) {
        size += LoadLanguageText(IDL_PROPERTIES_DRIVE_TOTAL);
        size += Thousands(total);
      }
      SetTextOf(Size, size);
    } else {
      if (entry) SetTextOf(Size, Thousands(static_cast<int64_t>(entry->FileInfo.Size())));
      IsDirectory = DirectoryExists(path.c_str()) ? 1 : 0;
    }
    // Splits at the last backslash: "C:\Docs\a.txt" gives the directory "C:\Docs" and the name
    // "a.txt". For "C:\" nothing follows the backslash, so the name field is left alone and the
    // directory is "C:".
    const size_t cut = path.rfind('\\');
    if (cut == std::string::npos) {
      if (!path.empty()) SetTextOf(Name, path);
      SetTextOf(Directory, LoadLanguageText(IDL_PROPERTIES_NO_DIRECTORY));
    } else {
      if (cut + 1 < path.size()) SetTextOf(Name, path.substr(cut + 1));
      SetTextOf(Directory, path.substr(0, cut));
    }
    if (entry) {
      if (Attributes) Attributes->SetValue(static_cast<int>(entry->FileInfo.attributes & kSheetAttributeBits));
      SetTextOf(Date, TimeAndDate(DosStamp(entry->FileInfo), "   "));
    }
    if (IsDirectory) {
      SetTextOf(SizeLabel, LoadLanguageText(IDL_PROPERTIES_COUNTED));
      // The scan is put off by 300 milliseconds rather than run here, so that filling the page
      // finishes first; OnTimer then calls RunSizeScan.
      if (sheet->hwnd) SetTimer(sheet->hwnd, FilePropertiesSheet::kScanTimer, FilePropertiesSheet::kScanDelay, nullptr);
    }
    return 1;
  }
  // Several entries.
  int count = 0;
  DWORD mixValue = 0, mixMask = 0;
  uint64_t total = 0;
  DWORD earliest = 0, latest = 0;
  bool sharing = true, haveDirectory = false;
  std::string common;
  for (GItem* item = Item; item; item = item->Next) {
    ++count;
    DirItem* entry = FilledEntry(item);
    // Entries without file information are in the count but add nothing to the size, the dates or
    // the common directory.
    if (!entry) continue;
    const DWORD a = entry->FileInfo.attributes;
    mixMask |= a ^ mixValue;
    mixValue &= a;
    total += entry->FileInfo.Size();
    const DWORD stamp = DosStamp(entry->FileInfo);
    if (stamp > latest) latest = stamp;
    if (!earliest || stamp < earliest) earliest = stamp;
    if (sharing) {
      const std::string path = FilePathOf(item);
      const size_t cut = path.rfind('\\');
      const std::string directory = cut == std::string::npos ? std::string() : path.substr(0, cut);
      // A flag of its own marks the first directory, since an empty common can also be the real
      // directory of a path without a backslash.
      if (!haveDirectory) {
        common = directory;
        haveDirectory = true;
      } else if (lstrcmpiA(common.c_str(), directory.c_str()) != 0) {
        // One differing directory settles it, so later entries skip the path work. The comparison
        // ignores case.
        sharing = false;
      }
    }
  }
  HMODULE library = sheet->templateModule;
  SetTextOf(Name, std::to_string(count) + LoadLanguageText(IDL_PROPERTIES_ENTRIES));
  // haveDirectory is still false when no entry had file information; that counts as no common
  // directory.
  SetTextOf(Directory, sharing && haveDirectory ? ManagerText(library, IDF_COMMON_DIRECTORY) + common
                                                : ManagerText(library, IDF_NO_COMMON_DIRECTORY));
  SetTextOf(Date, ManagerText(library, IDF_EARLIEST_DATE) + TimeAndDate(earliest, "  ") +
                      ManagerText(library, IDF_LATEST_DATE) + TimeAndDate(latest, "  "));
  SetTextOf(Size, ManagerText(library, IDF_TOTAL_SIZE) + Thousands(static_cast<int64_t>(total)));
  if (Attributes) {
    // The third state lets a box stay undecided; Validate then leaves that bit of each file as it
    // is.
    Attributes->threeState = 1;
    Attributes->SetValueMixed(static_cast<int>(mixValue & kSheetAttributeBits),
                              static_cast<int>(mixMask & kSheetAttributeBits));
  }
  if (Icon) {
    char internal[32];
    Icon->SetIconFromFile(LoadProgramTextOr(IDS_INTERNAL_ICON, "INTERNAL_ICON", internal, sizeof internal), 24);
  }
  return 1;
}

// The result is 1 even when files could not be changed, so a failure is reported but does not keep
// the sheet open.
int FileGeneralPage::Validate() {
  if (!Attributes || !Item) return 1;
  int undecided = 0;
  const DWORD value = static_cast<DWORD>(Attributes->GetValueMixed(&undecided));
  // Has to live outside the loop, so that the errors of all the files end up in one box.
  FileErrorGathering failures(IDL_FILE_ACTION_FAILED);
  for (GItem* item = Item; item; item = item->Next) {
    DirItem* entry = FilledEntry(item);
    if (!entry) continue;
    const std::string path = FilePathOf(item);
    // The file's own other bits as they are now, not as the listing saw them.
    DWORD current = GetFileAttributesA(path.c_str());
    if (current == INVALID_FILE_ATTRIBUTES) current = entry->FileInfo.attributes;
    const DWORD wanted = SheetAttributes(current, value, static_cast<DWORD>(undecided));
    // Files whose four bits already match are not written to; pressing OK without a change touches
    // nothing.
    if ((wanted & kSheetAttributeBits) == (current & kSheetAttributeBits)) continue;
    // Bits that SetFileAttributesA does not take (directory, reparse point,
    // compression...) are left to the file system.
    DWORD settable = wanted & (kSheetAttributeBits | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                               FILE_ATTRIBUTE_TEMPORARY);
    // Zero is not a way to say "no attributes"; Windows has FILE_ATTRIBUTE_NORMAL for that.
    // Clearing archive on a file that had nothing else gets here.
    if (!settable) settable = FILE_ATTRIBUTE_NORMAL;
    if (SetSheetFileAttributes(path.c_str(), settable)) {
      // The entry in the list follows only after a successful write, and only in the four bits, so
      // it keeps its directory and other flags.
      entry->FileInfo.attributes =
          (entry->FileInfo.attributes & ~kSheetAttributeBits) | (wanted & kSheetAttributeBits);
    } else {
      const std::string text = path + "\r" + GetFileErrorText(static_cast<int>(GetLastError()));
      ShowFileError(text.c_str());
    }
  }
  return 1;
}

// ---------------------------------------------------------------- the Version page

std::string VersionStringPrefix(const void* translation, UINT length) {
  // A value shorter than one entry counts as no table.
  if (!translation || length < 2 * sizeof(WORD)) return "\\";
  const WORD* words = static_cast<const WORD*>(translation);
  char format[64] = "", prefix[96] = "";
  LoadProgramTextOr(IDS_VERSION_STRING_PREFIX, "\\StringFileInfo\\%8lX\\", format, sizeof format);
  // The block stores the language word before the code page word. 0x0409 and 0x04E4 make
  // 0x040904E4, which "%8lX" prints as " 40904E4" with a leading space; the loop below turns it
  // into "040904E4", the form the block's keys have.
  wsprintfA(prefix, format, (static_cast<unsigned long>(words[0]) << 16) | words[1]);
  for (char* c = prefix; *c; ++c)
    if (*c == ' ') *c = '0';
  return prefix;
}

int ReadFileVersionInfo(FileVersionInfo& record, const char* path) {
  record.path = path ? path : "";
  record.entries.clear();
  record.block.clear();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(record.path.c_str(), &handle);
  record.handle = handle;
  // Size 0 means the file has no version data, the same test that the sheet uses to decide on the
  // Version page.
  if (!size) return 0;
  record.hasInfo = 1;
  record.block.assign(size, 0);
  if (!GetFileVersionInfoA(record.path.c_str(), handle, size, record.block.data())) return 1;
  char query[128] = "";
  LoadProgramTextOr(IDS_VERSION_TRANSLATION, "\\VarFileInfo\\Translation", query, sizeof query);
  void* translation = nullptr;
  UINT length = 0;
  // Without a translation table the prefix falls back to a single backslash, and the lookups below
  // go on with that.
  if (!VerQueryValueA(record.block.data(), query, &translation, &length)) translation = nullptr, length = 0;
  const std::string prefix = VersionStringPrefix(translation, length);
  // Walks a contiguous range of string ids, each naming one version string; a name added to the
  // resources is looked up only if its id lies inside the range.
  for (UINT id = IDS_VERSION_FILE_VERSION; id <= IDS_VERSION_LAST_NAME; ++id) {
    char name[64] = "";
    LoadProgramText(id, name, sizeof name);
    if (!name[0]) continue;
    void* value = nullptr;
    UINT chars = 0;
    // Files seldom hold every string; a missing one gets no entry and so never shows in the list.
    if (!VerQueryValueA(record.block.data(), (prefix + name).c_str(), &value, &chars)) continue;
    VersionEntry entry;
    entry.name = name;
    // The value ends at its terminator, never beyond what the block gave.
    if (value && chars) entry.value.assign(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), chars));
    record.entries.insert(record.entries.begin(), entry);
  }
  return 1;
}

const char* FindVersionValue(const FileVersionInfo& record, const char* name) {
  if (!name) return nullptr;
  // The match is exact, case included. The pointer belongs to the record and goes stale once its
  // entries are changed or read again.
  for (const VersionEntry& entry : record.entries)
    if (entry.name == name) return entry.value.c_str();
  return nullptr;
}

// The list of version string names: a selection shows its value.
class VersionKeyList : public ListBoxControl {
public:
  // Keeps bare pointers to the page's Info and Value control, which must both stay alive as long
  // as selections can arrive.
  VersionKeyList(ZDialog* dialog, const FileVersionInfo* info, TextControl* value)
      : ListBoxControl(dialog, IDC_VERSION_NAMES), info_(info), value_(value) {}
  int OnSelChange() override {
    if (!controlWindow || !value_) return 0;
    const LRESULT index = SendMessageA(controlWindow, LB_GETCURSEL, 0, 0);
    std::string name;
    if (index != LB_ERR) {
      const LRESULT length = SendMessageA(controlWindow, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
      if (length != LB_ERR) {
        // LB_GETTEXTLEN leaves out the terminator, hence the extra character. The reported length
        // can exceed the real one, so the string is then cut at its terminator.
        name.assign(static_cast<size_t>(length) + 1, '\0');
        SendMessageA(controlWindow, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&name[0]));
        name.resize(std::strlen(name.c_str()));
      }
    }
    const char* found = index == LB_ERR ? nullptr : FindVersionValue(*info_, name.c_str());
    // With no selection, or a name without a value, the field is cleared so that no earlier value
    // stays beside it.
    value_->SetText(found ? found : "");
    return 1;
  }

private:
  const FileVersionInfo* info_;
  TextControl* value_;
};

FileVersionPage::FileVersionPage() { pageTemplateId = IDD_FILE_VERSION_PAGE; }

FileVersionPage::~FileVersionPage() {
  if (Item) Item->Release();
  Item = nullptr;
}

void FileVersionPage::MakeControls(ZDialog* sheetDialog) {
  if (Names || !sheetDialog) return;
  Version = new (std::nothrow) TextControl(sheetDialog, IDC_VERSION_VERSION);
  Description = new (std::nothrow) TextControl(sheetDialog, IDC_VERSION_DESCRIPTION);
  Copyright = new (std::nothrow) TextControl(sheetDialog, IDC_VERSION_COPYRIGHT);
  Value = new (std::nothrow) TextControl(sheetDialog, IDC_VERSION_VALUE);
  // Made last because the list takes the Value control as it is now; before that line the pointer
  // would still be null.
  Names = new (std::nothrow) VersionKeyList(sheetDialog, &Info, Value);
}

void FileVersionPage::OnRemoved() {
  // The sheet dialog owns and deletes the control objects.
  Version = Description = Copyright = Value = nullptr;
  Names = nullptr;
}

int FileVersionPage::OnDataChanged() {
  // Version strings belong to one file, so a chain of several leaves the page empty.
  if (!Item || Item->Next) return 1;
  if (!ReadFileVersionInfo(Info, FilePathOf(Item).c_str()) || !Info.hasInfo) return 1;
  if (!Names || !Names->controlWindow) return 1;
  for (const VersionEntry& entry : Info.entries)
    SendMessageA(Names->controlWindow, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
  return 1;
}

// ---------------------------------------------------------------- the sheet

FilePropertiesSheet::FilePropertiesSheet(HWND parent, GItem* item)
    : ZModalDialog(App.hInstance, LoadFileManagerDialogs(), IDD_FILE_PROPERTIES, parent), Item(item) {
  // Remembers the module that LoadFileManagerDialogs gave, so that the destructor can free it.
  DialogLibrary = templateModule;
  // The sheet's own reference; the caller keeps and releases its own.
  if (Item) Item->AddRef();
  if (Item) {
    DWORD handle = 0;
    // Looks at the head of the chain only, and has to be set before DoModal, since Init decides by
    // it whether to add the Version page.
    HasVersion = GetFileVersionInfoSizeA(FilePathOf(Item).c_str(), &handle) != 0 ? 1 : 0;
  }
  helpContext = 20;
  tooltipTableId = 1;
  LastModalResult = -1;
  // Without the dialog library there is no template to show.
  if (DialogLibrary && Item) DoModal();
  else if (PendingDialog == this) PendingDialog = nullptr;
}

FilePropertiesSheet::~FilePropertiesSheet() {
  // The pages forget their control pointers before DeleteControls deletes the objects, and the
  // dialog library goes last.
  General.OnRemoved();
  Version.OnRemoved();
  DeleteControls();
  if (Item) Item->Release();
  Item = nullptr;
  if (DialogLibrary) FreeLibrary(DialogLibrary);
  DialogLibrary = nullptr;
}

void FilePropertiesSheet::Init() {
  ZModalDialog::Init();
  General.AddToSheet(this);
  // The test on the page's Item keeps a second Init from taking a reference that nothing would
  // release.
  if (Item && !General.Item) {
    Item->AddRef();
    General.Item = Item;
  }
  if (HasVersion) {
    Version.AddToSheet(this);
    if (Item && !Version.Item) {
      Item->AddRef();
      Version.Item = Item;
    }
  }
}

void FilePropertiesSheet::OnInitDialog(int zero) {
  ZModalDialog::OnInitDialog(zero);
  General.MakeControls(this);
  if (HasVersion) Version.MakeControls(this);
}

void FilePropertiesSheet::AfterInit() {
  ZModalDialog::AfterInit();
  // Runs after OnInitDialog has made the control objects; filled any earlier, the texts would go
  // to null controls and be lost.
  General.OnDataChanged();
  if (HasVersion) Version.OnDataChanged();
}

int FilePropertiesSheet::CanClose(int* id) {
  // Set before the test below: during a scan this call arrives from inside the scan's own message
  // handling, and the flag is how the scan learns that it should stop.
  Closing = 1;
  if (Scanning) {
    // The scan sees the flag, ends and presses this button once more.
    PendingClose = *id;
    // No control answers to 0: the refused button does nothing more.
    *id = 0;
    return 0;
  }
  // Only OK applies the attributes. A press repeated after a scan comes through here with Scanning
  // at 0 and is handled as usual.
  if (*id == IDOK) return General.Validate() && (!HasVersion || Version.Validate());
  return 1;
}

void FilePropertiesSheet::OnTimer(HWND window, UINT_PTR id) {
  if (id == kScanTimer) {
    RunSizeScan();
    return;
  }
  ZModalDialog::OnTimer(window, id);
}

void FilePropertiesSheet::RunSizeScan() {
  // Windows timers repeat, so this one is stopped at once to give a single scan.
  if (hwnd) KillTimer(hwnd, kScanTimer);
  // The scan handles messages as it goes, so a second call could arrive inside the first and reset
  // its totals.
  if (Scanning) return;
  std::string path = FilePathOf(Item);
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  if (path.empty()) return;
  ScanCount = 0;
  ScanSize = 0;
  Scanning = 1;
  ScanDirectory(path.c_str());
  Scanning = 0;
  if (Closing) {
    // Posted, not called, so the scan has returned before the sheet closes. It repeats the refused
    // button's click with its original id, and CanClose now lets it through.
    if (hwnd)
      PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(PendingClose, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(hwnd, PendingClose)));
    return;
  }
  ShowScanProgress();
}

// False means stop the whole scan and is passed up through every level. A directory that can't be
// opened or is too long returns true, so its siblings are still counted.
bool FilePropertiesSheet::ScanDirectory(const char* directory) {
  const std::string base = directory;
  const std::string pattern = base + "\\*.*";
  // A path that would not fit is skipped, never cut.
  if (pattern.size() >= MAX_PATH) return true;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool goOn = true;
  do {
    if (Closing) {
      goOn = false;
      break;
    }
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // The size comes in two halves: a high part of 1 and a low part of 0 is 4,294,967,296 bytes.
      ScanSize += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      ++ScanCount;
      continue;
    }
    if (!std::strcmp(data.cFileName, ".") || !std::strcmp(data.cFileName, "..")) continue;
    // A subdirectory counts as an entry but adds no size of its own; only the files in it do.
    ++ScanCount;
    // A junction or link is counted, not entered: it may lead anywhere,
    // back up the tree too.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    const std::string below = base + "\\" + data.cFileName;
    // Progress is shown after each subdirectory, not after each file. That call also handles
    // messages, which is where a press on a button gets noticed.
    if (!ScanDirectory(below.c_str()) || Closing || !ShowScanProgress()) {
      goOn = false;
      break;
    }
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return goOn;
}

int FilePropertiesSheet::ShowScanProgress() {
  if (Closing) return 0;
  SetTextOf(General.Size, Thousands(static_cast<int64_t>(ScanCount)) + "  /  " +
                              Thousands(static_cast<int64_t>(ScanSize)));
  // Keeps the sheet responsive during the scan. A button pressed here runs CanClose and may set
  // Closing, so the flag is tested again below.
  HandleWaitingMessages(&App);
  return Closing ? 0 : 1;
}

// ---------------------------------------------------------------- the commands

void RunFilePropertiesSheet(HWND parent, GItem* item) {
  // The constructor returns only after the dialog has closed, so the sheet can be deleted right
  // away.
  FilePropertiesSheet* sheet = new (std::nothrow) FilePropertiesSheet(parent, item);
  delete sheet;
}

void ShowFileProperties(ItemListModel* model) {
  GItem* items = SelectedItemsForAction(model);
  if (!items) return;
  HWND view = model->ViewHwnd();
  RunFilePropertiesSheet(view ? GetParent(view) : nullptr, items);
  // Gives back the reference that came with the chain; the sheet and its pages have released
  // theirs by now.
  ReleaseChainReference(items);
}
