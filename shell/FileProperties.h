// The file properties sheet of list windows: name, directory, time of the
// last write, size and the four changeable attributes of the selected
// directory entries; a single directory has its entries counted and their
// sizes added up while the sheet is open.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>
#include "app/window/Dialog.h"
#include "app/window/PropertyPage.h"

class GItem;
class CheckGroup;
class TextControl;
class PictureControl;
class FilePropertiesSheet;
class VersionKeyList;

// The attribute bits the sheet shows and changes.
constexpr DWORD kSheetAttributeBits =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// How the sheet sets a file's attributes (SetFileAttributesA; tests put a
// recorder here).
using FileAttributeSetter = BOOL(WINAPI*)(LPCSTR path, DWORD attributes);
extern FileAttributeSetter SetSheetFileAttributes;

// The attributes a file gets from the sheet: its own bits outside the four,
// its own bits under undecided (mask), the checked bits (value) otherwise.
DWORD SheetAttributes(DWORD current, DWORD value, DWORD undecided);

// The General page (template 11): its controls are copied into the sheet.
class FileGeneralPage : public ZPropertyPage {
public:
  FileGeneralPage();
  ~FileGeneralPage() override;
  // Makes the control objects once (owned by the sheet dialog).
  void MakeControls(ZDialog* sheetDialog);
  void OnRemoved() override;
  int OnDataChanged() override;
  // Applies the attributes to the entries; failures are told in one box.
  int Validate() override;

  // ---- fields, in order ----
  GItem* Item = nullptr;
  CheckGroup* Attributes = nullptr;
  TextControl* Directory = nullptr;
  TextControl* DirectoryLabel = nullptr;
  TextControl* Date = nullptr;
  TextControl* DateLabel = nullptr;
  TextControl* Size = nullptr;
  TextControl* SizeLabel = nullptr;
  TextControl* NameLabel = nullptr;
  TextControl* Name = nullptr;
  PictureControl* Icon = nullptr;
  int IsDirectory = 0;
};

// One version string a file holds.
struct VersionEntry {
  std::string name;
  std::string value;
};

// The version data of one file: its block and the strings found in it, the
// last found first.
struct FileVersionInfo {
  std::string path;
  int hasInfo = 0;
  std::vector<char> block;
  DWORD handle = 0;
  std::vector<VersionEntry> entries;
};

// The query prefix of the version strings under a translation value: the
// first translation's language and code page as eight hexadecimal digits
// ("\StringFileInfo\040904E4\"); a single backslash when there is no
// whole translation entry.
std::string VersionStringPrefix(const void* translation, UINT length);
// Reads the version block of the file and the version strings it holds; 1
// when a block was read, 0 when the file has none.
int ReadFileVersionInfo(FileVersionInfo& record, const char* path);
// The value of the version string named exactly so; null when there is
// none.
const char* FindVersionValue(const FileVersionInfo& record, const char* name);

// The Version page (template 12): the names of the version strings of a
// single file, and the value of the selected one.
class FileVersionPage : public ZPropertyPage {
public:
  FileVersionPage();
  ~FileVersionPage() override;
  void MakeControls(ZDialog* sheetDialog);
  void OnRemoved() override;
  int OnDataChanged() override;

  // ---- fields, in order ----
  GItem* Item = nullptr;
  FileVersionInfo Info;
  TextControl* Version = nullptr;
  TextControl* Description = nullptr;
  TextControl* Copyright = nullptr;
  VersionKeyList* Names = nullptr;
  TextControl* Value = nullptr;
};

class FilePropertiesSheet : public ZModalDialog {
public:
  enum : UINT_PTR { kScanTimer = 3 };
  enum : UINT { kScanDelay = 300 };
  // Runs the sheet modally before it returns (LastModalResult holds its
  // result, -1 when it could not show). item: the head of the entries'
  // chain, counted.
  FilePropertiesSheet(HWND parent, GItem* item);
  ~FilePropertiesSheet() override;
  void Init() override;
  void OnInitDialog(int zero) override;
  void AfterInit() override;
  int CanClose(int* id) override;
  void OnTimer(HWND window, UINT_PTR id) override;

  // Counts the entries below the item's directory and adds up their sizes,
  // showing the progress; ends early when the sheet is closing.
  void RunSizeScan();

  // ---- fields, in order ----
  FileGeneralPage General;
  FileVersionPage Version;
  GItem* Item = nullptr;
  int HasVersion = 0;
  int Closing = 0;
  int Scanning = 0;
  // The button that asked to close during the scan: pressed again after it.
  int PendingClose = IDCANCEL;
  uint64_t ScanCount = 0;
  uint64_t ScanSize = 0;
  HMODULE DialogLibrary = nullptr;

private:
  bool ScanDirectory(const char* directory);
  int ShowScanProgress();
};

// The sheet over parent on the chain of entries headed by item.
void RunFilePropertiesSheet(HWND parent, GItem* item);
