// Browse buttons: two buttons of a dialog that open the system's file-open
// dialog and hand the choice to a text control of the same dialog.
// BrowseButton picks a directory (a file-open dialog with a template of its
// own, template 1537, and a hook that takes the directory it shows);
// FilePicker picks a file of a given type.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"
#include "app/window/DialogControls.h"

// Template of the directory dialog, in the configuration dialog library.
constexpr int kDirOpenTemplate = 1537;
// The static of that template that shows the current directory.
constexpr int kDirOpenPathControl = 1088;

class BrowseButton : public ButtonControl {
public:
  BrowseButton(ZDialog* dialog, int controlId, char* targetBuffer, TextControl* targetControl);
  ~BrowseButton() override;
  void OnClick() override { Browse(); }
  // 1 when a directory was chosen.
  int Browse();

  TextControl* targetControl = nullptr;
  char* targetBuffer = nullptr;   // at least 260 characters, or null
  Char initialDirectory;
  uint32_t dialogFlags = 0;
  HMODULE templateModule = nullptr;  // owned; null = the dialog's template module
};

class FilePicker : public ButtonControl {
public:
  // File type flags.
  enum : uint32_t { Programs = 1, MenuFiles = 2, TextFiles = 4, IconFiles = 8, GroupFiles = 0x10, Multiple = 0x40 };
  typedef void (*Callback)(const char* result, FilePicker* picker, TextControl* target);

  FilePicker(ZDialog* dialog, int controlId, TextControl* targetControl = nullptr, uint32_t fileTypes = 0);
  void OnClick() override { Browse(); }
  // 1 when a file was chosen.
  int Browse();
  // The filter and initial-name texts of the file type flags.
  static void ChooseTexts(uint32_t fileTypes, UINT* filterId, UINT* nameId);

  Char result;
  uint32_t fileTypes = 0;
  TextControl* targetControl = nullptr;
  Callback callback = nullptr;
  Char initialDirectory;
  uint32_t dialogFlags = 0;
};

UINT_PTR CALLBACK BrowseDirectoryHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
