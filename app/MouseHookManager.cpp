// The mouse and hook manager's bookkeeping that the window library uses:
// the window map and the lists of modeless and modal dialogs with the
// message filter of the loops.
#include "app/MouseHookManager.h"
#include <new>
#include <vector>
#include "app/Application.h"
#include "app/WinUtil.h"
#include "base/Messages.h"
#include "app/window/Dialog.h"
#include "app/window/Window.h"
#include "app/window/WindowFrame.h"

MouseHookManager HookManager;

namespace {

// Sets the list busy flag for the life of a walk and puts back what was
// there before, so that a walk nested inside another (a message sent while
// a list is walked) does not clear the outer walk's flag.
class ListBusy {
public:
  // flag_ refers to the manager's own counter field, so the guard must not outlive the manager.
  explicit ListBusy(int& flag) : flag_(flag), saved_(flag) { flag_ = 1; }
  ~ListBusy() { flag_ = saved_; }
  ListBusy(const ListBusy&) = delete;
  ListBusy& operator=(const ListBusy&) = delete;

private:
  int& flag_;
  int saved_;
};

uint32_t TagOf(uint32_t key) { return key >> 16; }

// The tag in the key's high half tells which class the untyped object pointer has, so it must be
// tested before the cast. An entry with another tag counts as unmarked.
bool HasAppFlag(const MouseHookManager::MapEntry* e) {
  if (!e->object) return false;
  if (TagOf(e->key) == kWindowObjectTag) return (static_cast<ZWindow*>(e->object)->flags & ZWindow::FlagAppWindow) != 0;
  if (TagOf(e->key) == kDialogObjectTag) return (static_cast<ZDialog*>(e->object)->appMark & ZDialog::kAppMark) != 0;
  return false;
}

HWND WindowOfEntry(const MouseHookManager::MapEntry* e) {
  if (!e->object) return nullptr;
  if (TagOf(e->key) == kWindowObjectTag) return static_cast<ZWindow*>(e->object)->hwnd;
  if (TagOf(e->key) == kDialogObjectTag) return static_cast<ZDialog*>(e->object)->hwnd;
  return nullptr;
}

// New entries go to the head, which makes the list run from newest to oldest; HeadModalDialog
// relies on that. When memory runs out, the list stays as it was.
void AddDialogEntry(MouseHookManager::DialogEntry*& head, ZDialog* dialog) {
  auto* e = new (std::nothrow) MouseHookManager::DialogEntry{dialog, head};
  if (e) head = e;
}

void RemoveDialogEntry(MouseHookManager::DialogEntry*& head, ZDialog* dialog) {
  // Walks the links rather than the entries, so that the head is unlinked in the same way as an
  // entry further down. A dialog not on the list changes nothing.
  for (MouseHookManager::DialogEntry** p = &head; *p; p = &(*p)->next) {
    if ((*p)->dialog == dialog) {
      MouseHookManager::DialogEntry* gone = *p;
      *p = gone->next;
      delete gone;
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- window map

void MouseHookManager::RegisterWindowObject(uint16_t lowHandle, uint16_t tag, void* object) {
  ListBusy busy(listBusy);
  // Duplicates are not looked for: a second entry with the same key sits nearer the head and is
  // found before the older one.
  auto* e = new (std::nothrow) MapEntry{static_cast<uint32_t>(lowHandle) | (static_cast<uint32_t>(tag) << 16), object,
                                        windowMap};
  if (e) windowMap = e;
}

void MouseHookManager::UnregisterWindowObject(uint32_t key, void* object) {
  ListBusy busy(listBusy);
  for (MapEntry** p = &windowMap; *p; p = &(*p)->next) {
    // Keys hold only 16 bits of the handle, so two entries can share one. Giving the object makes
    // sure that the caller's own entry goes, not a newer one with the same key.
    if ((*p)->key == key && (!object || (*p)->object == object)) {
      MapEntry* gone = *p;
      *p = gone->next;
      delete gone;
      return;
    }
  }
}

void* MouseHookManager::FindWindowObject(uint32_t key) {
  MapEntry* prev = nullptr;
  int position = 0;
  for (MapEntry* e = windowMap; e; prev = e, e = e->next, ++position) {
    if (e->key != key) continue;
    // Move to front keeps the busiest windows near the head; the first
    // three stay where they are, and nothing moves under a walk.
    if (position >= 3 && !listBusy && prev) {
      // With the map A B C D E, a search for D (position 3) leaves D A B C E, while a search for C
      // (position 2) moves nothing.
      prev->next = e->next;
      e->next = windowMap;
      windowMap = e;
    }
    return e->object;
  }
  return nullptr;
}

void MouseHookManager::MarkAppWindow(void* object) {
  ListBusy busy(listBusy);
  for (MapEntry* e = windowMap; e; e = e->next) {
    if (e->object != object) continue;
    if (TagOf(e->key) == kWindowObjectTag)
      static_cast<ZWindow*>(object)->flags |= ZWindow::FlagAppWindow;
    else if (TagOf(e->key) == kDialogObjectTag)
      static_cast<ZDialog*>(object)->appMark |= ZDialog::kAppMark;
    return;
  }
}

// Neither unlinks the entry nor clears its flag: a caller that loops gets the same object again
// until that object has left the map.
void* MouseHookManager::NextAppWindowToClose(uint32_t* tag) {
  ListBusy busy(listBusy);
  for (MapEntry* e = windowMap; e; e = e->next) {
    if (HasAppFlag(e)) {
      if (tag) *tag = TagOf(e->key);
      return e->object;
    }
  }
  return nullptr;
}

HWND MouseHookManager::FindOpenAppWindow() {
  ListBusy busy(listBusy);
  for (MapEntry* e = windowMap; e; e = e->next) {
    if (!HasAppFlag(e)) continue;
    HWND w = WindowOfEntry(e);
    return (w && IsWindow(w)) ? w : nullptr;
  }
  return nullptr;
}

void MouseHookManager::RefreshAppWindows() {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  std::vector<HWND> windows;
  {
    // The inner block ends the busy state before any message is sent, so lookups made by the
    // handlers may reorder the map again.
    ListBusy busy(listBusy);
    for (MapEntry* e = windowMap; e; e = e->next) {
      HWND w = WindowOfEntry(e);
      if (HasAppFlag(e) && w && IsWindow(w)) windows.push_back(w);
    }
  }
  // Sent from a copy: the windows' handlers may change the map.
  for (HWND w : windows) {
    // Tested again, since the handler of an earlier window may have destroyed this one.
    if (!IsWindow(w)) continue;
    SendMessageA(w, WM_KEYDOWN, VK_F12, 0);
    RefreshWindowFrame(w);
  }
  SetCursor(old);
}

// ---------------------------------------------------------------- dialogs

void MouseHookManager::AddModelessDialog(ZDialog* dialog) {
  ListBusy busy(listBusy);
  AddDialogEntry(modelessDialogs, dialog);
}

void MouseHookManager::RemoveModelessDialog(ZDialog* dialog) {
  ListBusy busy(listBusy);
  RemoveDialogEntry(modelessDialogs, dialog);
}

void MouseHookManager::AddModalDialog(ZDialog* dialog) {
  ListBusy busy(listBusy);
  AddDialogEntry(modalDialogs, dialog);
}

void MouseHookManager::RemoveModalDialog(ZDialog* dialog) {
  ListBusy busy(listBusy);
  RemoveDialogEntry(modalDialogs, dialog);
}

ZDialog* MouseHookManager::HeadModalDialog() const { return modalDialogs ? modalDialogs->dialog : nullptr; }

HWND MouseHookManager::TopModalDialog() {
  ZDialog* d = HeadModalDialog();
  return d ? d->hwnd : nullptr;
}

// Compares the pointer without following it, so it may be asked about a dialog that has already
// been deleted.
bool MouseHookManager::IsModelessRegistered(ZDialog* dialog) const {
  for (DialogEntry* e = modelessDialogs; e; e = e->next)
    if (e->dialog == dialog) return true;
  return false;
}

void MouseHookManager::EndModalDialogs() {
  ZDialog* cancelled = nullptr;
  for (;;) {
    ZDialog* next = nullptr;
    {
      ListBusy busy(listBusy);
      // Each round searches from the head again, because closing and pumping can change the list.
      for (DialogEntry* e = modalDialogs; e; e = e->next) {
        // The dialog just cancelled may still head the list while its closing is under way. It is
        // passed over so that the next older one gets its turn; the remembered pointer is only
        // compared, never followed.
        if (e == modalDialogs && e->dialog == cancelled) continue;
        if (e->dialog && e->dialog->hwnd && IsWindow(e->dialog->hwnd)) {
          next = e->dialog;
          break;
        }
      }
    }
    if (!next) return;
    cancelled = next;
    next->Close(IDCANCEL);
    PumpMessages(&App, 500);
  }
}

// Runs two passes over the copy: the system's dialog keyboard handling is offered to every dialog
// first, and only when none takes the message do the dialogs see it as WM_PRETRANSLATEMSG. The
// first dialog to accept ends the search.
int MouseHookManager::PreTranslateMessage(MSG* msg) {
  if (!modelessDialogs) return 0;
  // A copy of the list: a dialog may close (and leave the list) while it
  // handles the message.
  std::vector<ZDialog*> dialogs;
  {
    ListBusy busy(listBusy);
    for (DialogEntry* e = modelessDialogs; e; e = e->next)
      if (e->dialog && e->dialog->hwnd && IsWindow(e->dialog->hwnd)) dialogs.push_back(e->dialog);
  }
  for (ZDialog* d : dialogs) {
    // The registration test must come first: a dialog that closed during an earlier call may be
    // gone, and reading its hwnd would then touch freed memory.
    if (!IsModelessRegistered(d) || !d->hwnd || !IsWindow(d->hwnd)) continue;
    // IsDialogMessageA has already translated and dispatched a message that it accepts, so the
    // loop must not dispatch it again.
    if (IsDialogMessageA(d->hwnd, msg)) return 1;
  }
  for (ZDialog* d : dialogs) {
    if (!IsModelessRegistered(d) || !d->hwnd || !IsWindow(d->hwnd)) continue;
    // The message travels as a pointer to the caller's MSG, which works because SendMessageA
    // returns only after the dialog has handled it.
    if (SendMessageA(d->hwnd, WM_PRETRANSLATEMSG, 0, reinterpret_cast<LPARAM>(msg))) return 1;
  }
  return 0;
}

