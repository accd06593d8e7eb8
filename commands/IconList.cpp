// ListFileIcons: the MNU_LISTICONS filler, one entry per icon of the
// submenu's own icon file (or of the program's own icon set), in order, so
// that a chooser can read an icon's index from an entry's position.
#include <windows.h>
#include <cstring>
#include <new>
#include <string>
#include "app/Texts.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "items/INIItem.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/FileIcons.h"

namespace {
// The icon of every entry that stands for no icon of a file.
constexpr int kNoIconIndex = 34;

GItem* AppendIconEntry(GItem* submenu, GItem* last, const std::string& label, const std::string& file, int index) {
  char command[64];
  auto* entry = new (std::nothrow) InternalMNUExecItem(LoadProgramText(IDS_MNU_SELECTICONITEM, command, sizeof command));
  if (!entry) return last;
  entry->ItemIcons = new (std::nothrow)::ItemIcons;
  if (!entry->ItemIcons) {
    entry->Release();
    return last;
  }
  entry->ItemIcons->IconUpFile = file.c_str();
  entry->ItemIcons->IconUpIndex = index;
  entry->Label = label.c_str();
  return AppendMenuItem(submenu, last, entry);
}
}  // namespace

void ListFileIcons(GItem* submenu) {
  if (!submenu) return;
  char internalName[64];
  const std::string internal = LoadProgramText(IDS_INTERNAL_ICON, internalName, sizeof internalName);
  char text[1024];
  GItem* last = AppendIconEntry(submenu, submenu, LoadLanguageText(IDL_NO_OWN_ICON, text, sizeof text), internal,
                                kNoIconIndex);

  const std::string ownFile =
      submenu->ItemIcons && !submenu->ItemIcons->IconUpFile.IsEmpty() ? submenu->ItemIcons->IconUpFile.c_str() : "";
  std::string source = ownFile.empty() ? internal : ownFile;
  int index = source == internal ? 1 : 0;
  // A menu file, or a name that looks like an internal command, shows the
  // program's own icons.
  const size_t dot = source.rfind('.');
  if (dot != std::string::npos) {
    if (lstrcmpiA(source.c_str() + dot, ".MNU") == 0) {
      source = internal;
      ++index;
    }
  } else if (source.find("MNU_") != std::string::npos) {
    source = internal;
    ++index;
  }

  const bool shared = source == internal;
  for (;; ++index) {
    HICON icon = LoadIconFromLocation(source.c_str(), index);
    if (reinterpret_cast<UINT_PTR>(icon) <= 3) break;
    // The program's own icons are shared resources; extracted ones are ours.
    if (!shared) DestroyIcon(icon);
    last = AppendIconEntry(submenu, last, source + " " + std::to_string(index), source, index);
  }
  if (index == 0)
    AppendIconEntry(submenu, last, std::string(LoadLanguageText(IDL_NO_ICONS, text, sizeof text)) + ": " + ownFile,
                    internal, kNoIconIndex);
}
