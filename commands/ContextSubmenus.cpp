// The context submenus: their settings, the builders of their entries, the
// adoption of a given chain, and the batch file behind "command prompt
// here".
#include <windows.h>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/Debug.h"
#include "base/FileBasics.h"
#include "commands/ContextCommands.h"
#include "items/ClipboardItems.h"
#include "items/DropRules.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "menuview/ItemColumns.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"
#include "shell/FileManager.h"

GItem* PendingShortcutDirectory = nullptr;

void SetPendingShortcutDirectory(GItem* menu) {
  // The new reference is taken before the old one is dropped, so setting the menu that is already
  // stored cannot free it in between.
  if (menu) menu->AddRef();
  GItem* old = PendingShortcutDirectory;
  PendingShortcutDirectory = menu;
  if (old) old->Release();
}

namespace {

std::string Language(UINT id) {
  char text[260];
  return LoadLanguageText(id, text, sizeof text);
}

// Appends an entry after the chain end of the submenu's last child; the
// builder's reference passes to the submenu.
void Append(GItem* submenu, GItem* entry) {
  // A null entry, as left by a failed allocation, is skipped, so callers can pass the result of
  // new unchecked.
  if (!entry) return;
  GItem* last = GItem::LastChild(submenu);
  // An empty submenu is itself the append position. Otherwise the chain end of the last child is
  // used, so that an entry followed by items of its own is not split from them.
  AppendMenuItem(submenu, last ? last->GetChainEnd() : submenu, entry);
}

void AppendCommand(CBSubItem* submenu, int32_t code) {
  Append(submenu, new (std::nothrow) CBItem(submenu->Owner(), submenu->Target(), code));
}

void AppendDivider(GItem* submenu) { Append(submenu, new (std::nothrow) HDivItem); }

void AppendNewItemEntry(CBSubItem* submenu, UINT caption, ItemCreator creator) {
  Append(submenu, new (std::nothrow) HLCInsertNewTpyItem(Language(caption).c_str(), creator, submenu->Owner(),
                                                         submenu->Target()));
}

GItem* NewInternalItem(HWND view) { return CreateInternalItemByDialog(view); }

bool IsDirectoryKind(GItem* item) {
  return item && (item->TypeCode == ItemTypeSubDirItem || item->TypeCode == ItemTypeDrivesItem);
}

// The menu whose columns a sort or parts submenu sets: the target when it
// is a submenu, else the target's menu; null without a column list.
GItem* ColumnMenu(GItem* target, ColumnList* list) {
  // A target that is itself a submenu wins over the menu it sits in. The callers read the list
  // only after a non-null answer, because GetColumns is not reached for a target without a menu.
  GItem* menu = target && target->SubItemFlags ? target : target ? target->Origin : nullptr;
  if (!menu || !menu->SubItemFlags || menu->GetColumns(list) <= 0) return nullptr;
  return menu;
}

// ---- the batch file

std::string g_batchFolder;
std::string g_batchPath;

// Each "%" of a batch line is doubled: the interpreter expands single ones.
std::string BatchText(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    out += *p;
    // A directory "C:\100%" is written as "C:\100%%", which the interpreter reads back as the
    // original name.
    if (*p == '%') out += '%';
  }
  return out;
}

// The private folder under the temporary directory, made on first use.
const std::string& BatchFolder() {
  // Only a non-empty name counts as made, so after a failure the next call tries again.
  if (!g_batchFolder.empty()) return g_batchFolder;
  char temp[MAX_PATH];
  if (!GetTempDirectory(temp, sizeof temp)) return g_batchFolder;
  DWORD error = 0;
  g_batchFolder = MakeFreshDirectory(temp, "qlmx", error);
  return g_batchFolder;
}

// The entry runs the batch file through the system's own interpreter, by
// full paths: Windows would run a bare batch file through COMSPEC, and a
// COMSPEC that is no batch interpreter would never change the directory.
void SetBatchCommand(GItem* entry) {
  char folder[MAX_PATH], name[32];
  const bool nt = App.osKind == 2;
  const UINT n = nt ? GetSystemDirectoryA(folder, sizeof folder) : GetWindowsDirectoryA(folder, sizeof folder);
  // Both functions answer 0 on failure and the needed size when the buffer is too small. In either
  // case the entry runs the batch file directly, without a named interpreter.
  if (n == 0 || n >= sizeof folder) {
    entry->Cmd = ShellHereBatchPath();
    return;
  }
  std::string interpreter = folder;
  // Only a root such as "C:\" already ends in a backslash, and a second one must not be added.
  if (interpreter.back() != '\\') interpreter += '\\';
  interpreter += LoadProgramText(nt ? IDS_CMD_EXE : IDS_COMMAND_COM, name, sizeof name);
  entry->Cmd = interpreter.c_str();
  // With /c the interpreter ends when the batch does. The last batch line starts an interpreter of
  // its own, and that one keeps the prompt open. Only the NT form quotes the path.
  entry->Params = (nt ? std::string("/c \"") + ShellHereBatchPath() + "\"" : std::string("/c ") + ShellHereBatchPath()).c_str();
}

}  // namespace

// ---------------------------------------------------------------- CBSubItem

CBSubItem::CBSubItem(ItemListModel* owner, GItem* target, int32_t code) : CBItem(owner, target, code) {
  HasSubmenu = 1;
  Type = 1;
  // The "::" is needed because inside the class the plain name means the member and not the type.
  // If the allocation fails, the submenu stays without settings.
  if (!SubItemFlags) SubItemFlags = new (std::nothrow)::SubItemFlags;
  if (SubItemFlags) {
    SubItemFlags->bWithoutHead = 1;
    SubItemFlags->bNoPin = 1;
    SubItemFlags->bShowWithIcons = 0;
    SubItemFlags->bShowWithText = 1;
    SubItemFlags->bLocked = 1;
  }
}

CBSubItem::~CBSubItem() = default;

GItem* CBSubItem::Clone() { return CopyInto(new (std::nothrow) CBSubItem(Owner(), Target(), CommandCode)); }

int CBSubItem::Execute(GItem* droppedItems) { return CBItem::Execute(droppedItems); }

void CBSubItem::Expand() {
  // Entries are built once. A submenu that already has children, such as one opened before, is
  // left as it is.
  if (FirstChild) return;
  switch (CommandCode) {
    case CTX_NEWMENU: BuildNewItemMenu(this); break;
    case CTX_PARTSMENU: BuildPartsMenu(this); break;
    case CTX_SORTMENU: BuildSortMenu(this); break;
    case CTX_EDITMENU: BuildEditMenu(this); break;
    case CTX_EXPLORE: BuildExploreMenu(this); break;
    case CTX_SUBITEMS:
      // The chain made for this submenu becomes its entries, and its own.
      if (GItem* chain = Target()) {
        // The order matters: the submenu must hold the chain before DropTarget gives up the
        // reference that has kept it alive until now. The levels are set from this submenu's own,
        // so the entries lie one deeper.
        SetFirstChild(chain);
        SetChildrenContainer(this);
        SetLevels(chain, Level + 1);
        DropTarget();
      }
      break;
    default: break;
  }
  // This also covers builders that return early, for example the new-item menu of a target that
  // sits in no menu. The placeholder then counts as a child, so the builder does not run again at
  // the next opening.
  if (!FirstChild) Append(this, new (std::nothrow) EmptyItem);
}

// ---------------------------------------------------------------- builders

void BuildEditMenu(CBSubItem* submenu) {
  GItem* target = submenu->Target();
  // A placeholder stands for an empty menu, so there is nothing to copy or cut, but pasting into
  // that menu is still possible. It gets at most the paste command and the clipboard submenu.
  const bool placeholder = IsEmptyPlaceholder(target) != 0;
  if (!placeholder) {
    AppendCommand(submenu, CTX_COPY);
    AppendCommand(submenu, CTX_CUT);
  }
  int owned = 0;
  // The clipboard's items are fetched only to ask whether the target's menu would take them. They
  // are released again here when GetItemFromClipboard reports them as the caller's, whether or not
  // the paste command was added.
  if (GItem* items = GetItemFromClipboard(&owned)) {
    GItem* menu = target ? target->Origin : nullptr;
    if (menu && QueryDropEffectForChain(menu, items, 0) != 0) AppendCommand(submenu, CTX_PASTE);
    if (owned) ReleaseChainReference(items);
  }
  if (!placeholder) {
    AppendCommand(submenu, CTX_COPYAPPEND);
    // The divider sets the entry's own commands apart; a placeholder has
    // none.
    AppendDivider(submenu);
  }
  AppendCommand(submenu, CTX_CLIPBOARDMENU);
}

void BuildNewItemMenu(CBSubItem* submenu) {
  GItem* target = submenu->Target();
  // The choice depends on the menu around the target, since that is where the new item goes, and
  // not on the target's own kind.
  GItem* menu = target ? target->Origin : nullptr;
  if (!menu) return;
  if (menu->TypeCode == ItemTypeSubINIItem) {
    AppendNewItemEntry(submenu, IDL_CTX_NEW_PROGRAM, CreateINIItemByDialog);
    AppendNewItemEntry(submenu, IDL_CTX_NEW_SUBMENU, CreateSubINIItemByDialog);
    AppendNewItemEntry(submenu, IDL_CTX_NEW_DIRECTORY_MENU, NewSubDirItemByDialog);
    AppendNewItemEntry(submenu, IDL_CTX_NEW_COMMAND, NewInternalItem);
  } else if (menu->IsDirMenu) {
    AppendCommand(submenu, CTX_NEWDIRECTORY);
    if (App.isWindows4) {
      // An ItemCreator receives only a window, so the directory for the shortcut has to travel
      // through this global. The submenu built last for a directory decides its value.
      SetPendingShortcutDirectory(menu);
      AppendNewItemEntry(submenu, IDL_CTX_NEW_SHORTCUT, NewShortcutItemByDialog);
    }
  }
}

void BuildSortMenu(CBSubItem* submenu) {
  ColumnList list;
  GItem* menu = ColumnMenu(submenu->Target(), &list);
  if (!menu) return;
  // One bit for each column: with a value of 6, the sort keys whose bits are 2 and 4 are marked.
  const uint32_t sort = menu->SubItemFlags->iSortItems;
  for (const ColumnRecord* r = list.records; r && r->bit != ColumnEnd; r = NextColumnRecord(&list, r)) {
    if (!(r->style & ColumnStyleSortKey)) continue;
    // The entry's target is the menu found by ColumnMenu, not the item that was clicked, so the
    // command acts on the menu that has the columns.
    CBItem* entry = new (std::nothrow) CBItem(r->caption.c_str(), CTX_SORTBY, r->bit, submenu->Owner(), menu);
    if (!entry) continue;
    if (sort & r->bit) entry->State |= (r->style & ColumnStyleOption) ? ItemStateChecked : ItemStateChecked2;
    Append(submenu, entry);
  }
}

void BuildPartsMenu(CBSubItem* submenu) {
  ColumnList list;
  GItem* menu = ColumnMenu(submenu->Target(), &list);
  if (!menu) return;
  const uint32_t parts = menu->SubItemFlags->iShowItemParts;
  CBItem* details = new (std::nothrow)
      CBItem(Language(IDL_CTX_DEFAULT_PARTS).c_str(), CTX_DEFAULTPARTS, parts, submenu->Owner(), menu);
  if (!details) return;
  // The constructor sets this mark for a number above 1, so the parts value decides it: 0 or 1
  // gives the default entry alone, 6 also gives the list of single parts. It is read before Append
  // hands the reference over.
  const bool detailed = (details->State & ItemStateChecked2) != 0;
  Append(submenu, details);
  if (!detailed) return;
  for (const ColumnRecord* r = list.records; r && r->bit != ColumnEnd; r = NextColumnRecord(&list, r)) {
    if (!(r->style & ColumnStylePart)) continue;
    CBItem* entry = new (std::nothrow) CBItem(r->caption.c_str(), CTX_TOGGLEPART, r->bit, submenu->Owner(), menu);
    if (!entry) continue;
    // The mark comes from the column record that GetColumns filled in, not from the parts value
    // read above.
    if (r->style & ColumnStyleShown) entry->State |= ItemStateChecked;
    Append(submenu, entry);
  }
}

void BuildExploreMenu(CBSubItem* submenu) {
  GItem* target = submenu->Target();
  if (!target || !target->Origin) return;
  struct Form {
    UINT caption;
    const char* params;
  };
  for (const Form& f : {Form{IDL_CTX_AS_HIER_LIST, "H"}, Form{IDL_CTX_AS_PINNED_MENU, "M"},
                        Form{IDL_CTX_AS_BROWSER, "B"}}) {
    // The three entries share one command code and differ only in Params, which tells CTX_EXPLORE
    // the form of window.
    CBItem* entry = new (std::nothrow) CBItem(submenu->Owner(), target, CTX_EXPLORE);
    if (!entry) continue;
    entry->Label = Language(f.caption).c_str();
    entry->Params = f.params;
    Append(submenu, entry);
  }
  // It is enough that either the target or the menu around it is a directory or the drives list.
  if ((App.osKind == 1 || App.isWindows4) && (IsDirectoryKind(target->Origin) || IsDirectoryKind(target))) {
    AppendDivider(submenu);
    for (UINT caption : {IDL_CTX_EXPLORER_TREE, IDL_CTX_EXPLORER_FOLDER, IDL_CTX_EXPLORER_ROOT}) {
      CBItem* entry = new (std::nothrow) CBItem(submenu->Owner(), target, CTX_EXPLORE);
      if (!entry) continue;
      entry->Label = Language(caption).c_str();
      // Each caption's options follow it by three ids.
      entry->Params = Language(caption + 3).c_str();
      Append(submenu, entry);
    }
  }
  if (target->IsDirMenu) {
    if (INIItem* prompt = new (std::nothrow) INIItem) {
      prompt->Label = Language(IDL_CTX_COMMAND_PROMPT).c_str();
      char interpreter[MAX_PATH];
      // This is the fallback command. SetBatchCommand replaces it only once the batch file has
      // been written.
      prompt->Cmd = FindCommandInterpreter(interpreter);
      // The batch file is written now; without it the prompt opens plainly.
      char directory[MAX_PATH] = "";
      target->GetFilePath(directory);
      if (WriteShellHereBatch(directory[0] ? directory : nullptr) == 1) SetBatchCommand(prompt);
      // The batch file goes at exit: the entry is no recent item to keep.
      prompt->NotRecorded = 1;
      Append(submenu, prompt);
    }
  }
}

// ---------------------------------------------------------------- the interpreter and the batch file

char* FindCommandInterpreter(char* buffer) {
  char name[32], fallback[MAX_PATH];
  LoadProgramText(IDS_COMSPEC, name, sizeof name);
  LoadProgramText(App.osKind == 2 ? IDS_CMD_EXE : IDS_COMMAND_COM, fallback, sizeof fallback);
  // Copies at most MAX_PATH - 1 characters and the terminator, so the caller's buffer must hold
  // MAX_PATH.
  lstrcpynA(buffer, CommandInterpreterOr(name, fallback).c_str(), MAX_PATH);
  return buffer;
}

int WriteShellHereBatch(const char* directory) {
  const std::string& folder = BatchFolder();
  if (folder.empty()) return 0;
  char name[32];
  g_batchPath = folder + "\\" + LoadProgramText(IDS_SHELL_HERE_BATCH, name, sizeof name);
  std::string text;
  if (directory && *directory) {
    text += "@ECHO OFF\r\n";
    text += "cd \"" + BatchText(directory) + "\"\r\n";
    // "cd" alone does not change the current drive. For "D:\Work" the batch therefore holds cd
    // "D:\Work" and then "D:" on a line of its own. A path without a colon gets no drive line.
    if (const char* colon = std::strchr(directory, ':')) text += std::string(directory, colon + 1) + "\r\n";
  }
  char interpreter[MAX_PATH];
  std::string line = BatchText(FindCommandInterpreter(interpreter));
  // An interpreter in a folder with blanks is one word only when quoted.
  if (line.find(' ') != std::string::npos) line = "\"" + line + "\"";
  text += line + "\r\n";
  HANDLE file = CreateFileA(g_batchPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DebugPrint("qlmx32: the prompt batch %s cannot be written (%lu)\n", g_batchPath.c_str(), GetLastError());
    return 0;
  }
  DWORD written = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  // A partly written batch is deleted so that it can never be run. The caller then keeps the plain
  // interpreter.
  if (!ok || written != text.size()) {
    DeleteFileA(g_batchPath.c_str());
    return 0;
  }
  return 1;
}

const char* ShellHereBatchPath() {
  // Usually WriteShellHereBatch has already set the path. The pointer returned is valid only until
  // the path is next assigned or cleared.
  if (g_batchPath.empty() && !BatchFolder().empty()) {
    char name[32];
    g_batchPath = BatchFolder() + "\\" + LoadProgramText(IDS_SHELL_HERE_BATCH, name, sizeof name);
  }
  return g_batchPath.c_str();
}

void RemoveShellHereFolder() {
  if (g_batchFolder.empty()) return;
  if (!g_batchPath.empty()) {
    // DeleteFile refuses a read-only file, so the attributes are reset first.
    SetFileAttributesA(g_batchPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(g_batchPath.c_str());
  }
  // RemoveDirectory takes only an empty folder, so the batch file has to go before it.
  RemoveDirectoryA(g_batchFolder.c_str());
  // With both names cleared, a second call does nothing and a later use makes a new folder.
  g_batchFolder.clear();
  g_batchPath.clear();
}
