// The console window "WIO": a scroll-back buffer of text lines that the
// interpreter writes to, and the keyboard input of scripts. The first
// output opens it; the user can scroll, select, copy and paste.
#pragma once
#include "interp/Console.h"
#include <windows.h>
#include <cstdint>
#include <string>

class WIO {
public:
  // The console's window and object; null when either cannot be made.
  static WIO* Create(uint32_t bufferSize);

  HWND hwnd = nullptr;
  uint32_t bufferSize = 0;
  uint32_t used = 0;  // bytes of the buffer in use, its leading zero included
  int fontObject = SYSTEM_FIXED_FONT;
  int charWidth = 10;
  int charHeight = 16;
  int clientWidth = 0;
  int clientHeight = 0;
  int visibleColumns = 0;
  int visibleRows = 0;
  int cursorColumn = 0;
  int lineCount = 1;
  int firstLine = 0;
  int firstColumn = 0;
  // Lines stored one after another, each ended by a zero byte, the whole
  // preceded by one zero byte. Positions are offsets into it.
  char* buffer = nullptr;
  uint32_t firstVisible = 1;  // start of the first visible line
  uint32_t lineStart = 1;     // start of the current (last) line
  uint32_t writePos = 1;
  uint32_t inputStart = 1;
  char keys[256] = {};
  int keyWrite = 0;
  int keyRead = 0;
  int64_t selectionStart = -1;  // none when -1
  int64_t selectionEnd = -1;
  bool painting = false;
  bool echo = true;
  bool waitingForKey = false;
  int receivedKey = 0;
  std::string logName;
  bool caretShown = false;

  // Appends text (control characters act), keeps the cursor visible and
  // serves pending window messages.
  void Write(const char* text, size_t length);
  // Empties the buffer and every position.
  void Reset();
  // The buffer's lines joined by line feeds.
  std::string Text() const;
  // The current line's end (its zero byte).
  uint32_t LineEnd() const;

  virtual ~WIO();

protected:
  friend LRESULT CALLBACK WioWindowProcedure(HWND, UINT, WPARAM, LPARAM);
  virtual LRESULT OnCreate();
  virtual void OnPaint();
  virtual void OnSize(int width, int height);
  virtual void OnCommand(WPARAM wParam, LPARAM lParam) {}
  virtual LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void OnChar(int c);
  virtual void OnKeyDown(UINT message, int key);
  virtual void OnHorizontalScroll(int code, int position);
  virtual void OnVerticalScroll(int code, int position);
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  virtual void OnMouseMove(WPARAM keys, int x, int y);
  virtual void OnLeftButtonDown(int x, int y);
  virtual LRESULT OnLeftButtonUp(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefaultProcedure(UINT message, WPARAM wParam, LPARAM lParam);

public:
  // Sets the scroll bars' ranges and positions; without now, at most every
  // 50 ms.
  void UpdateScrollBars(bool now = true);
  // Scrolls so that the cursor shows; repaints everything after a jump,
  // else the lines from firstChanged to the current one.
  void KeepCursorVisible(int firstChanged);
  // Types pasted text as keys: the size bytes at text, up to a zero among
  // them (clipboard text of another program may lack its zero).
  void TypePasted(const char* text, size_t size);

private:
  void StoreChar(char c);
  void NewLine();
  void MakeRoom(size_t length);
  void PlaceCaret();
  uint32_t LineOffset(int line) const;
  int64_t CharAt(int x, int y) const;
  bool IsSelected(uint32_t offset) const;
  void CopySelection();
  void PasteClipboard();
  void MeasureFont();

public:
  int busy = 0;       // inside a call that serves window messages
  bool gone = false;  // the window was destroyed while busy
  bool repaintAll = false;  // lines on view were dropped from the buffer
  int linesAdded = 0;       // by the text being written
  int scrollShown[4] = {-1, -1, -1, -1};  // the scroll bars' ranges and positions as last set
  DWORD scrollTick = 0;
  bool scrollStale = false;  // writes since the bars were last set
};

// The console that output goes to: the one that last had the focus, or a
// new one with an 8192-byte buffer when none was ever opened; null once the
// last console has been closed.
WIO* CurrentConsole();
WIO* CreateConsoleWindow(uint32_t bufferSize);
void ConsoleWrite(WIO* console, const char* text, size_t length);
// Serves window messages until a key arrives: its character, or the
// virtual key code times 256 for a key without one; 0 when the console went.
int ConsoleWaitKey();
// A key typed ahead (kept by the console while nobody waited; Enter as its
// key code times 256), else the next key as ConsoleWaitKey gives it.
int ConsoleNextKey();
// Serves messages until a typed character is there: -1 for Ctrl+Z, a line
// feed for Enter. Without a console the program ends with -1.
int ConsoleReadChar();
// An edited line (without its line end) into buffer; null at Ctrl+Z.
// Characters beyond the capacity are dropped with a beep.
char* ConsoleGetLine(char* buffer, size_t capacity);
void ConsoleReset(WIO* console);
// Dispatches every pending message of this thread without waiting.
void PumpMessages();

int OpenConsoleCount();
// After the run: Escape or Ctrl+Break closes a console; the current one's
// title gets "Inactive: " in front; then messages are served until the last
// console has been closed.
void FinishRunAndWait();
bool RunFinished();
// Closes every console window.
void CloseAllConsoles();
// Test seam: forgets that the last console was closed and that the run
// finished.
void ResetConsoleState();

// The sink that writes to the current console (the default one).
ConsoleSink& WindowConsoleSink();
