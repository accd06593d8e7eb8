// The command-line pane of a hierarchical list window: its strip with the
// toggle between the one-line field and the console, the edit field with
// its prompt and keys, and the button that makes and removes the pane.
#include <new>
#include <string>
#include "app/Application.h"
#include "app/window/Window.h"
#include "menuview/ItemListModel.h"
#include "menuview/MenuWindows.h"
#include "shell/cmdline/CmdLine.h"

namespace {
constexpr char kPromptText[] = "$P$G";
constexpr int kOneLineHeight = 20;
constexpr int kToggleId = 55;
constexpr int kToggleKind = 8;
constexpr int kButtonSize = 16;
constexpr int kButtonRoom = 30;

// Posts WM_SIZE with the client size of this moment, so the layout runs later from the message
// loop and not inside the caller. A null or already destroyed window is left alone.
void PostLayout(HWND window) {
  if (!window || !IsWindow(window)) return;
  RECT client;
  GetClientRect(window, &client);
  PostMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}
}  // namespace

// ---------------------------------------------------------------- prompt

std::string ExpandPrompt(const char* prompt, const char* directory) {
  std::string out;
  // The limit is tested between steps, and one "$P" can add a whole directory at once, so the text
  // is also cut to 1023 after the loop. "$P$G" with "C:\TEMP" gives "C:\TEMP>". Codes count in
  // upper case only: "$g" falls to the default and gives a space.
  for (const char* p = prompt ? prompt : ""; *p && out.size() < 1023; ++p) {
    if (*p != '$') {
      out += *p;
      continue;
    }
    const char code = p[1];
    // A lone "$" at the very end is dropped; stepping past it would carry the loop beyond the
    // terminator.
    if (!code) break;
    ++p;
    switch (code) {
      case '$': out += '$'; break;
      case 'A': out += '&'; break;
      case 'B': out += '|'; break;
      case 'C': out += '('; break;
      case 'F': out += ')'; break;
      case 'G': out += '>'; break;
      case 'L': out += '<'; break;
      case 'Q': out += '='; break;
      case 'H': out += '\b'; break;
      case '_': out += "\r\n"; break;
      case 'P': out += directory ? directory : ""; break;
      default: out += ' '; break;
    }
  }
  if (out.size() > 1023) out.resize(1023);
  return out;
}

// ---------------------------------------------------------------- edit field

ZCmdLineEdit::ZCmdLineEdit(ZCmdLine* pane, HWND parent) : ZWindow(nullptr, parent), Pane(pane) { hwnd = nullptr; }

// Links are cut in both directions first, so neither the pane nor the interpreter keeps a pointer
// to a freed field. The interpreter is deleted here only when idle; otherwise RunCurrentLine
// deletes it once it sees Closed.
ZCmdLineEdit::~ZCmdLineEdit() {
  if (Pane && Pane->Edit == this) Pane->Edit = nullptr;
  CmdLineInterpreter* interpreter = Interpreter;
  Interpreter = nullptr;
  if (interpreter) {
    interpreter->Edit = nullptr;
    interpreter->Window = nullptr;
    // A command still runs (this field went from inside its abort
    // callback): the interpreter goes when the command has returned.
    if (interpreter->Running) interpreter->Closed = true;
    else delete interpreter;
  }
  // The control's own procedure goes back before the map entry goes.
  if (hwnd && IsWindow(hwnd) && previousProc &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) == ZWindowProc)
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
  previousProc = nullptr;
  ZWindow::Detach();
}

// The control starts with no size; the pane's OnSize gives it one. On failure 0 is returned and
// the pane's constructor deletes this object.
int ZCmdLineEdit::Create() {
  HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0,
                              0, 0, parentWindow, nullptr, App.hInstance, nullptr);
  if (!edit) return 0;
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
  // Subclassed: the control's procedure is kept for everything this object
  // passes on.
  Attach(edit);
  ShowPrompt();
  return 1;
}

LRESULT ZCmdLineEdit::OnKey(HWND h, UINT key, int down, int repeat, UINT keyFlags) {
  // While a command runs, keys go nowhere: the command's abort callback
  // lets messages through, and a second line must not start inside it.
  if (Interpreter && Interpreter->Running) return 0;
  if (key == VK_RETURN && !OutputBusy) {
    if (down) {
      // The command may destroy the field and this object with it, so afterwards only locals may
      // be used until WindowObjectLives has confirmed the object.
      HWND window = h;
      RunCurrentLine();
      if (!WindowObjectLives(window, this)) return 0;
      ShowPrompt();
    }
    return 0;
  }
  return ZWindow::OnKey(h, key, down, repeat, keyFlags);
}

LRESULT ZCmdLineEdit::OnChar(HWND h, int character, int repeat) {
  // Enter also arrives as a '\r' character. OnKey has handled the key by then, and passing the
  // character on would put a second line break into the text.
  if (character == '\r' || OutputBusy || (Interpreter && Interpreter->Running)) return 0;
  return ZWindow::OnChar(h, character, repeat);
}

void ZCmdLineEdit::SetText(const char* text) {
  if (hwnd) SetWindowTextA(hwnd, text ? text : "");
}

void ZCmdLineEdit::AppendText(const char* text) { SetText((GetText() + (text ? text : "")).c_str()); }

std::string ZCmdLineEdit::GetText() const {
  if (!hwnd) return std::string();
  const int length = GetWindowTextLengthA(hwnd);
  // One place more than the length, for the terminator that GetWindowTextA writes; the resize then
  // takes it off.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(hwnd, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// The last line of the text, wherever the caret stands: "C:\>dir\r\nC:\>ver" gives "C:\>ver", and
// a text ending in a line feed gives an empty line.
std::string ZCmdLineEdit::CurrentLine() const {
  const std::string text = GetText();
  const size_t feed = text.rfind('\n');
  return feed == std::string::npos ? text : text.substr(feed + 1);
}

void ZCmdLineEdit::CaretToEnd() {
  if (!hwnd) return;
  const int length = GetWindowTextLengthA(hwnd);
  SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(length), length);
  SendMessageA(hwnd, EM_SCROLLCARET, 0, 0);
}

void ZCmdLineEdit::InsertOutput(const char* text) {
  if (!hwnd) return;
  // While this is set, OnChar drops characters and OnKey does not take Enter as a command, so
  // typing cannot mix with the output being inserted.
  OutputBusy = true;
  CaretToEnd();
  SendMessageA(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text ? text : ""));
  OutputBusy = false;
}

// The console keeps its history and gets the text added; the one-line field is replaced, so only
// the newest prompt stays.
void ZCmdLineEdit::ShowText(const char* text) {
  if (Pane && Pane->Expanded) AppendText(text);
  else SetText(text);
  CaretToEnd();
}

std::string ZCmdLineEdit::Prompt() const {
  // Before the first command there is no interpreter and so no directory: "$P" adds nothing and
  // the prompt is ">" alone.
  if (!Interpreter) return ExpandPrompt(kPromptText, nullptr);
  const std::string directory = Interpreter->CurrentDirectory();
  return ExpandPrompt(kPromptText, directory.c_str());
}

void ZCmdLineEdit::ShowPrompt() { ShowText(Prompt().c_str()); }

// The prompt is cut off by its length, not by comparing text: "C:\>dir" with the four-character
// prompt "C:\>" gives "dir". A line no longer than the prompt gives an empty command.
std::string ZCmdLineEdit::CommandOfCurrentLine() const {
  const std::string line = CurrentLine();
  const size_t prompt = Prompt().size();
  return line.size() > prompt ? line.substr(prompt) : std::string();
}

void ZCmdLineEdit::RunCurrentLine() {
  // Read before anything changes. The line break below would make the current line empty, and a
  // new interpreter would add its directory to the prompt, whose greater length would then cut
  // into the command typed after ">".
  const std::string command = CommandOfCurrentLine();
  AppendText("\r\n");
  if (!Interpreter) Interpreter = new (std::nothrow) CmdLineInterpreter(this, hwnd);
  // RunCommand may free this object, so everything after it goes through the local pointer.
  // Running must be set before the call: it makes the destructor mark the interpreter Closed and
  // not delete it under its own command.
  CmdLineInterpreter* interpreter = Interpreter;
  if (!interpreter) return;
  interpreter->Running = true;
  interpreter->RunCommand(command.c_str());
  interpreter->Running = false;
  // The field (and with it this object) went during the command.
  if (interpreter->Closed) delete interpreter;
}

// ---------------------------------------------------------------- the pane

ZCmdLine::ZCmdLine(MenuWindow* owner)
    : CaptionStrip(owner ? owner->hwnd : nullptr), Owner(owner), OwnerWindow(owner ? owner->hwnd : nullptr) {
  // Linked even when the strip's window was not made; ToggleCommandLinePane takes the link back in
  // that case.
  if (owner) owner->CommandLine = this;
  if (!Window) return;
  ZCmdLineEdit* edit = new ZCmdLineEdit(this, Window);
  if (edit && !edit->Create()) {
    delete edit;
    edit = nullptr;
  }
  Edit = edit;
  const RECT r = {0, 0, -1, 0};
  const StripPartDescription parts[2] = {
      {StripPart::KindButton, "", r, kToggleKind, 0, kToggleId, PanelButton::Toggle, nullptr},
      {0xFFFFFFFFu, nullptr, r, 0, 0, 0, 0, nullptr},
  };
  AddParts(parts);
  SetHeight(kButtonSize);
}

ZCmdLine::~ZCmdLine() {
  // The field may be destroyed later than the pane, and its destructor would otherwise write to
  // the freed pane.
  if (Edit) Edit->Pane = nullptr;
  Edit = nullptr;
  // The owner may have gone first, so it is checked through the saved window handle before its
  // CommandLine is read. A newer pane's link is left as it is.
  if (Owner && WindowObjectLives(OwnerWindow, Owner) && Owner->CommandLine == this) Owner->CommandLine = nullptr;
}

void ZCmdLine::OnSize(int width, int height) {
  // The room on the right stays free for the toggle: a strip 200 wide gives a field of 170, and
  // one of 30 or less gives width 0, never a negative one.
  if (Edit && Edit->hwnd) MoveWindow(Edit->hwnd, 0, 0, width > kButtonRoom ? width - kButtonRoom : 0, height, TRUE);
}

void ZCmdLine::OnButtonAction(PanelButton* button) {
  if (button && button->Kind == kToggleKind) SetExpanded((button->ButtonFlags & PanelButton::On) ? 1 : 0);
}

void ZCmdLine::SetCurrentItem(ItemListModel*) {}

int ZCmdLine::GetPaneHeight() const { return Expanded ? -1 : kOneLineHeight; }

void ZCmdLine::SetExpanded(int on) {
  Expanded = on != 0;
  if (Edit && Edit->hwnd) {
    LONG_PTR style = GetWindowLongPtrA(Edit->hwnd, GWL_STYLE);
    if (Expanded) style |= WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    else style &= ~static_cast<LONG_PTR>(WS_VSCROLL | ES_MULTILINE);
    SetWindowLongPtrA(Edit->hwnd, GWL_STYLE, style);
    // A changed style does not reach the frame of an existing window by itself; SWP_FRAMECHANGED
    // makes the scroll bar appear or go.
    SetWindowPos(Edit->hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  // The parent is laid out, not the strip, because GetPaneHeight now answers differently.
  PostLayout(Window ? GetParent(Window) : nullptr);
}

void ToggleCommandLinePane(MenuWindow* window) {
  if (!window || !window->hwnd) return;
  HWND h = window->hwnd;
  if (ZCmdLine* old = window->CommandLine) {
    // Cleared before the pane goes, so that messages sent during the destruction find no
    // half-destroyed pane through the window.
    window->CommandLine = nullptr;
    HWND strip = old->Window;
    if (strip && IsWindow(strip)) DestroyWindow(strip);
    else delete old;
  } else {
    ZCmdLine* pane = new (std::nothrow) ZCmdLine(window);
    if (pane && !pane->Window) {
      window->CommandLine = nullptr;
      delete pane;
    } else if (pane && pane->Edit && pane->Edit->hwnd) {
      SetFocus(pane->Edit->hwnd);
    }
  }
  PostLayout(h);
}
