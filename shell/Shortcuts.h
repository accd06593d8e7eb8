// Shortcut files (.LNK) read and written through the shell's link object,
// as the flat record ShortcutInfo that directory items, path resolution,
// file icons and the shortcut pages share.
#pragma once
#include <windows.h>
#include <cstdint>

struct IShellLinkA;
class GItem;

// One shortcut file. Texts are NUL-terminated in fixed arrays. A cleared
// record has every text empty (the target name excepted, which clearing
// leaves alone), icon index 0, show command SW_SHOW and hotkey 0xFFFF,
// which means "none": a save leaves the link's hotkey as it is.
struct ShortcutInfo {
  char linkFile[MAX_PATH];          // the .LNK file
  char targetName[MAX_PATH];        // the target's file name, from the link's find data
  char target[MAX_PATH];            // the target path; empty: no target
  char workingDirectory[MAX_PATH];
  char arguments[MAX_PATH];
  char description[MAX_PATH];
  char iconFile[MAX_PATH];          // empty: the target's own icon
  int32_t iconIndex;
  int32_t showCommand;
  uint16_t hotkey;                  // virtual key in the low byte, modifiers in the high byte

  void Clear();
  // Reads the link named by linkFile (owner: the window of any question
  // the system might ask, or null). 1 once the shell's link object could
  // be made; the fields are filled as far as the link could be read, and a
  // link that cannot be loaded or resolved, or whose target is gone, leaves
  // the target empty. No dialog is shown.
  int Load(HWND owner);
  // Writes a new link file from the record; true when it was saved. Needs a
  // link file and a target.
  bool CreateLinkFile() const;
  // Loads the existing link file, applies the record and saves it again;
  // 1 when it was saved, 0 when the link could not be loaded or saved.
  int UpdateLinkFile() const;
  // Copies the record into a link object: path, description, working
  // directory, arguments, icon, hotkey (unless 0xFFFF) and show command.
  static int ApplyToLink(IShellLinkA* link, const ShortcutInfo& info);
};

// Clears the record, sets its link file and loads it; 1 when a target was read.
int ReadShortcut(ShortcutInfo* info, const char* linkPath);
// The shortcut fileName in directory (or, with an empty directory, in the
// resolved command of directoryItem): an empty description becomes the
// file name without its last extension, an empty icon file the target
// (unless the target is a directory). 0 when it cannot be read or has no
// target.
int ReadDirectoryShortcut(ShortcutInfo* info, GItem* directoryItem, const char* fileName, const char* directory);
// Writes item as a shortcut into the resolved directory of directoryItem:
// target its command, its parameters, working directory, show command and
// icon. With a file name that file is written (a new one, or the existing
// one updated); without one the file is named after the item's label (the
// characters a file name cannot hold become '_') and never replaces an
// existing file: "Label.lnk", else "Label (2).lnk" and so on. 1 when saved.
int WriteItemShortcut(ShortcutInfo* info, GItem* directoryItem, GItem* item, const char* fileName);
// Turns a hotkey of 0 into 0xFFFF, then writes a new link file when there
// is none, else updates the existing one; 1 when saved.
int SaveShortcut(ShortcutInfo* info);

// Makes a shortcut to target in directory, described by the target's last
// path component and named after it ("NAME.lnk", else "NAME (2).lnk"...,
// never replacing a file); a negative COM result on failure.
int CreateShortcutFor(const char* target, const char* directory);
// Writes linkFile as a shortcut to target with the description only.
HRESULT CreateShortcutFile(const char* target, const char* linkFile, const char* description);
