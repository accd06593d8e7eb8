// The caption colours, brushes, pens and fonts that a draw style paints
// self-drawn frames, head entries, buttons and scroll bars with. Built from
// the system colours when the style is built; released and built again
// after the system colours change.
#pragma once
#include <windows.h>

// One colour pair (A active, B inactive where the two differ) with a brush
// of each and two one-pixel pens.
struct CaptionColorSet {
  COLORREF active = 0;
  COLORREF inactive = 0;
  HBRUSH activeBrush = nullptr;
  HBRUSH inactiveBrush = nullptr;
  HPEN lightPen = nullptr;   // pen A
  HPEN darkPen = nullptr;    // pen B
};

// A colour set with the fonts and text colours of a caption.
struct CaptionTextSet {
  CaptionColorSet colors;
  HFONT activeFont = nullptr;
  HFONT inactiveFont = nullptr;
  COLORREF activeText = 0;
  COLORREF inactiveText = 0;
};

// Eight groups, in this order. The copies hold the handles of the group
// they copy; every handle is deleted once however many fields hold it.
struct CaptionResources {
  // COLOR_ACTIVECAPTION / COLOR_INACTIVECAPTION, a white and a black pen,
  // the caption font, the caption text colours.
  CaptionTextSet caption;
  // COLOR_SCROLLBAR in both states (look 2: its nearest screen colour);
  // the button-face pens (look 2: a white and a black pen of its own).
  CaptionColorSet scroll;
  CaptionColorSet buttonFaceCopy;   // the handles of buttonFace
  // The button-face handles with the small caption font and black text.
  CaptionTextSet smallCaption;
  CaptionTextSet smallCaptionCopy;  // the handles of smallCaption
  // COLOR_BTNFACE in both states, COLOR_BTNHIGHLIGHT and COLOR_BTNSHADOW pens.
  CaptionColorSet buttonFace;
  CaptionTextSet captionCopy;       // the handles of caption
  // COLOR_ACTIVEBORDER / COLOR_INACTIVEBORDER; the pens of caption.
  CaptionColorSet border;

  CaptionResources() = default;
  CaptionResources(const CaptionResources&) = delete;
  CaptionResources& operator=(const CaptionResources&) = delete;
  ~CaptionResources() { Release(); }

  // Releases what the record holds, then builds it for the DrawStyle value.
  void Create(int drawStyle);
  // Deletes every brush, pen and font once and clears the record; a
  // second release finds nothing to delete.
  void Release();
};
