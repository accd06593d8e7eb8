// The self-drawn frame of the program's own top-level windows: a message
// filter that ZWindowProc offers every message first. It takes the caption,
// system-menu and sizing-border styles away from the real window, keeps the
// style as it was, and then computes the non-client area, answers hit
// tests, paints caption, buttons and borders through the current draw style
// and handles the mouse on them through its frame elements
// (FrameElements.h).
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"

class FrameButton;
class FrameWatch;
class GItem;
class MenuDrawStyle;

// Ten system metrics that every frame element reads, in this order.
struct FrameMetrics {
  int dialogFrameWidth = 0;   // SM_CXDLGFRAME
  int dialogFrameHeight = 0;  // SM_CYDLGFRAME
  int frameWidth = 0;         // SM_CXFRAME
  int frameHeight = 0;        // SM_CYFRAME
  int captionHeight = 0;      // SM_CYCAPTION
  int buttonHeight = 0;       // SM_CYSIZE
  int buttonWidth = 0;        // SM_CXSIZE
  int borderWidth = 0;        // SM_CXBORDER
  int borderHeight = 0;       // SM_CYBORDER
  int menuHeight = 0;         // SM_CYMENU

  // Reads the ten values from the system.
  void Fill();
};

// The one shared record, filled at start and by CacheFrameMetrics.
extern FrameMetrics SharedFrameMetrics;

// Refills the shared metrics and has the program's windows refresh their
// frames (after a display or configuration change).
void CacheFrameMetrics();

class WindowFrame {
public:
  // Frame flags.
  enum : uint32_t { FlagCloseButton = 1, FlagRollUpButton = 2, FlagRolledUp = 8 };
  // State bits.
  enum : uint32_t { StateActive = 0x400 };
  static constexpr int kMaxElements = 24;

  // window: the framed window, or 0 to bind it with the first message.
  // defaultProc: asked for the system's own hit-test code (and the other
  // defaults of the frame). styleHolder: the cell of the draw style to
  // paint with at paint time. systemMenuItem: the item whose copy the
  // system-menu popup shows, or null; the frame keeps a reference of its own.
  WindowFrame(HWND window, WNDPROC defaultProc, MenuDrawStyle** styleHolder, GItem* systemMenuItem);
  WindowFrame(const WindowFrame&) = delete;
  WindowFrame& operator=(const WindowFrame&) = delete;

  // ---- virtual operations, in slot order ----
  virtual ~WindowFrame();
  // (Re)builds the elements from the window's current style.
  virtual void AttachButtons();

  // Offered every message of the framed window before the window's own
  // handler. Clears passOn when it consumed the message; sets skipDefault
  // to keep the default window procedure from running when it goes on.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Whether HandleMessage does anything with the message once the frame
  // knows its window; the window's procedure skips the frame for the rest
  // (an owner-drawn list's measure and delete notices, thousands at a time).
  bool TakesMessage(UINT message) const;
  // Sets the window's style, rebuilds the elements and has the frame
  // computed and drawn again.
  void SetWindowStyle(LONG style);
  // The first element with the id, or null.
  FrameButton* FindButton(int id);
  // Puts an element into the first free slot; 0 when all 24 are taken.
  int AddButton(FrameButton* element);
  // Runs the action of the element with the id (31 the roll-up button);
  // 0 when the frame has no such element.
  int RunElementAction(int elementId);

  // The answer to WM_NCHITTEST for a screen point (also for the pressed
  // element's mouse moves).
  LRESULT HitTest(HWND hwnd, LPARAM point, bool* consumed);
  // Paints every element into a device context of the whole window.
  void PaintElements();
  MenuDrawStyle* Style() const { return styleHolder ? *styleHolder : nullptr; }
  bool IsActive() const { return (state & StateActive) != 0; }
  // The inner offset of the caption buttons: the sizing frame, else the
  // border, else nothing, by the saved style.
  SIZE InnerOffset() const;

  // ---- fields, in order ----
  uint32_t savedStyle = 0;
  uint32_t frameFlags = 0;
  uint32_t state = 0;
  int passOn = 1;
  int skipDefault = 0;
  HWND window = nullptr;
  int pressedElement = 0;
  int keptHeight = 0;
  WNDPROC defaultProc = DefWindowProcA;
  MenuDrawStyle** styleHolder = nullptr;
  GItem* systemMenuItem = nullptr;
  int systemMenuOpen = 0;   // cleared by timer 1 of the window
  FrameMetrics* metrics = &SharedFrameMetrics;
  FrameButton* elements[kMaxElements] = {};
  Char text;

private:
  friend class FrameWatch;
  FrameWatch* watches = nullptr;  // told when the frame goes
  void DeleteElements();
  LRESULT OnCalcSize(HWND hwnd, LPARAM lParam);
  LRESULT OnGetText(WPARAM size, char* buffer);
  void OnGetMinMaxInfo(HWND hwnd, MINMAXINFO* info);
  LRESULT OnSysCommand(HWND hwnd, WPARAM command);
  // The system-menu popup at the cursor; whether it was shown.
  bool OpenSystemMenuAtCursor(HWND hwnd);
  // The pressed element's mouse move or button up at a screen point.
  void PressedMouse(HWND hwnd, UINT message, POINT point, int code);
};

// The variants by DrawStyle. They behave as the base; each attaches at once
// when given a window.
class WindowFrame1 : public WindowFrame {
public:
  WindowFrame1(HWND window, WNDPROC defaultProc, MenuDrawStyle** styleHolder, GItem* systemMenuItem);
  ~WindowFrame1() override;
  void AttachButtons() override;
  int32_t reserved[5] = {};
};
class WindowFrame2 : public WindowFrame {
public:
  WindowFrame2(HWND window, WNDPROC defaultProc, MenuDrawStyle** styleHolder, GItem* systemMenuItem);
  ~WindowFrame2() override;
  void AttachButtons() override;
};
class WindowFrame3 : public WindowFrame2 {
public:
  WindowFrame3(HWND window, WNDPROC defaultProc, MenuDrawStyle** styleHolder, GItem* systemMenuItem);
  ~WindowFrame3() override;
};

// The frame of one of the program's own windows for the configured
// DrawStyle: 1, 2, 3 their variants, any other value the base frame.
WindowFrame* CreateWindowFrame(HWND window, WNDPROC defaultProc, MenuDrawStyle** styleHolder, GItem* systemMenuItem);

// Watches one frame across a call that may destroy it (a modal popup, a
// pumped message, a sent one): Gone() tells afterwards whether that frame
// was destroyed meanwhile; then neither it nor its elements may be
// touched. Whatever happens to other frames does not count.
class FrameWatch {
public:
  explicit FrameWatch(WindowFrame* frame);
  ~FrameWatch();
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;
  bool Gone() const { return frame_ == nullptr; }

private:
  friend class WindowFrame;
  WindowFrame* frame_;
  FrameWatch* next_ = nullptr;
};
