// The three looks painted into memory bitmaps and read back by pixel:
// dividers, label bands, close and frame buttons, look 3's frame bands
// and the scroll bar parts, with the count of live GDI objects unchanged.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "menuview/DrawStyle.h"
#include "draw/GdiHandles.h"

using namespace menutest;

namespace {

// A fill that stands for "not painted": a pixel that still reads this colour after a paint call
// was left alone. The divider table uses the same value as a placeholder instead.
constexpr COLORREF kFill = RGB(1, 2, 3);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Makes all four styles for each test and checks that painting leaks nothing. The canvases are
// locals of the test bodies, so they are already destroyed when TearDown compares the counts.
class LooksTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // Read after the environment is set up and before the styles exist, so the baseline holds the
    // former and not the latter.
    gdi_ = GdiLiveObjects();
    // The array index is the style number handed to CreateDrawStyle, so looks[3] is look 3
    // throughout.
    for (int i = 0; i < 4; ++i) looks[i].reset(CreateDrawStyle(i, Config));
  }
  void TearDown() override {
    // The styles go before the count is taken; whatever GDI objects they free on destruction would
    // otherwise show up as leaks.
    for (auto& l : looks) l.reset();
    EXPECT_EQ(GdiLiveObjects(), gdi_) << "painting left GDI objects behind";
  }
  std::unique_ptr<MenuDrawStyle> looks[4];
  long gdi_ = 0;
};

// Reads a pen's colour back through GetObjectA, so that tests can compare pixels with the pens a
// style really holds. The struct starts zeroed, so a null or unreadable pen yields 0, which is
// black, and not an error.
COLORREF PenColour(HPEN pen) {
  LOGPEN p = {};
  GetObjectA(pen, sizeof p, &p);
  return p.lopnColor;
}

}  // namespace

TEST_F(LooksTest, DividersHaveTheirHeightAndLines) {
  struct Line {
    int row;
    COLORREF colour;  // kFill: the background
  };
  struct Case {
    const char* what;
    // The height is both the expected DividerHeight and the height of the canvas and rectangle
    // painted, so each row number counts from the divider's top.
    int look, height;
    std::vector<Line> lines;
    // The first column the lines may use: column inset - 1 must still be background in every
    // listed row. For look 1 the inset is 2, so column 1 is probed.
    int inset;
  } cases[] = {
      {"look 1: 4 high, white at +1, black at +2", 1, 4, {{0, kFill}, {1, kWhite}, {2, kBlack}, {3, kFill}}, 2},
      {"look 2: 6 high, black at +3, white at +4", 2, 6, {{2, kFill}, {3, kBlack}, {4, kWhite}, {5, kFill}}, 1},
      {"look 3: 6 high, black at +3 only", 3, 6, {{2, kFill}, {3, kBlack}, {4, kFill}}, 1},
  };
  for (const Case& c : cases) {
    MenuDrawStyle* s = looks[c.look].get();
    EXPECT_EQ(s->DividerHeight(), c.height) << c.what;
    // Filled with a green that no row expects, so the background rows pass only if PaintDivider
    // paints them itself. Rows 0 and 3 of look 1, for example, would fail if they were merely
    // skipped.
    Canvas canvas(40, c.height, RGB(10, 200, 10));
    const RECT r = {0, 0, 40, c.height};
    s->PaintDivider(canvas.dc, &r, nullptr, 0, 0);
    for (const Line& l : c.lines) {
      // The real background is known only at run time from Config, so the table's kFill is swapped
      // for it here.
      const COLORREF expected = l.colour == kFill ? Config.ClrBackground : l.colour;
      EXPECT_EQ(canvas.Pixel(10, l.row), expected) << c.what << ", row " << l.row;
      EXPECT_EQ(canvas.Pixel(c.inset - 1, l.row), Config.ClrBackground) << c.what << ": inset, row " << l.row;
    }
  }
}

TEST_F(LooksTest, LookOneLabelsAreTallerAndTheirBandRounded) {
  // The item is released by hand at the end, so the checks in between are EXPECTs: a failing
  // ASSERT would return early and leave the item behind.
  GItem* item = new INIItem;
  item->Label = "Programs";
  SIZE base = {0, 0}, one = {0, 0};
  looks[0]->MeasureLabel(&base, item);
  looks[1]->MeasureLabel(&one, item);
  // The product is cut to a whole number before the 2 is added: a base height of 16 gives 19.2,
  // then 19, then 21.
  EXPECT_EQ(one.cy, static_cast<int>(base.cy * 1.2) + 2);
  EXPECT_EQ(one.cx, base.cx);
  // A selected entry 20 high and 100 wide: a band to x 90 with round ends.
  Canvas canvas(100, 20, kFill);
  const RECT r = {0, 0, 100, 20};
  looks[1]->PaintLabelBack(canvas.dc, &r, item, ODA_DRAWENTIRE, ODS_SELECTED);
  EXPECT_EQ(canvas.Pixel(50, 10), Config.ClrSelectedBackground) << "the band";
  EXPECT_EQ(canvas.Pixel(85, 10), Config.ClrSelectedBackground) << "the band near its end";
  // The area outside the band must read the configured background, not kFill: a selected label
  // repaints its whole rectangle, corners included.
  EXPECT_EQ(canvas.Pixel(95, 10), Config.ClrBackground) << "past x 90";
  EXPECT_EQ(canvas.Pixel(1, 1), Config.ClrBackground) << "a round corner";
  Canvas plain(100, 20, kFill);
  looks[1]->PaintLabelBack(plain.dc, &r, item, ODA_DRAWENTIRE, 0);
  EXPECT_EQ(plain.Pixel(50, 10), kFill) << "nothing unless selected";
  item->Release();
}

// The bar lies flat for 0 and 1 clicks and stands upright for 2 and 3. With side 16, h is 8, so
// the probes are (6, 7) and (7, 6): the first is touched by a flat bar only, the second by an
// upright one only.
TEST_F(LooksTest, LookTwoCloseButtonTurnsItsBarUpright) {
  MenuDrawStyle* s = looks[2].get();
  const COLORREF light = PenColour(s->Caption.buttonFace.lightPen);
  const int side = 16, h = side / 2;
  struct Case {
    int clicks;
    bool horizontal;
  } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    Canvas canvas(side + 1, side + 1, kFill);
    const RECT r = {0, 0, side, side};
    s->PaintCloseButton(canvas.dc, &r, c.clicks, 0, nullptr);
    const bool across = canvas.Pixel(6, h - 1) != kFill;
    const bool upright = canvas.Pixel(h - 1, 6) != kFill;
    EXPECT_EQ(across, c.horizontal) << c.clicks << " clicks";
    EXPECT_EQ(upright, !c.horizontal) << c.clicks << " clicks";
    if (c.horizontal) {
      EXPECT_EQ(canvas.Pixel(6, h - 1), light) << "the released bar's top in the light pen";
    }
  }
}

TEST_F(LooksTest, LookThreeFrameBandsFollowTheFrameMetrics) {
  MenuDrawStyle* s = looks[3].get();
  // One less than the metric, because this is the column or row of the inner edge itself. With a
  // frame of 4, fx is 3: the band ends at column 2, the black edge is column 3 and column 4 is
  // untouched. On the right the white edge is column 96 and the band begins at 97.
  const int fx = GetSystemMetrics(SM_CXFRAME) - 1, fy = GetSystemMetrics(SM_CYFRAME) - 1;
  // With fx at 1 the left band probe, fx - 1, would land on column 0, the white outer edge, and
  // fail for the wrong reason.
  ASSERT_GE(fx, 2);
  ASSERT_GE(fy, 2);
  const COLORREF border = GetSysColor(COLOR_ACTIVEBORDER);
  Canvas canvas(100, 80, kFill);
  const RECT r = {0, 0, 100, 80};
  s->PaintFrame(canvas.dc, &r, 1);
  struct Probe {
    const char* what;
    int x, y;
    COLORREF colour;
  } probes[] = {
      {"left band", fx - 1, 40, border},        {"inside the left band", fx + 1, 40, kFill},
      {"right band", 99 - fx + 1, 40, border},  {"inside the right band", 99 - fx - 1, 40, kFill},
      {"top band", 50, fy - 1, border},         {"inside the top band", 50, fy + 1, kFill},
      {"bottom band", 50, 79 - fy + 1, border}, {"inside the bottom band", 50, 79 - fy - 1, kFill},
      {"white outer edge", 0, 40, kWhite},      {"black outer edge", 99, 40, kBlack},
      {"black inner edge", fx, 40, kBlack},     {"white inner edge", 99 - fx, 40, kWhite},
  };
  for (const Probe& p : probes) EXPECT_EQ(canvas.Pixel(p.x, p.y), p.colour) << p.what;
  EXPECT_EQ(s->CornerSizing, 0u);
  EXPECT_EQ(s->EdgeSizing, 0u);
}

TEST_F(LooksTest, LookThreeMinimizeGlyphIsSquareOnAWideButton) {
  MenuDrawStyle* s = looks[3].get();
  Canvas canvas(30, 20, kFill);
  const RECT r = {0, 0, 24, 14};  // w 24, h 14: half the width across, half the height down
  s->PaintMinimizeButton(canvas.dc, &r, 0);
  // The box reaches 2 pixels each way from the middle (12, 7), giving columns 10 to 14 and rows 5
  // to 9. Taking the same half for both axes would move it off these corners, which is why the
  // button is wider than high.
  const int left = 12 - 2, top = 7 - 2, right = 24 - 12 + 2, bottom = 14 - 7 + 2;
  EXPECT_EQ(canvas.Pixel(left, top), kBlack);
  EXPECT_EQ(canvas.Pixel(right, bottom), kBlack);
  EXPECT_EQ(canvas.Pixel(left, bottom), kBlack);
  // This is the centre, (12, 7), which an outline leaves free.
  EXPECT_NE(canvas.Pixel(left + 2, top + 2), kBlack) << "an outline, not a block";
}

// Which thumbs narrow the caller's rectangle and which show pressed.
TEST_F(LooksTest, ScrollThumbsNarrowAndPressAsTheirLookSays) {
  struct Case {
    const char* what;
    // In these flags 4 marks a vertical bar and 1 a pressed thumb; 0 is a horizontal one at rest.
    int look, flags;
    RECT after;     // the caller's rectangle afterwards
    bool sunken;    // top-left pixel black
  } cases[] = {
      {"look 0 vertical, pressed: inset 1, raised", 0, 4 | 1, {11, 10, 29, 60}, false},
      {"look 0 horizontal", 0, 0, {10, 11, 30, 59}, false},
      {"look 2 vertical, pressed: inset 2, raised", 2, 4 | 1, {12, 10, 28, 60}, false},
      {"look 3 vertical: left + 1 only", 3, 4, {11, 10, 30, 60}, false},
      {"look 3 vertical pressed: sunken", 3, 4 | 1, {11, 10, 30, 60}, true},
      {"look 3 horizontal: top and bottom", 3, 0, {10, 11, 30, 59}, false},
      {"look 1 keeps the rectangle", 1, 4 | 1, {10, 10, 30, 60}, false},
  };
  for (const Case& c : cases) {
    Canvas canvas(40, 70, kFill);
    // Not const and made anew for each case, because ScrollThumb may change it. An inset of 1 on a
    // vertical bar turns left 10 and right 30 into 11 and 29 and leaves top and bottom alone.
    RECT r = {10, 10, 30, 60};
    looks[c.look]->ScrollThumb(canvas.dc, &r, c.flags);
    EXPECT_EQ(r.left, c.after.left) << c.what;
    EXPECT_EQ(r.top, c.after.top) << c.what;
    EXPECT_EQ(r.right, c.after.right) << c.what;
    EXPECT_EQ(r.bottom, c.after.bottom) << c.what;
    if (c.look != 1) {
      // Probed at the corner of the rectangle as narrowed, since the thumb is drawn there. Cases
      // that are not sunken only have to be something other than black; look 1 is left out of this
      // check.
      EXPECT_EQ(canvas.Pixel(r.left, r.top) == kBlack, c.sunken) << c.what;
    }
  }
  // A look 1 thumb under 3 pixels has empty thirds but is filled and framed.
  Canvas canvas(20, 20, kFill);
  // From 5 to 7 is 2 pixels high, and 2 / 3 is 0 in whole numbers.
  RECT tiny = {2, 5, 12, 7};
  looks[1]->ScrollThumb(canvas.dc, &tiny, 4);
  EXPECT_NE(canvas.Pixel(5, 5), kFill) << "filled";
  EXPECT_EQ(canvas.Pixel(2, 5), kWhite) << "framed";
}

TEST_F(LooksTest, TracksAndArrowsOfLooksTwoAndThreeShowTheirEdges) {
  // Look 1 runs along as the contrast: its arrow box changes when pressed, while those of looks 2
  // and 3 do not.
  for (int look : {1, 2, 3}) {
    MenuDrawStyle* s = looks[look].get();
    const COLORREF dark = PenColour(s->Caption.scroll.darkPen);
    Canvas canvas(20, 60, kFill);
    const RECT r = {0, 0, 16, 50};
    s->ScrollTrack(canvas.dc, &r, 4);
    EXPECT_EQ(canvas.Pixel(0, 20), dark) << "look " << look << ": the dark left edge";
    Canvas arrows(20, 20, kFill);
    const RECT a = {0, 0, 16, 16};
    s->ScrollArrow(arrows.dc, &a, 2, 0);
    Canvas pressed(20, 20, kFill);
    s->ScrollArrow(pressed.dc, &a, 2, 1);
    if (look != 1) {
      // The two arrows are compared with each other at the middle of the left edge, so no fixed
      // colour is assumed. The check says nothing about the arrow inside the box.
      EXPECT_EQ(arrows.Pixel(0, 8), pressed.Pixel(0, 8)) << "look " << look << ": the box stays";
    } else {
      EXPECT_NE(arrows.Pixel(0, 8), pressed.Pixel(0, 8)) << "look 1: the box is pressed";
    }
  }
}

// The frame and the border of each look on a bitmap, by named pixels: the
// base paints no frame; look 1 lays its frame band in the border colour
// with a raised outer edge; look 2 lays the band without one (its pieces
// come on top); looks 2 and 3 draw their border in white and black.
TEST_F(LooksTest, FrameAndBorderOfEachLookByNamedPixels) {
  // The full metrics here, without the 1 taken off for look 3: the band covers columns 0 to f - 1.
  // With f at 4 it ends at column 3, column 4 is inside, and the right band begins at 100 - 4 =
  // 96.
  const int f = GetSystemMetrics(SM_CXFRAME), g = GetSystemMetrics(SM_CYFRAME);
  // At 3 or more, f - 1 is at least column 2, so the band probes stay clear of the outer edge in
  // column 0.
  ASSERT_GE(f, 3);
  ASSERT_GE(g, 3);
  const COLORREF border = GetSysColor(COLOR_ACTIVEBORDER);
  const COLORREF groupLight = PenColour(looks[1]->Caption.border.lightPen);
  const COLORREF groupDark = PenColour(looks[1]->Caption.border.darkPen);
  // Taken from look 0 because its border rows use these pens, and look 1's border is expected to
  // show the same shadow.
  const COLORREF faceLight = PenColour(looks[0]->Caption.buttonFace.lightPen);
  const COLORREF faceDark = PenColour(looks[0]->Caption.buttonFace.darkPen);
  enum Part { Frame, Border };
  struct Row {
    int look;
    Part part;
    const char* what;
    int x, y;
    COLORREF colour;
  } rows[] = {
      {0, Frame, "base: no band", f / 2, 40, kFill},
      {0, Frame, "base: no outer edge", 0, 40, kFill},
      {1, Frame, "look 1: the left band", f - 1, 40, border},
      {1, Frame, "look 1: the top band", 50, g - 1, border},
      {1, Frame, "look 1: the right band", 100 - f, 40, border},
      {1, Frame, "look 1: the bottom band", 50, 80 - g, border},
      {1, Frame, "look 1: inside the band", f, 40, kFill},
      {1, Frame, "look 1: light outer edge at the left", 0, 40, groupLight},
      {1, Frame, "look 1: dark outer edge at the right", 99, 40, groupDark},
      {1, Frame, "look 1: dark outer edge at the bottom", 50, 79, groupDark},
      {2, Frame, "look 2: the left band up to the edge", 0, 40, border},
      {2, Frame, "look 2: the left band's inner column", f - 1, 40, border},
      {2, Frame, "look 2: the top band's inner row", 50, g - 1, border},
      {2, Frame, "look 2: the bottom right corner", 99, 79, border},
      {2, Frame, "look 2: inside the band", f, 40, kFill},
      {0, Border, "base: highlight on the left", 0, 40, faceLight},
      {0, Border, "base: shadow on the right", 99, 40, faceDark},
      {1, Border, "look 1: the base's shadow at the bottom", 50, 79, faceDark},
      {2, Border, "look 2: white on the left", 0, 40, kWhite},
      {2, Border, "look 2: white at the top", 50, 0, kWhite},
      {2, Border, "look 2: black on the right", 99, 40, kBlack},
      {2, Border, "look 2: black at the bottom", 50, 79, kBlack},
      {2, Border, "look 2: nothing inside", 1, 40, kFill},
      {3, Border, "look 3: look 2's black on the right", 99, 40, kBlack},
  };
  const RECT r = {0, 0, 100, 80};
  for (const Row& row : rows) {
    // A new canvas for each row, so a frame painted for one row cannot show through in a border
    // row, and kFill still means untouched.
    Canvas canvas(100, 80, kFill);
    if (row.part == Frame) looks[row.look]->PaintFrame(canvas.dc, &r, 1);
    else looks[row.look]->PaintBorder(canvas.dc, &r, 1);
    EXPECT_EQ(canvas.Pixel(row.x, row.y), row.colour) << row.what;
  }
}
