// The command line of a hierarchical list window: a pane between the list
// and the caption strip with an edit field that shows a DOS-like prompt
// (ZCmdLine, ZCmdLineEdit), and the interpreter that carries out the typed
// lines through its own handle of dirops32 or starts the program a word
// names (CmdLineInterpreter).
#pragma once
#include <windows.h>
#include <string>
#include "app/window/Window.h"
#include "items/FileOperationSession.h"
#include "menuview/MenuWindowStrip.h"

class MenuWindow;
class ItemListModel;
class ZCmdLine;
class ZCmdLineEdit;

// ---------------------------------------------------------------- pure steps

// The prompt with its "$" codes replaced ("$P": the directory, or nothing
// when there is none yet; codes are upper case only, anything else after
// "$" gives a blank).
std::string ExpandPrompt(const char* prompt, const char* directory);

// A typed line split into its command word, the letters of an option group
// right after the word ("-r", "/r"), the first argument and the rest of the
// line as the second argument.
struct CmdLineWords {
  std::string word;
  std::string options;
  std::string first;
  std::string second;
  bool recursive = false;  // option letter r
};
CmdLineWords SplitCmdLine(const char* line);

// ---------------------------------------------------------------- interpreter

class CmdLineInterpreter : public FopLibrary {
public:
  // Binds the library and opens the handle, starting at c:\ .
  CmdLineInterpreter(ZCmdLineEdit* edit, HWND window);
  ~CmdLineInterpreter();

  // Carries out one line: 1 when there was nothing to report, 0 after an
  // error was printed.
  int RunCommand(const char* line);
  // The handle's current directory; empty without a handle.
  std::string CurrentDirectory();
  void Output(const char* text);
  void Clear();

  // ---- fields, in order ----
  FOP_HANDLE Handle = nullptr;
  HWND Window = nullptr;
  ZCmdLineEdit* Edit = nullptr;
  // A command is being carried out (its library call may be on the stack).
  bool Running = false;
  // The text field went while a command ran: the abort callback answers
  // stop, and the interpreter goes once the command returned.
  bool Closed = false;
  // The question the library asked during the command (code 0: none); every
  // question is answered with cancel.
  FOP_NOTIFY Declined = {};

private:
  int RunProgram(const char* line, const CmdLineWords& words, const std::string& directory);
  int LibraryMissing();
};

// ---------------------------------------------------------------- the pane

class ZCmdLineEdit : public ZWindow {
public:
  ZCmdLineEdit(ZCmdLine* pane, HWND parent);
  ~ZCmdLineEdit() override;
  int Create() override;
  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;
  LRESULT OnChar(HWND hwnd, int character, int repeat) override;

  void SetText(const char* text);
  void AppendText(const char* text);
  std::string GetText() const;
  // The text after the last line feed, or all of it.
  std::string CurrentLine() const;
  void CaretToEnd();
  void InsertOutput(const char* text);
  // Appended in the console, replacing everything in the one-line field.
  void ShowText(const char* text);
  std::string Prompt() const;
  void ShowPrompt();
  // The current line without the prompt's length; empty when it is not longer.
  std::string CommandOfCurrentLine() const;
  // Runs the command of the last line and shows the next prompt.
  void RunCurrentLine();

  // ---- fields, in order ----
  ZCmdLine* Pane = nullptr;
  CmdLineInterpreter* Interpreter = nullptr;
  bool OutputBusy = false;
};

class ZCmdLine : public CaptionStrip {
public:
  // The pane of the menu window, which keeps it as its command line.
  explicit ZCmdLine(MenuWindow* owner);
  ~ZCmdLine() override;
  void OnSize(int width, int height) override;
  void OnButtonAction(PanelButton* button) override;

  void SetCurrentItem(ItemListModel* model);
  // 20 as a one-line field, -1 (all the room above the strip) when expanded.
  int GetPaneHeight() const;
  void SetExpanded(int on);

  // ---- fields, in order ----
  MenuWindow* Owner = nullptr;
  HWND OwnerWindow = nullptr;
  ZCmdLineEdit* Edit = nullptr;
  bool Expanded = false;

  // The library's callbacks; the record's user data is the interpreter.
  __declspec(dllexport) static int __cdecl MyNotifyProc(FOP_HANDLE handle, FOP_NOTIFY* notice);
  __declspec(dllexport) static FOP_ANSWER __cdecl MyConfirmProc(FOP_HANDLE handle, FOP_NOTIFY* notice);
  __declspec(dllexport) static int __cdecl MyAbortProc(FOP_HANDLE handle, FOP_USERDATA userData);
};

// The command-line button of a list window's strip: makes the pane of the
// window when it has none, else removes it; the window lays itself out again.
void ToggleCommandLinePane(MenuWindow* window);
