// The draw style: looks by DrawStyle value, measuring, FitText, contrast
// colours, the drawing routines' pixels, and the count of live GDI objects.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <memory>
#include <string>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "draw/DrawRoutines.h"
#include "menuview/DrawStyle.h"
#include "draw/GdiHandles.h"

using namespace menutest;

namespace {

// Gives each test a fresh base-look style made from the shared Config. The unique_ptr deletes it
// together with the fixture.
class DrawStyleTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    style_.reset(CreateDrawStyle(0, Config));
  }
  std::unique_ptr<MenuDrawStyle> style_;
};

int Width(MenuDrawStyle& s, const std::string& text) {
  SIZE size;
  s.TextExtent(&size, text.c_str());
  return size.cx;
}

}  // namespace

TEST_F(DrawStyleTest, DrawStyleValueChoosesLookAndSizingBits) {
  // Values 0 to 3 select a look of the same number; values on either side of that range fall back
  // to look 0 and its sizing bits.
  struct Case {
    const char* what;
    int value;
    int look, corner, edge;
  } cases[] = {
      {"0 is the base look", 0, 0, 0, 0},
      {"1 sizes at edges and corners", 1, 1, 1, 1},
      {"2 sizes at edges and corners", 2, 2, 1, 1},
      {"3 leaves sizing to the system", 3, 3, 0, 0},
      {"4 is outside: base look", 4, 0, 0, 0},
      {"9 is outside: base look", 9, 0, 0, 0},
      {"-1 is outside: base look", -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<MenuDrawStyle> s(CreateDrawStyle(c.value, Config));
    ASSERT_TRUE(s) << c.what;
    EXPECT_EQ(static_cast<int>(s->LookNumber), c.look) << c.what;
    EXPECT_EQ(static_cast<int>(s->CornerSizing), c.corner) << c.what;
    EXPECT_EQ(static_cast<int>(s->EdgeSizing), c.edge) << c.what;
    EXPECT_EQ(s->installed, 0) << c.what << ": a new style is not the current one";
  }
}

TEST_F(DrawStyleTest, LookOneMakesLinesTallerByAFifthPlusTwo) {
  std::unique_ptr<MenuDrawStyle> one(CreateDrawStyle(1, Config));
  const int base = style_->TextHeight();
  ASSERT_GT(base, 0);
  // The product is cut to a whole number before 2 is added: a base height of 16 gives 19.2, then
  // 19, then 21.
  EXPECT_EQ(one->TextHeight(), static_cast<int>(base * 1.2) + 2);
}

TEST_F(DrawStyleTest, FitTextKeepsTheResultWithinTheWidth) {
  const std::string text = "Programs and documents";
  const int full = Width(*style_, text);
  // The limit is measured with a space on both sides of the dots, so it is wider than the three
  // dots that end a shortened text.
  const int dots = Width(*style_, " ... ");
  char out[260];
  style_->FitText(text.c_str(), full, out, sizeof out);
  EXPECT_EQ(std::string(out), text) << "a text that fits stays as it is";
  style_->FitText(text.c_str(), dots - 1, out, sizeof out);
  EXPECT_EQ(std::string(out), "") << "below the width of the dots nothing is left";
  // Tries widths from the limit up to just below the full text in steps of 3. A result may be
  // empty, but one that is not has to end in the dots and stay within the width.
  for (int width = dots; width < full; width += 3) {
    style_->FitText(text.c_str(), width, out, sizeof out);
    const std::string r = out;
    EXPECT_LE(Width(*style_, r), width) << "width " << width << " gave '" << r << "'";
    if (!r.empty()) {
      EXPECT_EQ(r.substr(r.size() - 3), "...") << "width " << width;
    }
  }
  const std::string two = "WW";
  const int firstAndDots = Width(*style_, "W...");
  style_->FitText(two.c_str(), std::max(firstAndDots, dots), out, sizeof out);
  // Whether two letters are wider than one letter with dots depends on the font. With W at 15
  // pixels and dot and space at 4, "W..." takes 27, the limit 20 and "WW" 30, so the text is cut.
  // In a font where "WW" fits the width, there is nothing to check.
  if (Width(*style_, two) > std::max(firstAndDots, dots)) {
    EXPECT_EQ(std::string(out), "W...");
  }
}

TEST_F(DrawStyleTest, MeasureLabelOnlyRaisesTheRecordedLineHeight) {
  GItem* menu = new SubINIItem("Menu", "X.MNU");
  GItem* entry = new INIItem;
  entry->Label = "Entry";
  // MeasureLabel reaches the recorded height through the entry's container, so the entry has to be
  // linked to the menu first.
  entry->SetContainer(menu);
  ASSERT_NE(menu->SubItemFlags, nullptr);
  SIZE size;
  // Unnamed3 holds the recorded line height. 500 is taller than the label, so measuring has to
  // leave it; the -1 set later is lower than any height, so the label's own height replaces it.
  menu->SubItemFlags->Unnamed3 = 500;
  style_->MeasureLabel(&size, entry);
  EXPECT_EQ(menu->SubItemFlags->Unnamed3, 500) << "never lowered";
  menu->SubItemFlags->Unnamed3 = -1;
  style_->MeasureLabel(&size, entry);
  EXPECT_EQ(menu->SubItemFlags->Unnamed3, size.cy) << "raised to the label";
  // The link is cut before either item is released, so neither still refers to the other while it
  // goes.
  entry->SetContainer(nullptr);
  entry->Release();
  menu->Release();
}

// A lighter colour does not always give a lighter result: white becomes 127 per channel, while
// light grey becomes 128.
TEST(DrawRoutines, ContrastColourOfKnownColours) {
  struct Case {
    const char* what;
    COLORREF in, out;
  } cases[] = {
      {"white", RGB(255, 255, 255), RGB(127, 127, 127)},
      {"light grey", RGB(192, 192, 192), RGB(128, 128, 128)},
      {"black", RGB(0, 0, 0), RGB(0, 0, 0)},
      {"pure red", RGB(255, 0, 0), RGB(127, 0, 0)},
      {"navy", RGB(0, 0, 128), RGB(0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(DeriveContrastColor(c.in), c.out) << c.what;
}

TEST_F(DrawStyleTest, HitTestCodesOfFrameButtonsBecomeCaption) {
  const int mapped[] = {4, 8, 9, 19, 20, 21};
  // Windows treats a caption hit as the title bar, so these places drag the window.
  for (int code : mapped) EXPECT_EQ(style_->MapHitTest(code), HTCAPTION) << code;
  // The codes for sizing borders and the system menu have to pass through unchanged, or the system
  // would no longer act on them.
  const int kept[] = {HTCLIENT, HTCAPTION, HTLEFT, HTBOTTOMRIGHT, HTSYSMENU};
  for (int code : kept) EXPECT_EQ(style_->MapHitTest(code), code) << code;
}

TEST_F(DrawStyleTest, DividerIsABlackLineOverAWhiteLine) {
  Canvas c(40, 6, RGB(10, 200, 10));
  RECT r = {0, 0, 40, 6};
  style_->PaintDivider(c.dc, &r, nullptr, 0, 0);
  // The canvas starts in another colour, so finding the background here and in row 4 shows that
  // the divider also fills its surroundings.
  EXPECT_EQ(c.Pixel(5, 0), Config.ClrBackground);
  EXPECT_EQ(c.Pixel(5, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.Pixel(5, 2), RGB(255, 255, 255));
  EXPECT_EQ(c.Pixel(5, 4), Config.ClrBackground);
}

// Before Windows 4.x each entry carries its share of a raised frame around
// the whole list: white on the left and, on the first entry, along the top;
// black on the right and, on the last entry, along the bottom. Windows 4.x
// only fills the background.
TEST_F(DrawStyleTest, OlderSystemsFrameTheListThroughItsEntriesBackgrounds) {
  GItem* list = new INIItem;
  GItem* first = new INIItem;
  GItem* last = new INIItem;
  // The links decide which frame lines an entry gets: first is the list's first child, and last
  // has no next entry.
  list->SetFirstChild(first);
  first->SetContainer(list);
  first->SetNext(last);
  last->SetContainer(list);
  // The fill leaves the rectangle's right and bottom edges (x 39, y 9) to
  // the frame's lines.
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), back = Config.ClrBackground;
  // Unlike the other colours in the table, so a pixel the style did not touch can be told from a
  // painted one.
  const COLORREF canvasColour = RGB(10, 200, 10);
  struct Case {
    const char* what;
    int windows4;
    GItem* item;
    COLORREF left, top, right, bottom;
  } cases[] = {
      {"4.x, first", 1, first, back, back, canvasColour, canvasColour},
      {"4.x, last", 1, last, back, back, canvasColour, canvasColour},
      {"older, first", 0, first, white, white, black, canvasColour},
      {"older, last", 0, last, white, back, black, black},
  };
  for (const Case& c : cases) {
    // Lives for one round of the loop, so each case sets its own system version.
    ScopedOsKind os(c.windows4 ? 2 : 0, c.windows4);
    Canvas canvas(40, 10, canvasColour);
    RECT r = {0, 0, 39, 9};
    style_->PaintBackground(canvas.dc, &r, c.item, 0, 0);
    EXPECT_EQ(canvas.Pixel(0, 5), c.left) << c.what;
    EXPECT_EQ(canvas.Pixel(20, 0), c.top) << c.what;
    EXPECT_EQ(canvas.Pixel(39, 5), c.right) << c.what;
    EXPECT_EQ(canvas.Pixel(20, 9), c.bottom) << c.what;
    EXPECT_EQ(canvas.Pixel(20, 5), back) << c.what;
  }
  // List and entries refer to each other, so the links of all three are cut before the first one
  // is released.
  for (GItem* it : {first, last, list}) it->DropLinks();
  for (GItem* it : {first, last, list}) it->Release();
}

// The mark is removed by drawing it again, so a caller has to repeat the call with the same
// rectangle and kind.
TEST_F(DrawStyleTest, DropMarkDrawnTwiceLeavesNothing) {
  for (int kind = 0; kind < 3; ++kind) {
    Canvas c(30, 12, RGB(100, 50, 25));
    RECT r = {2, 2, 28, 10};
    style_->DropMark(c.dc, &r, nullptr, kind);
    // Kinds 0 and 1 are looked for on the top edge, y 2, and kind 2 near the bottom, at 10 - 2 =
    // 8.
    const int y = kind == 2 ? r.bottom - 2 : r.top;
    EXPECT_NE(c.Pixel(10, y), RGB(100, 50, 25)) << "kind " << kind << " marks";
    style_->DropMark(c.dc, &r, nullptr, kind);
    EXPECT_EQ(c.Pixel(10, y), RGB(100, 50, 25)) << "kind " << kind << " removed again";
  }
}

// Each case checks a point inside the triangle and one in a corner that its slanted side leaves
// free.
TEST(DrawRoutines, FillArrowPointsWhereAsked) {
  struct Case {
    const char* what;
    int direction;
    POINT filled, empty;
  } cases[] = {
      {"left: point at the left middle", ArrowLeft, {3, 10}, {3, 1}},
      {"right: base at the left", ArrowRight, {1, 2}, {18, 2}},
      {"up: base at the bottom", ArrowUp, {2, 18}, {2, 2}},
      {"down: base at the top", ArrowDown, {2, 1}, {2, 18}},
  };
  for (const Case& c : cases) {
    // 21 pixels a side, so that the coordinates 0 to 20 of the rectangle lie on the canvas.
    Canvas canvas(21, 21, RGB(255, 255, 255));
    // FillArrow draws with whatever brush and pen the DC holds. The previous ones are selected
    // back before the canvas goes.
    HGDIOBJ brush = SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ pen = SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    RECT r = {0, 0, 20, 20};
    FillArrow(canvas.dc, &r, c.direction);
    SelectObject(canvas.dc, brush);
    SelectObject(canvas.dc, pen);
    EXPECT_EQ(canvas.Pixel(c.filled.x, c.filled.y), RGB(0, 0, 0)) << c.what;
    EXPECT_EQ(canvas.Pixel(c.empty.x, c.empty.y), RGB(255, 255, 255)) << c.what;
  }
  Canvas canvas(21, 21, RGB(255, 255, 255));
  RECT r = {5, 5, 20, 20};
  FillArrow(canvas.dc, &r, 4);
  EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 255, 255)) << "an unknown direction draws nothing in the rectangle";
}

TEST(DrawRoutines, TransparentBitmapShowsTheBrushWhereTheMaskIsWhite) {
  menutest::EnsureMenuEnvironment();
  HDC screen = GetDC(nullptr);
  // Made from the screen's DC, because a bitmap compatible with a new memory DC would be
  // monochrome.
  HBITMAP image = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, image);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all = {0, 0, 8, 8};
    FillRect(dc, &all, red);
    DeleteObject(red);
    // A bitmap can be selected into one DC at a time, so it is taken out here before
    // DrawTransparentBitmap uses it.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // Left half black (the picture shows), right half white (transparent).
  BYTE maskBits[16] = {};
  // Rows of a device-dependent bitmap are padded to two bytes, hence row * 2. The highest bit is
  // the leftmost pixel, so 0x0F gives four black pixels and then four white ones.
  for (int row = 0; row < 8; ++row) maskBits[row * 2] = 0x0F;
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, maskBits);
  Canvas c(8, 8, RGB(0, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT r = {0, 0, 8, 8};
  // Counted after the test's own bitmaps and brush were made, so the comparison covers the call
  // alone.
  const long before = GdiLiveObjects();
  DrawTransparentBitmap(c.dc, 0, 0, image, mask, blue, &r);
  EXPECT_EQ(GdiLiveObjects(), before) << "scratch objects are deleted";
  EXPECT_EQ(c.Pixel(1, 3), RGB(255, 0, 0)) << "picture where the mask is black";
  EXPECT_EQ(c.Pixel(6, 3), RGB(0, 0, 255)) << "brush where the mask is white";
  DeleteObject(blue);
  DeleteObject(mask);
  DeleteObject(image);
}

TEST_F(DrawStyleTest, StylesMadeAndDeletedLeaveNoGdiObjects) {
  const long start = GdiLiveObjects();
  // The remainder takes the rounds through looks 0 to 3, each at least twelve times, so even one
  // object left behind per round would show in the count.
  for (int i = 0; i < 50; ++i) {
    std::unique_ptr<MenuDrawStyle> s(CreateDrawStyle(i % 4, Config));
    // The style is put to work before it is deleted, so objects made during measuring and painting
    // are covered as well as those from its construction.
    s->TextHeight();
    SIZE size;
    s->TextExtent(&size, "Text");
    char out[64];
    s->FitText("A long text to fit", 30, out, sizeof out);
    Canvas c(50, 20, 0);
    RECT r = {0, 0, 50, 20};
    s->PaintCaptionText(c.dc, &r, "Title", 0, 1, 1);
    s->PaintCloseButton(c.dc, &r, 0, 1, nullptr);
    s->DrawRollUpButton(c.dc, &r, 1, 0);
  }
  // The last style and canvas are gone by now, since both end with their round; the fixture's own
  // style was already in the first count.
  EXPECT_EQ(GdiLiveObjects(), start);
}
