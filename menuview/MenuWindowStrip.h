// The caption strip: a layout strip in a child window of its own, with
// pressed buttons and tooltips; the strip of the menu windows with three
// status fields about the list's selection and, in a hierarchical list,
// the history, go-to and command-line buttons; and the history itself.
#pragma once
#include <windows.h>
#include <cstdint>
#include "app/window/Window.h"
#include "menuview/LayoutStrip.h"

class GItem;
class ItemListModel;
class CaptionStrip;

// The part holding the mouse capture, and the part drawn pressed, shared by
// the strips, the scroll bars and the column header; 0 for none.
extern int PressedPartCode;
extern int CurrentPartCode;

// A description of a part for CaptionStrip::AddParts.
struct StripPartDescription {
  uint32_t kindFlags;
  const char* text;
  RECT rect;
  int kind;
  uint32_t textFlags;
  int id;
  uint32_t buttonFlags;
  ItemListModel* model;
};

class HistoryButton : public PanelButton {
public:
  HistoryButton(int kind, uint32_t buttonFlags, const char* text, ItemListModel* model);
  ~HistoryButton() override;
  int Action(HWND owner) override;

  // Puts the container in front: the newest again changes nothing, an older
  // one moves to the front, the 21st drops the oldest.
  void Push(GItem* item);
  // The newest entry with the reference the history held, or null.
  GItem* Pop();
  int Count() const;

  // The button when it still exists and is the one that was given this
  // serial number, else null.
  static HistoryButton* Living(HistoryButton* button, uint32_t serial);

  GItem* History = nullptr;
  ItemListModel* Model = nullptr;
  uint32_t Serial = 0;  // a number of its own, never given twice
};

constexpr int kHistoryLimit = 20;

// The window of a caption strip; it deletes its strip when it goes.
class CaptionStripWindow : public ZWindow {
public:
  CaptionStripWindow(HWND parent, CaptionStrip* strip);
  ~CaptionStripWindow() override;
  LRESULT OnPaint(HWND hwnd) override;
  LRESULT OnMouseMove(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnRButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnSize(HWND hwnd, int type, int width, int height) override;

  CaptionStrip* Strip = nullptr;
};

class CaptionStrip : public LayoutElement {
public:
  explicit CaptionStrip(HWND parent);
  ~CaptionStrip() override;

  // ---- own operations, in slot order ----
  virtual int Create(HWND parent);
  virtual void OnPaint();
  virtual void OnMouseMove(int x, int y);
  virtual void OnLButtonDown(int x, int y);
  virtual void OnLButtonUp(int x, int y);
  virtual void OnRButtonDown(int x, int y);
  // The strip's window got a new client size.
  virtual void OnSize(int width, int height) { (void)width, (void)height; }
  // A button's action ran on a click and the button is still there.
  virtual void OnButtonAction(PanelButton* button) { (void)button; }

  int AddParts(const StripPartDescription* descriptions);
  void DeleteButtons();
  // The code of the button under the point, 0 when none (a text part there
  // answers 0 too).
  int ButtonAt(int x, int y);
  PanelButton* FindButton(int code);
  GItem* PopHistory();
  // Paints one part at once on the window's DC.
  void RepaintPart(StripPart* part);

  CaptionStripWindow* Object = nullptr;
};

class MenuWindowStrip : public CaptionStrip {
public:
  explicit MenuWindowStrip(HWND parent);
  ~MenuWindowStrip() override;
  void SetModel(ItemListModel* model);
  void UpdateStatus(ItemListModel* model);
  // The buttons of a hierarchical list (history, go-to, command line when
  // enabled); 0 when none are added.
  int AddButtons(ItemListModel* model);
  void PushHistory(GItem* item);

  ItemListModel* Model = nullptr;
};

// [CmdLine] SupportCmdLine of QLMX.INI, 0 when missing.
int ReadSupportCmdLine();
