// A layout strip: a band of text fields and small square buttons at its
// right end, painted inside one window with the button colours and the
// small caption font of the current draw style.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"

class MenuDrawStyle;
struct CaptionTextSet;

class StripPart {
public:
  enum : uint32_t { KindButton = 1, KindHistory = 2 };
  enum : uint32_t {
    TextNoFrame = 0x100,
    TextRaised = 0x200,
    TextRight = 0x400,
    TextHidden = 0x1000,
    TextDividerLight = 0x2000,
    TextDividerDark = 0x4000,
  };
  StripPart() = default;
  StripPart(const StripPart&) = delete;
  StripPart& operator=(const StripPart&) = delete;
  virtual ~StripPart() = default;

  uint32_t KindFlags = 0;
  Char Text;
  RECT Rect = {0, 0, 0, 0};
  int32_t Kind = 0;
  uint32_t TextFlags = 0;
};

class PanelButton : public StripPart {
public:
  enum : uint32_t { On = 1, Toggle = 2, ThreeState = 4, State2 = 8, State3 = 0x10, ActsOnPress = 0x20 };
  PanelButton(int kind, uint32_t buttonFlags, const char* text);
  ~PanelButton() override = default;
  // Flips a toggle or steps a three-state button; 0 for a plain button.
  virtual int Action(HWND owner);

  // The icon of the kind and the quarter of it to show (1 to 4); 0 when
  // the kind has none. The caller destroys the icon.
  HICON GetImage(int* quarter) const;
  void Paint(HDC dc, const RECT* rect, int pressed, const CaptionTextSet& set) const;
  char* GetTooltip(char* buffer, int size) const;

  int32_t Id = 0;
  uint32_t ButtonFlags = 0;
};

class LayoutElement {
public:
  LayoutElement(HWND window, MenuDrawStyle** style);
  LayoutElement(const LayoutElement&) = delete;
  LayoutElement& operator=(const LayoutElement&) = delete;

  // ---- virtual operations, in slot order ----
  virtual void PaintPart(HDC dc, StripPart* part);
  virtual ~LayoutElement();
  virtual int SetPartWidth(int index, int width);
  virtual RECT* ClipPartRect(const RECT* part, RECT* out);
  virtual int InvalidatePart(int index, int erase);
  virtual const CaptionTextSet* GetCaptionSet();

  // count text parts of the widths (-1: up to the buttons); 0 on failure.
  int SetParts(int count, const int* widths);
  // Low byte: the part; the rest: its text flags.
  int SetPartText(int code, const char* text);
  int SetPartKind(int index, int kind);
  int GetPartRect(int index, RECT* out);
  void SetHeight(int height) { Height = height; }
  void GetSize(SIZE* size);
  void PaintAll(HDC dc);
  int CountButtonParts() const;
  StripPart* FirstHistoryPart() const;
  // The x at which the buttons begin.
  int ButtonAreaLeft();

  // ---- fields, in order ----
  StripPart** Parts = nullptr;
  int32_t SlotCount = 0;
  uint16_t MarginX = 2;
  uint16_t MarginY = 2;
  uint16_t Gap = 2;
  int32_t Width = 0;
  int32_t Height = 0;
  MenuDrawStyle** Style = nullptr;
  unsigned Visible : 1;
  HWND Window = nullptr;

protected:
  int LayoutParts(int count, const int* widths);
  void DeleteParts();
  bool ValidIndex(int index) const { return index >= 0 && index < SlotCount && Parts && Parts[index]; }
};

