// The file actions of list windows and their copy/move dialog.
#include "shell/FileActions.h"
#include <cctype>
#include <cstring>
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/window/BrowseButtons.h"
#include "app/window/DialogControls.h"
#include "app/window/Window.h"
#include "base/FileBasics.h"
#include "base/ListNode.h"
#include "items/FileOperationSession.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "menuview/ItemListModel.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindows.h"
#include "resources/FileManagerResources.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"
#include "shell/DirTransfer.h"
#include "shell/FileManager.h"
#include "shell/PathResolution.h"
#include "winmgr/WindowListNode.h"

// Copies, moves, deletes and renames the selected files, makes new directories and selects entries
// by pattern. A command clones the chosen entries and CopyMoveDialog shows their names; on OK,
// CanClose hands the edited fields to RunFileActionSteps, which checks the names first and then
// runs one step per name through FileActionSteps. Successful steps are collected in
// ChangedDirectories, and the views are refreshed after the dialog is gone. Both dialogs run
// inside their constructors and take their templates from the library loaded here, which their
// destructors free.
HMODULE LoadFileManagerDialogs() {
  char stem[16];
  LoadProgramTextOr(IDS_QLFM, "QLFM", stem, sizeof stem);
  return LoadLibraryA(ResourceLibraryName(stem));
}

namespace {

// Milliseconds between two looks at the messages while an action runs.
constexpr DWORD kMessageLookInterval = 10;

// A drive letter with a colon or a leading "\\" counts as full. "\dir" does not, and
// JoinFileActionPath puts it below the directory.
bool IsFullPath(const char* path) {
  if (!path) return false;
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return true;
  return path[0] == '\\' && path[1] == '\\';
}

// The text cut at its last backslash (the whole text without one).
std::string DirectoryPart(const std::string& path) {
  const size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(0, cut);
}

// "C:" alone would mean the current directory of that drive, so a drive gets its backslash; other
// paths stay as they are.
std::string WithRootBackslash(const std::string& directory) {
  if (!directory.empty() && IsDriveRootPath(directory.c_str()) && directory.back() != '\\') return directory + "\\";
  return directory;
}

std::string Resolved(const char* text, ShortcutStep step) {
  Char path(text);
  ResolveItemPath(path, step);
  return path.c_str();
}

// The real steps: one file-operation session for the whole action; the
// failures are gathered and told in one box when the action ends.
class SessionSteps : public FileActionSteps {
public:
  SessionSteps() : gathering_(IDL_FILE_ACTION_FAILED), session_(static_cast<uint32_t>(Config.Confirm), 0) {}
  int Transfer(const char* source, const char* destination, bool move, bool intoDirectory) override {
    // -1 ends the whole action in RunFileActionSteps, while 0 lets it go on with the next name.
    // DeletePath follows the same convention.
    if (!LibraryUsable()) return -1;
    return TransferPath(session_, source, destination, move, intoDirectory) ? 1 : 0;
  }
  int Delete(const char* path) override { return DeletePath(session_, path); }
  int MakeDirectory(const char* path) override {
    // Cleared first, so that a failure for which the system set no error is told without a reason
    // left over from an earlier call.
    SetLastError(0);
    if (EnsureDirectory(&session_, path)) return 1;
    const DWORD error = GetLastError();
    std::string text = LoadLanguageText(IDL_DIRECTORY_NOT_MADE);
    text += "\r\r";
    text += path ? path : "";
    if (error) {
      text += "\r\r";
      text += GetFileErrorText(static_cast<int>(error));
    }
    ShowFileError(text.c_str());
    return 0;
  }
  void Refuse(const char* name) override { ReportRefusedPath(IDL_NAME_NEEDS_DIRECTORY, name); }
  bool Cancelled() override { return session_.Cancelled != 0; }

private:
  bool LibraryUsable() const { return session_.Library.OpenFileLib && session_.Library.CloseFileLib; }
  // Declared first: it shows its box after the session has closed its
  // progress dialog.
  FileErrorGathering gathering_;
  FileOperationSession session_;
};

}  // namespace

// Makes the path a typed name stands for. With "C:\a", the names "b.txt", ".\b.txt" and "\b.txt"
// all give "C:\a\b.txt", a full path is returned as it is and an empty name gives the directory
// itself. An empty result means that a relative name had no directory to go below, which the
// caller must refuse.
std::string JoinFileActionPath(const char* directory, const char* nameIn) {
  Char name(nameIn);
  name.Unquote();
  const char* n = name.c_str();
  if (!*n) return directory ? directory : "";
  if (IsFullPath(n)) return n;
  // A relative name needs a directory to go below: never the program's
  // current one.
  if (!directory || !*directory) return "";
  if (n[0] == '.' && n[1] == '\\') n += 2;
  // A name rooted at "\\" goes below the directory too, without a second
  // separator.
  while (*n == '\\') ++n;
  // The directory is not empty here, so looking at its last character is valid.
  std::string path = directory;
  if (path.back() != '\\') path += '\\';
  return path + n;
}

void RunFileActionSteps(int mode, const char* directory, const char* files, const char* destinationField,
                        FileActionSteps& steps, const std::function<void(const char*, const char*)>& announce) {
  // The field is taken whole as one name and not split at blanks, so "New Folder" works without
  // quotes.
  if (mode == FileActionNewDirectory) {
    const std::string path = JoinFileActionPath(directory, files);
    if (files && *files && steps.MakeDirectory(path.c_str()) == 1) announce(directory, "");
    return;
  }
  Char unquoted(destinationField);
  unquoted.Unquote();
  // The destination follows the same rule as the names: renaming in "C:\a" to "b.txt" gives
  // "C:\a\b.txt".
  const std::string destination = JoinFileActionPath(directory, unquoted.c_str());
  // Both loops walk this copy with pointers into its text, so it must outlive them and stay
  // unchanged.
  Char line(files);
  // Every name must say where it is before any file moves.
  if (mode != FileActionDelete && destination.empty()) {
    steps.Refuse(unquoted.c_str());
    return;
  }
  // A first round that only splits and checks. If the third of three names has no directory, the
  // action is refused before the first file is touched.
  for (const char* at = SkipBlanks(line.c_str()); at && *at; at = SkipBlanks(at)) {
    Char word;
    at = line.SplitProgramAndParameters(at, word);
    if (!word.IsEmpty() && JoinFileActionPath(directory, word.c_str()).empty()) {
      steps.Refuse(word.c_str());
      return;
    }
    if (!at) break;
  }
  const char* position = line.c_str();
  // A cancel is looked at before the next name is begun; steps already done are not undone.
  while (position && *position && !steps.Cancelled()) {
    position = SkipBlanks(position);
    if (!*position) break;
    Char word;
    position = line.SplitProgramAndParameters(position, word);
    if (word.IsEmpty()) continue;
    const std::string source = JoinFileActionPath(directory, word.c_str());
    int result = 0;
    switch (mode) {
      case FileActionCopy:
      case FileActionMove:
        // The destination is a directory here and the file keeps its name below it. A rename
        // passes false instead, which makes the destination the new path itself.
        result = steps.Transfer(source.c_str(), destination.c_str(), mode == FileActionMove, true);
        break;
      case FileActionDelete:
        result = steps.Delete(source.c_str());
        break;
      case FileActionRename:
        result = steps.Transfer(source.c_str(), destination.c_str(), true, false);
        break;
      default:
        return;
    }
    if (result == -1) return;  // no library: already told
    if (result == 1) announce(source.c_str(), mode == FileActionDelete ? "" : destination.c_str());
    // The windows repaint and the progress dialog answers between files
    // (a look every few milliseconds, not after each of many small files).
    HandleWaitingMessagesEvery(&App, kMessageLookInterval);
  }
}

// Returns copies of the selected entries as a chain whose head reference belongs to the caller, or
// null when there is nothing to act on.
GItem* SelectedItemsForAction(ItemListModel* model) {
  if (!model) return nullptr;
  GItem* copies = model->CopySelectedItems();
  if (!copies) {
    // With nothing selected, the entry under the cursor stands in, provided it was listed by a
    // directory menu.
    if (model->SelectionIndex == -1) return nullptr;
    GItem* entry = model->ItemAt(model->SelectionIndex);
    if (!entry || !entry->Origin || !entry->Origin->IsDirMenu) return nullptr;
    GItem* clone = entry->Clone();
    if (!clone) return nullptr;
    // The clone goes alone: a submenu or followers would otherwise be taken for further files of
    // the action.
    clone->SetFirstChild(nullptr);
    clone->SetNext(nullptr);
    return clone;
  }
  // Only entries that stand for files and directories of a directory menu.
  GItem* head = nullptr;
  GItem* last = nullptr;
  GItem* item = copies;
  while (item) {
    GItem* next = item->Next;
    // Cutting the item's link may drop the last reference to what follows, so the next item is
    // held before that.
    if (next) next->AddRef();
    item->SetNext(nullptr);
    if (item->IsDirEntry && item->Origin && item->Origin->IsDirMenu) {
      if (!head) {
        // The head keeps its reference for the caller. Later items are held by the link from the
        // one before them, so theirs are released, as are those of items that are left out.
        head = item;
      } else {
        last->SetNext(item);
        item->Release();
      }
      last = item;
    } else {
      item->Release();
    }
    item = next;
  }
  return head;
}

// Finds a second list window of the same kind, which serves as the proposed target of a copy or
// move. An empty result means that there is no such window or that it shows no directory.
std::string FindPeerWindowDirectory(HWND dialog) {
  HWND parent = dialog ? GetParent(dialog) : nullptr;
  ZWindow* object = parent ? WindowObjectOf(parent) : nullptr;
  if (!object || !object->windowKindFlags) return "";
  const uint32_t kind = object->windowKindFlags;
  ListNode* chain = HookManager.ListAppWindows(parent, kind);
  HWND peer = nullptr;
  for (ListNode* n = chain; n && !peer; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    if (!w || w == parent) continue;
    ZWindow* other = WindowObjectOf(w);
    if (other && other->windowKindFlags == kind) peer = w;
  }
  // The window handle found above does not depend on the chain, so the nodes can go at this point.
  ListNode::FreeChain(chain);
  auto* window = peer ? dynamic_cast<MenuWindow*>(WindowObjectOf(peer)) : nullptr;
  GItem* root = window ? window->GetItemAt(-1, 0) : nullptr;
  if (!root || !root->IsDirMenu) return "";
  char path[MAX_PATH] = "";
  if (!root->GetFilePath(path)) return "";
  // The list of drives is a directory menu as well, but its command is a marker that cannot serve
  // as a target.
  if (std::strstr(path, "MNU_DRIVES")) return "";
  return path;
}

// ---------------------------------------------------------------- the dialog

CopyMoveDialog::CopyMoveDialog(HWND parent, GItem* items, ItemListModel* model, int mode)
    : ZModalDialog(App.hInstance, LoadFileManagerDialogs(), IDD_COPY_MOVE, parent),
      Items(items),
      Model(model),
      Mode(mode) {
  // Kept so that the destructor can free the library after the dialog has run.
  DialogLibrary = templateModule;
  // The dialog holds references of its own, so the caller still has to release the chain it passed
  // in.
  if (Items) Items->AddRef();
  if (Model) Model->AddRef();
  focusControl = IDC_COPY_MOVE_TO;
  helpContext = 1;
  // Set before the dialog runs, so that a dialog which cannot be shown does not leave the OK of an
  // earlier one for the caller to read.
  LastModalResult = -1;
  // Without the dialog library there is no template to show.
  if (DialogLibrary) DoModal();
  else if (PendingDialog == this) PendingDialog = nullptr;
}

CopyMoveDialog::~CopyMoveDialog() {
  if (Items) Items->Release();
  if (Model) Model->Release();
  Items = nullptr;
  Model = nullptr;
  if (DialogLibrary) FreeLibrary(DialogLibrary);
  DialogLibrary = nullptr;
}

void CopyMoveDialog::OnInitDialog(int zero) {
  ZModalDialog::OnInitDialog(zero);
  DirectoryLabel = new (std::nothrow) TextControl(this, IDC_COPY_MOVE_DIRECTORY_LABEL);
  Directory = new (std::nothrow) TextControl(this, IDC_COPY_MOVE_DIRECTORY);
  FilesLabel = new (std::nothrow) TextControl(this, IDC_COPY_MOVE_FILES_LABEL);
  Files = new (std::nothrow) TextControl(this, IDC_COPY_MOVE_FILES);
  ToLabel = new (std::nothrow) TextControl(this, IDC_COPY_MOVE_TO_LABEL);
  To = new (std::nothrow) TextControl(this, IDC_COPY_MOVE_TO);
  // The two buttons receive the text controls as arguments, so Files and To have to be made before
  // them.
  FilesButton = new (std::nothrow) FilePicker(this, IDC_COPY_MOVE_FILES_BUTTON, Files);
  DirButton = new (std::nothrow) BrowseButton(this, IDC_COPY_MOVE_DIR_BUTTON, nullptr, To);
}

void CopyMoveDialog::AfterInit() {
  SetDlgItemTextA(hwnd, IDC_COPY_MOVE_DIRECTORY_LABEL, LoadLanguageText(IDL_FILE_ACTION_DIRECTORY));
  SetDlgItemTextA(hwnd, IDC_COPY_MOVE_TO_LABEL, LoadLanguageText(IDL_FILE_ACTION_TO));
  struct ModeRow {
    int mode;
    UINT caption;
    uint32_t help;
    bool hideDestination;
    bool hideDirButton;
    int focus;
  };
  // One row per action with its caption, help number, hidden controls and first focus. Delete and
  // new directory have no destination; rename has one but no button to browse for it.
  static const ModeRow kRows[] = {
      {FileActionCopy, IDL_CTX_COPY_FILES, 1, false, false, IDC_COPY_MOVE_TO},
      {FileActionMove, IDL_CTX_MOVE_FILES, 2, false, false, IDC_COPY_MOVE_TO},
      {FileActionDelete, IDL_CTX_DELETE_FILES, 3, true, true, IDC_COPY_MOVE_FILES},
      {FileActionRename, IDL_CTX_RENAME_FILE, 5, false, true, IDC_COPY_MOVE_TO},
      {FileActionNewDirectory, IDL_CTX_NEW_DIRECTORY, 4, true, true, IDC_COPY_MOVE_FILES},
  };
  // A mode that is not in the table is shown like a copy.
  const ModeRow* row = &kRows[0];
  for (const ModeRow& r : kRows)
    if (r.mode == Mode) row = &r;
  const std::string caption = LoadLanguageText(row->caption);
  SetWindowTextA(hwnd, caption.c_str());
  SetDlgItemTextA(hwnd, IDC_COPY_MOVE_FILES_LABEL, caption.c_str());
  helpContext = row->help;
  focusControl = static_cast<uint32_t>(row->focus);
  ShowWindow(GetDlgItem(hwnd, IDC_COPY_MOVE_FILES_BUTTON), SW_HIDE);
  if (row->hideDestination) {
    ShowWindow(GetDlgItem(hwnd, IDC_COPY_MOVE_TO_LABEL), SW_HIDE);
    ShowWindow(GetDlgItem(hwnd, IDC_COPY_MOVE_TO), SW_HIDE);
  }
  if (row->hideDirButton) ShowWindow(GetDlgItem(hwnd, IDC_COPY_MOVE_DIR_BUTTON), SW_HIDE);

  std::string startDirectory;
  if (Mode == FileActionNewDirectory) {
    // Shortcuts are followed here, unlike for the other actions, because the new directory is to
    // be made in the place the shortcut leads to.
    const std::string directory = Items ? Resolved(Items->Cmd.c_str(), ShortcutStep::Follow) : std::string();
    SetDlgItemTextA(hwnd, IDC_COPY_MOVE_DIRECTORY, directory.c_str());
    SetDlgItemTextA(hwnd, IDC_COPY_MOVE_FILES, "");
    startDirectory = WithRootBackslash(directory);
  } else {
    // The names of the items, and whether they share one directory.
    Char names;
    std::string first;
    bool shared = true;
    for (GItem* it = Items; it; it = it->Next) {
      const std::string cmd = it->Cmd.c_str();
      const size_t cut = cmd.rfind('\\');
      const std::string directory = cut == std::string::npos ? cmd : cmd.substr(0, cut);
      const std::string name = cut == std::string::npos ? cmd : cmd.substr(cut + 1);
      names.AppendArgument(name.c_str());
      if (it == Items) first = directory;
      else if (lstrcmpiA(first.c_str(), directory.c_str()) != 0) shared = false;
    }
    // With "C:\a\x.txt" and "C:\a\y.txt" the directory field shows "C:\a" and the files field the
    // two bare names, which RunFileActionSteps joins again.
    if (shared && Items) {
      // Each path resolved once, its shortcut step skipped: the action
      // works on the shortcut files themselves.
      const std::string directory = DirectoryPart(Resolved(Items->Cmd.c_str(), ShortcutStep::Skip));
      SetDlgItemTextA(hwnd, IDC_COPY_MOVE_DIRECTORY, directory.c_str());
      SetDlgItemTextA(hwnd, IDC_COPY_MOVE_FILES, Resolved(names.c_str(), ShortcutStep::Skip).c_str());
      startDirectory = WithRootBackslash(directory);
    } else {
      // Items from different directories are shown with their full paths. The hidden field stays
      // empty, so a relative name typed among them is refused later instead of landing in some
      // directory.
      SetDlgItemTextA(hwnd, IDC_COPY_MOVE_DIRECTORY, "");
      ShowWindow(GetDlgItem(hwnd, IDC_COPY_MOVE_DIRECTORY), SW_HIDE);
      ShowWindow(GetDlgItem(hwnd, IDC_COPY_MOVE_DIRECTORY_LABEL), SW_HIDE);
      Char paths;
      for (GItem* it = Items; it; it = it->Next)
        paths.AppendArgument(Resolved(it->Cmd.c_str(), ShortcutStep::Skip).c_str());
      SetDlgItemTextA(hwnd, IDC_COPY_MOVE_FILES, paths.c_str());
    }
  }
  if (Mode == FileActionCopy || Mode == FileActionMove) {
    const std::string peer = FindPeerWindowDirectory(hwnd);
    if (!peer.empty()) {
      SetDlgItemTextA(hwnd, IDC_COPY_MOVE_TO, peer.c_str());
      // Browsing then starts at the proposed target and no longer at the directory of the files.
      startDirectory = WithRootBackslash(peer);
    }
  }
  if (DirButton) DirButton->initialDirectory = startDirectory.c_str();
  SetFocus(GetDlgItem(hwnd, static_cast<int>(focusControl)));
}

// Runs the action while the dialog closes. The answer is 1 even when steps failed, since those
// failures have been told by then and the dialog does not come back.
int CopyMoveDialog::CanClose(int* id) {
  if (!id || *id != IDOK) return 1;
  char directory[MAX_PATH] = "";
  GetDlgItemTextA(hwnd, IDC_COPY_MOVE_DIRECTORY, directory, sizeof directory);
  // The names of many files may be long.
  const int filesLength = GetWindowTextLengthA(GetDlgItem(hwnd, IDC_COPY_MOVE_FILES));
  // One character more than the length, for the ending zero that GetDlgItemTextA writes.
  std::string files(static_cast<size_t>(filesLength) + 1, '\0');
  GetDlgItemTextA(hwnd, IDC_COPY_MOVE_FILES, &files[0], filesLength + 1);
  // The length reported for a window may be larger than the text copied, so the string is cut at
  // its actual end.
  files.resize(std::strlen(files.c_str()));
  char destination[MAX_PATH] = "";
  GetDlgItemTextA(hwnd, IDC_COPY_MOVE_TO, destination, sizeof destination);
  // The dialog gives way to the progress and the questions of the action.
  ShowWindow(hwnd, SW_HIDE);
  // Lives outside the block below, so the directories are queued after the session has ended and
  // its failures have been shown.
  ChangedDirectories changed(Mode);
  {
    SessionSteps steps;
    RunFileActionSteps(Mode, directory, files.c_str(), destination, steps,
                       [&changed](const char* source, const char* target) { changed.Add(source, target); });
  }
  changed.Queue();
  return 1;
}

namespace {

// The directory a step's path stands for in the views: the path itself
// when it is a directory that is still there (and the step no delete),
// else its parent.
std::string ChangedDirectoryOf(int mode, const char* path) {
  std::string cmd = path ? path : "";
  // After moving "C:\a\x.txt" the source is gone and "C:\a" is what changed. A delete takes the
  // parent in any case, because the list that showed the entry has to lose it.
  if (mode == FileActionDelete || !DirectoryExists(cmd.c_str())) cmd = DirectoryPart(cmd);
  return cmd;
}

// Queues an item that carries just the path and its last part as label.
void QueueChangedDirectory(const std::string& cmd) {
  SubDirItem* item = new (std::nothrow) SubDirItem();
  if (!item) return;
  item->Cmd = cmd.c_str();
  const size_t cut = cmd.rfind('\\');
  item->Label = (cut == std::string::npos ? cmd : cmd.substr(cut + 1)).c_str();
  HookManager.QueueChangedItem(item);
  item->Release();
}

}  // namespace

// For a single step done outside the dialog. It queues the directories without refreshing; that
// waits for FlushChangedItems.
void AnnounceChangedDirectories(int mode, const char* source, const char* destination) {
  ChangedDirectories changed(mode);
  changed.Add(source, destination);
  changed.Queue();
}

void ChangedDirectories::AddPath(const std::string& path) {
  // Compared without case, so that a directory spelled in two ways is refreshed once.
  for (const std::string& known : paths_)
    if (lstrcmpiA(known.c_str(), path.c_str()) == 0) return;
  paths_.push_back(path);
}

void ChangedDirectories::Add(const char* source, const char* destination) {
  // A copy leaves the directory of the source as it was, so just its target is noted.
  if (mode_ != FileActionCopy) AddPath(ChangedDirectoryOf(mode_, source));
  if (mode_ == FileActionDelete || mode_ == FileActionNewDirectory) return;
  const std::string target = destination ? destination : "";
  // The files of one action mostly share a destination; a repeated one returns here, before the
  // disk is asked again. The flag is needed because an empty first destination would equal the
  // initial empty text.
  if (haveDestination_ && target == lastDestination_) return;
  haveDestination_ = true;
  lastDestination_ = target;
  AddPath(ChangedDirectoryOf(mode_, target.c_str()));
}

void ChangedDirectories::Queue() {
  for (const std::string& path : paths_) QueueChangedDirectory(path);
  paths_.clear();
}

// ---------------------------------------------------------------- the commands

namespace {

HWND DialogParentOf(ItemListModel* model) {
  HWND view = model ? model->ViewHwnd() : nullptr;
  return view ? GetParent(view) : nullptr;
}

// Runs the dialog on the items (the caller's reference is taken over) and
// refreshes the announced directories after an OK.
void RunDialog(ItemListModel* model, GItem* items, int mode) {
  // The constructor returns when the dialog has closed, so the action is already finished on the
  // next line.
  CopyMoveDialog* dialog = new (std::nothrow) CopyMoveDialog(DialogParentOf(model), items, model, mode);
  // Read at once, before another modal dialog can replace it.
  const INT_PTR result = LastModalResult;
  delete dialog;
  ReleaseChainReference(items);
  // The refresh waits until the dialog and the copied items are released; after a cancel nothing
  // was queued by this dialog.
  if (result == IDOK) HookManager.FlushChangedItems();
}

void RunOnSelection(ItemListModel* model, int mode) {
  GItem* items = SelectedItemsForAction(model);
  if (!items) return;
  RunDialog(model, items, mode);
}

}  // namespace

void CopySelectedFiles(ItemListModel* model) { RunOnSelection(model, FileActionCopy); }
void MoveSelectedFiles(ItemListModel* model) { RunOnSelection(model, FileActionMove); }
void DeleteSelectedFiles(ItemListModel* model) { RunOnSelection(model, FileActionDelete); }
void RenameSelectedFile(ItemListModel* model) { RunOnSelection(model, FileActionRename); }

void NewDirectoryHere(ItemListModel* model) {
  if (!model || model->SelectionIndex == -1) return;
  GItem* entry = model->ItemAt(model->SelectionIndex);
  if (!entry || !entry->Container || !entry->Origin) return;
  // The selected entry merely tells which menu is meant: the directory is made in the one that
  // listed it, not below the entry itself.
  GItem* menu = entry->Origin;
  if (menu->TypeCode != ItemTypeSubDirItem && menu->TypeCode != ItemTypeDirItem) return;
  GItem* clone = menu->Clone();
  if (!clone) return;
  // Without this the clone could bring the menu's neighbours or children into the dialog.
  // RunDialog then takes over the reference.
  clone->DropLinks();
  RunDialog(model, clone, FileActionNewDirectory);
}

// ---------------------------------------------------------------- select files

namespace {

// The scope buttons: "All subdirectories" always opens a new window, so it
// checks and greys "Create new window"; the other two let it be chosen.
class ScopeRadioGroup : public RadioGroup {
public:
  using RadioGroup::RadioGroup;
  // The check box is set before the base class takes the value. While the dialog has no window,
  // the value alone is set. Going back to another scope enables the box again but leaves its check
  // mark.
  void SetValue(int newValue) override {
    HWND box = dialog && dialog->hwnd ? GetDlgItem(dialog->hwnd, IDC_SELECT_NEW_WINDOW) : nullptr;
    if (box) {
      if (newValue == SelectFilesDialog::ScopeAllSubdirectories) {
        SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
        EnableWindow(box, FALSE);
      } else {
        EnableWindow(box, TRUE);
      }
    }
    RadioGroup::SetValue(newValue);
  }
};

}  // namespace

SelectFilesDialog::SelectFilesDialog(HWND parent, ItemListModel* model, GItem* directory)
    : ZModalDialog(App.hInstance, LoadFileManagerDialogs(), IDD_SELECT_FILES, parent),
      Directory(directory),
      Model(model) {
  DialogLibrary = templateModule;
  // Directory is held with a reference, but Model is not, so the caller must keep the model alive
  // while the dialog exists.
  if (Directory) Directory->AddRef();
  focusControl = IDC_SELECT_PATTERN;
  helpContext = 11;
  LastModalResult = -1;
  if (DialogLibrary) DoModal();
  else if (PendingDialog == this) PendingDialog = nullptr;
}

SelectFilesDialog::~SelectFilesDialog() {
  if (Directory) Directory->Release();
  Directory = nullptr;
  if (DialogLibrary) FreeLibrary(DialogLibrary);
  DialogLibrary = nullptr;
}

void SelectFilesDialog::OnInitDialog(int zero) {
  ZModalDialog::OnInitDialog(zero);
  new (std::nothrow) DialogControl(this, IDC_SELECT_NEW_WINDOW, 0);
  if (auto* attributes = new (std::nothrow) CheckGroup(this, -1, 0, 1)) {
    attributes->AddButton(IDC_SELECT_READ_ONLY, FILE_ATTRIBUTE_READONLY);
    attributes->AddButton(IDC_SELECT_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE);
    attributes->AddButton(IDC_SELECT_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    attributes->AddButton(IDC_SELECT_SYSTEM, FILE_ATTRIBUTE_SYSTEM);
    attributes->SetValueMixed(0, -1);
  }
  new (std::nothrow) TextControl(this, IDC_SELECT_PATTERN);
  if (auto* scope = new (std::nothrow) ScopeRadioGroup(this, -1, ScopeRoot)) {
    // The control ids double as the values of the group, which lets CanClose store a checked id
    // directly as Scope.
    for (int id : {ScopeRoot, ScopeOpen, ScopeAllSubdirectories}) scope->AddButton(id, id);
    scope->SetValue(ScopeRoot);
  }
}

void SelectFilesDialog::AfterInit() {
  // Without a path there is no listed directory behind the model, so the box for a new window is
  // checked and cannot be changed.
  if (Directory && Directory->Cmd.IsEmpty()) {
    HWND box = GetDlgItem(hwnd, IDC_SELECT_NEW_WINDOW);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    EnableWindow(box, FALSE);
  }
}

int SelectFilesDialog::CanClose(int* id) {
  if (!id || *id != IDOK) return 1;
  char pattern[260] = "";
  GetDlgItemTextA(hwnd, IDC_SELECT_PATTERN, pattern, sizeof pattern);
  Pattern = pattern;
  const LRESULT state = SendDlgItemMessageA(hwnd, IDC_SELECT_NEW_WINDOW, BM_GETCHECK, 0, 0);
  // The undecided state becomes -1, which SelectFilesInList treats like a checked box because it
  // tests for nonzero.
  NewWindow = state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? -1 : 0;
  Scope = IsDlgButtonChecked(hwnd, ScopeAllSubdirectories) ? ScopeAllSubdirectories
          : IsDlgButtonChecked(hwnd, ScopeOpen)             ? ScopeOpen
                                                            : ScopeRoot;
  return 1;
}

// Asks for a pattern and then either opens a new window filtered by it or changes the selection in
// the present one. Entries that do not match are deselected, so an earlier selection does not add
// up with the new one.
void SelectFilesInList(ItemListModel* model) {
  if (!model || !model->Root) return;
  SubDirItem* directory = nullptr;
  if (model->Root->IsDirMenu) {
    // The filter is changed below, so a clone is used and the menu on display keeps its own.
    GItem* clone = model->Root->Clone();
    // A directory menu that is no SubDirItem cannot carry the filter; its clone is released and an
    // empty SubDirItem takes its place.
    directory = dynamic_cast<SubDirItem*>(clone);
    if (directory) directory->DropLinks();
    else if (clone) clone->Release();
  }
  if (!directory) directory = new (std::nothrow) SubDirItem();
  if (!directory) return;
  SelectFilesDialog* dialog = new (std::nothrow) SelectFilesDialog(model->ViewHwnd(), model, directory);
  if (dialog && LastModalResult == IDOK) {
    const std::string pattern = dialog->Pattern.c_str();
    if (dialog->NewWindow) {
      directory->Filter.bDeapSearch = dialog->Scope == SelectFilesDialog::ScopeAllSubdirectories ? 1 : 0;
      directory->Filter.Pattern = pattern.c_str();
      OpenHierListWindow(directory);
    } else if (dialog->Scope == SelectFilesDialog::ScopeRoot) {
      // This scope goes through the direct children of the root by item, while the other walks the
      // rows of the list by index.
      for (GItem* child = model->Root->FirstChild; child; child = child->Next)
        model->SetSelectedItem(child, child->MatchesPattern(pattern.c_str()) ? 1 : 0);
    } else {
      void* cursor = model->BeginIteration(0);
      int index = 0;
      GItem* item = nullptr;
      while (cursor && model->NextEntry(cursor, &index, &item))
        model->SetSelected(index, item && item->MatchesPattern(pattern.c_str()) ? 1 : 0);
      // An iteration that began has to be ended, also when it delivered no entry.
      if (cursor) model->EndIteration(cursor);
    }
  }
  delete dialog;
  // Comes after the dialog has released its own reference, and gives up the one made here.
  directory->Release();
}
