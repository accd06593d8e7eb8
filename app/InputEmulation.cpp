// Emulated input through the system calls or the companion program.
#include "app/InputEmulation.h"
#include "app/Application.h"
#include "app/Texts.h"
#include "resources/ProgramStrings.h"

EndMenuFunction EndMenuAddress = nullptr;

namespace {
EmulatedInputObserver g_observer = nullptr;

bool Observed(const EmulatedInput& e) { return g_observer && g_observer(e); }

// Starts the companion program with "BRG16DLL.EXE <verb><arguments>".
void StartCompanion(UINT verbId, const char* verbFallback, const char* arguments) {
  char command[160], verb[32];
  LoadProgramTextOr(IDS_COMPANION, "BRG16DLL.EXE ", command, 96);
  lstrcatA(command, LoadProgramTextOr(verbId, verbFallback, verb, sizeof verb));
  lstrcatA(command, arguments);
  // The event points into the local buffer, so an observer that needs the command line after it
  // returns must copy it.
  EmulatedInput e{EmulatedInput::Companion, 0, 0, 0, 0, command};
  if (Observed(e)) return;
  // A missing companion program fails silently.
  WinExec(command, SW_SHOW);
}

void SystemKeyEvent(BYTE key, DWORD flags) {
  EmulatedInput e{EmulatedInput::Key, flags, 0, 0, key, nullptr};
  if (Observed(e)) return;
  keybd_event(key, 0, flags, 0);
}
}  // namespace

void SetEmulatedInputObserver(EmulatedInputObserver observer) { g_observer = observer; }

void InitInputEmulation() {
  char module[32], name[32];
  // GetModuleHandleA takes no reference on the module, so there is nothing to release later.
  HMODULE user = GetModuleHandleA(LoadProgramTextOr(IDS_USER32, "USER32", module, sizeof module));
  EndMenuAddress = user ? reinterpret_cast<EndMenuFunction>(
                              GetProcAddress(user, LoadProgramTextOr(IDS_END_MENU, "EndMenu", name, sizeof name)))
                        : nullptr;
}

void EmulateMouseEvent(DWORD flags, int dx, int dy) {
  if (App.osKind == 0) {
    char args[64];
    wsprintfA(args, "%d %d %d", static_cast<int>(flags), dx, dy);
    StartCompanion(IDS_MOUSE_EVENT, "MouseEvent ", args);
    return;
  }
  EmulatedInput e{EmulatedInput::Mouse, flags, dx, dy, 0, nullptr};
  if (Observed(e)) return;
  // The casts keep the bit pattern of a negative movement, which the system reads as signed again:
  // -5 still moves left or up.
  mouse_event(flags, static_cast<DWORD>(dx), static_cast<DWORD>(dy), 0, 0);
}

void ReleaseMouseButtons() {
  static const struct {
    int vk;
    DWORD up;
  } kButtons[] = {{VK_LBUTTON, MOUSEEVENTF_LEFTUP}, {VK_RBUTTON, MOUSEEVENTF_RIGHTUP}, {VK_MBUTTON, MOUSEEVENTF_MIDDLEUP}};
  // The high bit says that the button is down now; the mask drops the low bit, which only tells of
  // an earlier press.
  for (const auto& b : kButtons)
    if (GetAsyncKeyState(b.vk) & 0x8000) EmulateMouseEvent(b.up, 0, 0);
}

// A single press or release without modifiers goes straight to the system, everything else through
// EmulateKeyWithModifiers. That one calls back here with modifiers 0 and a single mode, so the
// mutual recursion ends after one level.
void EmulateKeyEvent(int key, int mode, int modifiers) {
  if (mode < KEYMODE_DOWN || mode > KEYMODE_DOWNUP) return;
  // Tested before the split, so that a whole combination travels in one command: Ctrl+C down and
  // up (key 67, mode 2, modifiers 2) gives the arguments "67 2 2". A direct call of
  // EmulateKeyWithModifiers starts the companion once per key event instead.
  if (App.osKind == 0) {
    char args[64];
    wsprintfA(args, "%u %d %u", static_cast<unsigned>(key & 0xFF), mode, static_cast<unsigned>(modifiers & 0xFFFF));
    StartCompanion(IDS_KBD_EVENT, "KbdEvent ", args);
    return;
  }
  if ((modifiers & 0xFFFF) == 0 && mode != KEYMODE_DOWNUP) {
    SystemKeyEvent(static_cast<BYTE>(key), mode == KEYMODE_UP ? KEYEVENTF_KEYUP : 0);
    return;
  }
  EmulateKeyWithModifiers(key, mode, modifiers);
}

void EmulateKeyWithModifiers(int key, int mode, int modifiers) {
  if (mode < KEYMODE_DOWN || mode > KEYMODE_DOWNUP) return;
  static const struct {
    int bit;
    int vk;
  } kModifiers[] = {{KEYMOD_SHIFT, VK_SHIFT}, {KEYMOD_CTRL, VK_CONTROL}, {KEYMOD_ALT, VK_MENU}};
  int k = key & 0xFF;
  // The modifiers must be down before the key, or the receiver sees the bare key. Ctrl+C with
  // KEYMODE_DOWNUP runs through both blocks: Ctrl down, C down, C up, Ctrl up.
  if (mode == KEYMODE_DOWN || mode == KEYMODE_DOWNUP) {
    for (const auto& m : kModifiers)
      if (modifiers & m.bit) EmulateKeyEvent(m.vk, KEYMODE_DOWN, 0);
    EmulateKeyEvent(k, KEYMODE_DOWN, 0);
  }
  // The key goes up first, while its modifiers are still held.
  if (mode == KEYMODE_UP || mode == KEYMODE_DOWNUP) {
    EmulateKeyEvent(k, KEYMODE_UP, 0);
    for (const auto& m : kModifiers)
      if (modifiers & m.bit) EmulateKeyEvent(m.vk, KEYMODE_UP, 0);
  }
}
