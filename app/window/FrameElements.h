// The elements of a self-drawn window frame: caption buttons, the caption
// area, the thin outline and the sizing frame with its edge trackers. Each
// element's id doubles as the hit-test code that the frame answers for it;
// an element knows its rectangle in window coordinates, paints itself
// through the current draw style and reacts to the mouse messages that the
// frame routes to it.
#pragma once
#include <windows.h>
#include "hooklib/HookEventRecord.h"

class WindowFrame;
class MenuDrawStyle;

// Element ids (and hit-test codes) of the frame.
enum FrameElementId : int {
  kCaptionMoveId = HTCAPTION,  // the caption area while FullDrag is off
  kCloseButtonId = 30,
  kRollUpButtonId = 31,
  kCaptionDragId = 102,        // the caption area while FullDrag is on
  kSysMenuButtonId = 103,
  kMinimizeButtonId = 108,
  kMaximizeButtonId = 109,
  kFrameOutlineId = 118,
  kFrameTrackerId = -1,
};

class FrameButton {
public:
  // Adds itself to the frame's list (which then owns it) when a slot is free.
  FrameButton(WindowFrame* frame, int id);
  FrameButton(const FrameButton&) = delete;
  FrameButton& operator=(const FrameButton&) = delete;
  virtual ~FrameButton() = default;

  // ---- virtual operations, in slot order; point in screen coordinates,
  // code the hit-test code of the message; nonzero: consumed ----
  virtual int ButtonDown();
  virtual int ButtonUp(POINT point, int code);
  virtual int MouseMove(POINT point, int code);
  virtual int DoubleClick();
  virtual void Paint(HDC dc);
  virtual void GetRect(RECT* rect);
  virtual void Action();

  // Paints the element into a device context of its window.
  void Repaint();
  MenuDrawStyle* Style() const;
  HWND Window() const;

  int pressed = 0;
  int count = 0;   // clicks of the close button
  WindowFrame* frame = nullptr;
  int id = 0;
};

// Push-button handling: pressed while the cursor is over it; the action on
// a release over it or on a double click.
class FramePushButton : public FrameButton {
public:
  using FrameButton::FrameButton;
  int ButtonDown() override;
  int ButtonUp(POINT point, int code) override;
  int MouseMove(POINT point, int code) override;
  int DoubleClick() override;
};

class MinimizeButton : public FramePushButton {
public:
  explicit MinimizeButton(WindowFrame* frame) : FramePushButton(frame, kMinimizeButtonId) {}
  void GetRect(RECT* rect) override;
  void Action() override;
};

class MaximizeButton : public FramePushButton {
public:
  explicit MaximizeButton(WindowFrame* frame) : FramePushButton(frame, kMaximizeButtonId) {}
  void Paint(HDC dc) override;
  void GetRect(RECT* rect) override;
  void Action() override;
};

// Closes the window at the third click; the count shows in the button.
class CloseButton : public FramePushButton {
public:
  explicit CloseButton(WindowFrame* frame) : FramePushButton(frame, kCloseButtonId) {}
  void Paint(HDC dc) override;
  void GetRect(RECT* rect) override;
  void Action() override;
};

// Rolls the window up to its caption and back to its earlier height.
class RollUpButton : public FramePushButton {
public:
  explicit RollUpButton(WindowFrame* frame) : FramePushButton(frame, kRollUpButtonId) {}
  void Paint(HDC dc) override;
  void GetRect(RECT* rect) override;
  void Action() override;
};

// Opens the system-menu popup below itself; a double click closes the window.
class SysMenuButton : public FrameButton {
public:
  explicit SysMenuButton(WindowFrame* frame) : FrameButton(frame, kSysMenuButtonId) {}
  int ButtonDown() override;
  int ButtonUp(POINT point, int code) override;
  int MouseMove(POINT point, int code) override;
  int DoubleClick() override;
  void Paint(HDC dc) override;
  void GetRect(RECT* rect) override;

private:
  int Release();
};

// The thin raised outline of a window with a border but no sizing frame.
class FrameOutline : public FrameButton {
public:
  explicit FrameOutline(WindowFrame* frame) : FrameButton(frame, kFrameOutlineId) {}
  int ButtonDown() override { return 0; }
  int ButtonUp(POINT, int) override { return 0; }
  int MouseMove(POINT, int) override { return 0; }
  int DoubleClick() override { return 0; }
  void Paint(HDC dc) override;
};

// The caption bar. With FullDrag (id 102) a press drags the whole window
// through the hook library's mouse callback; otherwise (id 2) the system's
// own caption handling runs.
class CaptionArea : public FrameButton {
public:
  CaptionArea(WindowFrame* frame, int fullDrag) : FrameButton(frame, fullDrag ? kCaptionDragId : kCaptionMoveId) {}
  int ButtonDown() override;
  int ButtonUp(POINT point, int code) override;
  int MouseMove(POINT, int) override { return 0; }
  int DoubleClick() override { return 0; }
  void Paint(HDC dc) override;
  void GetRect(RECT* rect) override;
};

// The sizing frame (id -1), which creates the eight edge trackers after
// itself; the trackers are reached by id from the sizing hit codes 10-17.
// While the draw style sizes by itself, a press shows an inverted band that
// follows the cursor (or, with FullDrag, the window follows) and the window
// takes the band's rectangle at the release; otherwise the system sizes.
class FrameTracker : public FrameButton {
public:
  // The sizing frame of the frame: makes the eight edge trackers too.
  explicit FrameTracker(WindowFrame* frame);
  int ButtonDown() override;
  int ButtonUp(POINT point, int code) override;
  int MouseMove(POINT point, int code) override;
  int DoubleClick() override { return 0; }
  void Paint(HDC dc) override;

protected:
  FrameTracker(WindowFrame* frame, int id) : FrameButton(frame, id) {}
};

// One of the eight edges and corners (its id the hit code 10-17).
class EdgeTracker : public FrameTracker {
public:
  EdgeTracker(WindowFrame* frame, int id) : FrameTracker(frame, id) {}
  int ButtonDown() override;
  int ButtonUp(POINT point, int code) override;
  int MouseMove(POINT point, int code) override;
  int DoubleClick() override;
  void Paint(HDC dc) override;

private:
  // Whether the current draw style sizes this edge or corner itself.
  bool OwnSizing() const;
};

// The mouse callback of a full-window drag, registered with the hook
// library while the caption is held: moves the window with the cursor and
// swallows every mouse message until the left button is up.
uint32_t FullDragHook(uint32_t type, uintptr_t zero, HookEvent* event, uintptr_t element);
// Whether a full-window drag is running.
int FullDragRunning();
