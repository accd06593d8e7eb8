// The monitor item: its modes from the record, refresh, labels from fake
// time, memory and disk figures, and the pixels of its images.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <functional>
#include <string>
#include "CommandTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Intl.h"
#include "app/Texts.h"
#include "commands/CpuSampler.h"
#include "commands/MonitorItem.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "draw/GdiHandles.h"
#include "resources/LanguageStrings.h"

using namespace cmdtest;

namespace {

// F is the one state behind all three sources. The lambdas of kFake capture nothing and read it at
// call time, so a test can change a figure between two calls on the same item and the next query
// sees it.
struct Fake {
  // The SYSTEMTIME fields run year, month, weekday, day, hour, minute, second, so this is 7 March
  // 2026, a Saturday, at 09:05:04. The labels expected below rest on it.
  SYSTEMTIME time = {2026, 3, 6, 7, 9, 5, 4, 0};
  bool memoryOk = true, driveOk = true;
  uint64_t memTotal = 8000000, memFree = 1234567;
  uint64_t diskTotal = 10000, diskFree = 5000;
  // 0 means that no drive has been asked, which lets a test tell a missing query from a wrong
  // letter.
  char askedDrive = 0;
  int resourceCalls = 0;
  // The resources label shows the second and third figure, 42 and 37.
  int resources[3] = {1, 42, 37};
} F;

// The entries are matched to MonitorSources by position: time, memory, disk, resources. Their
// order must follow that struct.
const MonitorSources kFake = {
    [](SYSTEMTIME* t) { *t = F.time; },
    [](uint64_t* total, uint64_t* free) {
      // A failed query leaves the outputs unwritten, so the caller has nothing but the return
      // value 0 to go by.
      if (!F.memoryOk) return 0;
      *total = F.memTotal, *free = F.memFree;
      return 1;
    },
    [](char letter, uint64_t* total, uint64_t* free) {
      // Noted before the failure check, so a query that fails still tells which drive it was for.
      F.askedDrive = letter;
      if (!F.driveOk) return 0;
      *total = F.diskTotal, *free = F.diskFree;
      return 1;
    },
    [](int* a, int* b, int* c) {
      ++F.resourceCalls;
      *a = F.resources[0], *b = F.resources[1], *c = F.resources[2];
      return 1;
    },
};

class Monitor : public CommandFixture {
protected:
  // The base fixture goes first, because the INTL.INI written below lies in its folder. Globals
  // are saved before they are changed, and TearDown puts the same ones back.
  void SetUp() override {
    CommandFixture::SetUp();
    F = Fake();
    SetMonitorSources(&kFake);
    // With the timer off the tests feed the sampler themselves through Tick, with times they
    // choose, so the load does not depend on the machine.
    CpuSampler::UseTimer(0);
    savedIntl = Intl;
    savedConfig[0] = Config.MinMem, savedConfig[1] = Config.MinDF, savedConfig[2] = Config.MinRes;
    savedOs = App.osKind;
    WriteBytes(dir.File("INTL.INI"), "[intl]\r\nsTime=:\r\nsShortDate=dd.MM.yyyy\r\nsDate=.\r\nsThousand=,\r\n");
    ReadIntlSettingsFrom(Intl, dir.File("INTL.INI").c_str());
    // A draw style of four colours that tell every part apart.
    savedColours[0] = Config.ClrText, savedColours[1] = Config.ClrSelectedText;
    savedColours[2] = Config.ClrSelectedBackground, savedColours[3] = Config.ClrBackground;
    Config.ClrText = RGB(10, 20, 30);
    Config.ClrSelectedText = RGB(200, 0, 200);
    Config.ClrSelectedBackground = RGB(0, 128, 128);
    Config.ClrBackground = RGB(250, 250, 200);
    savedStyle = GlobalDrawStyle;
    // The style is made from Config, so the four colours have to be set before this call.
    style = CreateDrawStyle(0, Config);
    GlobalDrawStyle = style;
  }
  // The global style pointer is put back before the style it pointed to is deleted, so it does not
  // dangle.
  void TearDown() override {
    SetMonitorSources(nullptr);
    GlobalDrawStyle = savedStyle;
    delete style;
    Config.ClrText = savedColours[0], Config.ClrSelectedText = savedColours[1];
    Config.ClrSelectedBackground = savedColours[2], Config.ClrBackground = savedColours[3];
    Intl = savedIntl;
    Config.MinMem = savedConfig[0], Config.MinDF = savedConfig[1], Config.MinRes = savedConfig[2];
    // A test that stops at a failed ASSERT may leave references behind. Releasing until no sampler
    // is left keeps them from reaching the next test.
    App.osKind = savedOs;
    while (CpuSampler::Current()) CpuSampler::Release();
    CpuSampler::UseTimer(1);
    CommandFixture::TearDown();
  }
  IntlSettings savedIntl;
  int savedConfig[3];
  int savedOs;
  COLORREF savedColours[4];
  MenuDrawStyle* savedStyle = nullptr;
  MenuDrawStyle* style = nullptr;
};

// The caller owns the item and must Release it. The result is null if the created item is of
// another class.
GMonitorItem* Make(int mode, char drive = 'C', int parameter = 0) {
  return dynamic_cast<GMonitorItem*>(CreateMonitorItem(mode, drive, parameter));
}

// Copying into a std::string keeps the text apart from whatever a later GetLabel call does.
std::string Label(GMonitorItem* item) { return item->GetLabel(nullptr); }

// The pixels of a painted image.
class Image {
public:
  // PaintImage hands out a bitmap that this object then owns. GetPixel needs a device context, so
  // the bitmap stays selected into a memory one for the object's whole life.
  Image(GItem* item, int w, int h, UINT state = 0) {
    EXPECT_EQ(item->PaintImage(&bitmap_, w, h, state), 1);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    w_ = w, h_ = h;
  }
  // A bitmap cannot be deleted while it is selected, so the old object goes back in first.
  // GdiDelete is used so that the count of live GDI objects goes down again.
  ~Image() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    GdiDelete(bitmap_);
  }
  // Outside the bitmap GetPixel gives CLR_INVALID, which equals none of the colours compared here.
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Counts exact matches, so a result of w * h proves that the image is one plain colour.
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += At(x, y) == c;
    return n;
  }
  bool Has(COLORREF c) const { return Count(c) > 0; }

private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int w_ = 0, h_ = 0;
};

// The colours of the fixture's draw style.
struct Colours {
  COLORREF text, selectedText, selectedBackground, background;
};
// These literals repeat the ones in SetUp, and the two places must be changed together.
Colours Current() { return {RGB(10, 20, 30), RGB(200, 0, 200), RGB(0, 128, 128), RGB(250, 250, 200)}; }

// The place of mark i on a face of height h, with i in sixtieths of a turn clockwise from twelve.
// The centre is (h / 2 - 1, h / 2) and the radius h / 2, in whole numbers. For i = 15 and h = 20
// the centre is (9, 10) and the mark (19, 10); i = 0 lies in row 0.
POINT MarkPoint(int i, int h) {
  const int cx = h / 2 - 1, cy = h / 2;
  const float a = static_cast<float>(6.283185307179586 * i / 60.0);
  return POINT{static_cast<LONG>(std::trunc(cx + std::sin(a) * (h / 2))),
               static_cast<LONG>(std::trunc(cy - std::cos(a) * (h / 2)))};
}

}  // namespace

// The cases go through a menu file and back, so the items are made by the reader and not by Make.
// A drive is the character right behind "DF", even a blank, and a CPU style is read up to its
// first non-digit, so "CPU 12ab" gives 12. MEM has divisor 3 here, while a constructed memory item
// has 5.
TEST_F(Monitor, ModeDivisorDriveAndStyleFromTheRecord) {
  struct Case {
    const char* params;
    int mode, divisor;
    char drive;  // the character after "DF", 0 when not a disk item
    int style;
  } cases[] = {
      {"CLOCK", 1, 1, 0, 0},    {"clock", 1, 1, 0, 0},      {"", -1, 1, 0, 0},        {"RESS", 2, 5, 0, 0},
      {"MEM", 3, 3, 0, 0},      {"DFD", 4, 30, 'D', 0},     {"DF D", 4, 30, ' ', 0},  {"DFC CPU", 4, 30, 'C', 0},
      {"CPU", 5, 1, 0, 0},      {"CPU 2", 5, 1, 0, 2},      {"CPU 1", 5, 1, 0, 1},    {"CPU x", 5, 1, 0, 0},
      {"CPU 12ab", 5, 1, 0, 12}, {"xCPUx", 5, 1, 0, 0},     {"MEMORY", 1, 1, 0, 0},
  };
  const std::string file = dir.File("MON.MNU");
  std::vector<Record> records;
  for (const Case& c : cases) records.push_back({"0", "Stored", "MNU_MONITOR", c.params});
  WriteRecords(file, "M", records);
  SubINIItem* menu = new SubINIItem("M", file.c_str());
  menu->Expand();
  GItem* item = menu->FirstChild;
  // The children come in the order of the records, so the item pointer moves along with the cases.
  for (const Case& c : cases) {
    ASSERT_NE(item, nullptr) << c.params;
    GMonitorItem* m = dynamic_cast<GMonitorItem*>(item);
    ASSERT_NE(m, nullptr) << c.params;
    EXPECT_EQ(m->MonitorMode, c.mode) << c.params;
    EXPECT_EQ(m->Divisor, c.divisor) << c.params;
    EXPECT_EQ(m->Parameter, c.style) << c.params;
    EXPECT_EQ(m->HoldsSampler, 0) << c.params << ": a read item takes the sampler when it paints";
    if (c.drive) {
      // Cleared first, so that a letter left by an earlier disk case cannot pass for this one's.
      // The label itself does not matter here, just the query it causes.
      F.askedDrive = 0;
      m->GetLabel(nullptr);
      EXPECT_EQ(F.askedDrive, c.drive) << c.params;
    }
    item = item->Next;
  }
  // Reading and labelling these items, the CPU ones among them, must not have created a sampler.
  EXPECT_EQ(CpuSampler::Current(), nullptr);
  DropMenu(menu);
}

TEST_F(Monitor, ConstructedItemsAndRefresh) {
  struct Case {
    int mode;
    const char* params;
    int divisor;
  } cases[] = {{1, "CLOCK", 1}, {2, "RESS", 5}, {3, "MEM", 5}, {4, "DFD", 30}, {5, "CPU", 1}, {-1, "", 1}};
  for (const Case& c : cases) {
    // The drive ends up in the params of the disk item ("DFD"), but the parameter 2 does not show
    // in those of the CPU item, which stay "CPU".
    GMonitorItem* m = Make(c.mode, 'D', 2);
    EXPECT_STREQ(m->Params.c_str(), c.params) << c.mode;
    EXPECT_EQ(m->Divisor, c.divisor) << c.mode;
    EXPECT_TRUE(m->OwnImage && m->Ticking) << c.mode;
    EXPECT_EQ(m->HoldsSampler != 0, c.mode == 5) << c.mode;
    // A change is reported on every divisor-th tick.
    std::string ticks;
    // Two full rounds show that the count starts again after a report. Divisor 5 gives
    // "0000100001", divisor 1 gives "11".
    for (int i = 0; i < 2 * c.divisor; ++i) ticks += m->OnTimer() ? '1' : '0';
    EXPECT_EQ(ticks, std::string(c.divisor - 1, '0') + "1" + std::string(c.divisor - 1, '0') + "1") << c.mode;
    GMonitorItem* copy = dynamic_cast<GMonitorItem*>(m->Clone());
    EXPECT_EQ(copy->MonitorMode, m->MonitorMode);
    EXPECT_EQ(copy->Divisor, m->Divisor);
    EXPECT_EQ(copy->Parameter, m->Parameter);
    // The copy and the original are released separately. For the CPU item both must have let go of
    // the sampler for the check after the loop to hold.
    copy->Release();
    m->Release();
  }
  EXPECT_EQ(CpuSampler::Current(), nullptr) << "the CPU item gave its reference back";
}

// Each case changes fresh fake figures and then compares the whole label. The date follows the
// short date pattern up to its separators: "MM/yy" gives just "03/", and a pattern without a
// separator gives nothing after the blanks. The two large figures exceed 4,294,967,295, so a
// 32-bit step on the way would show.
TEST_F(Monitor, Labels) {
  App.osKind = 2;
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int mode;
    std::string label;
  } cases[] = {
      {"clock, date with two separators", [] {}, 1, "09:05:04   07.03.2026"},
      {"clock, one separator",
       [] {
         lstrcpyA(Intl.sShortDate, "MM/yy");
         // The separator is changed along with the pattern, so that the two agree.
         lstrcpyA(Intl.sDate, "/");
       },
       1, "09:05:04   03/"},
      {"clock, no separator", [] { lstrcpyA(Intl.sShortDate, "yyyyMMdd"); }, 1, "09:05:04   "},
      {"clock, other time separator", [] { lstrcpyA(Intl.sTime, "."); }, 1, "09.05.04   07.03.2026"},
      {"memory", [] {}, 3, Language(IDL_MONITOR_MEMORY) + "1,234,567" + Language(IDL_MONITOR_MEMORY_UNIT)},
      {"memory beyond 32 bits", [] { F.memFree = 6000000000ull; }, 3,
       Language(IDL_MONITOR_MEMORY) + "6,000,000,000" + Language(IDL_MONITOR_MEMORY_UNIT)},
      {"disk", [] {}, 4, "D : 5,000 / 10,000"},
      {"disk beyond 32 bits", [] { F.diskTotal = 8000000000ull; }, 4, "D : 5,000 / 8,000,000,000"},
      {"resources on NT", [] {}, 2,
       Language(IDL_MONITOR_RESOURCES) + "100" + Language(IDL_MONITOR_RESOURCES_SECOND) + "100%"},
      {"resources from the call server", [] { App.osKind = 1; }, 2,
       Language(IDL_MONITOR_RESOURCES) + "42" + Language(IDL_MONITOR_RESOURCES_SECOND) + "37%"},
  };
  for (const Case& c : cases) {
    // The settings are kept and the fakes reset before setUp runs, since setUp overrides them. No
    // case sees the changes of the one before.
    IntlSettings keep = Intl;
    F = Fake();
    App.osKind = 2;
    c.setUp();
    GMonitorItem* m = Make(c.mode, 'D');
    EXPECT_EQ(Label(m), c.label) << c.what;
    char buffer[MAX_PATH];
    // The same text must come back when the caller brings a buffer.
    EXPECT_STREQ(m->GetLabel(buffer), c.label.c_str()) << c.what;
    m->Release();
    Intl = keep;
  }
  // The last case asked the call server, so the counter has to start at 0 again for the check
  // below.
  F = Fake();
  App.osKind = 2;
  // Making and releasing an item must not ask the call server either.
  Make(2)->Release();
  GMonitorItem* r = Make(2);
  r->GetLabel(nullptr);
  EXPECT_EQ(F.resourceCalls, 0) << "the call server is not asked on NT";
  r->Release();
}

TEST_F(Monitor, AFailedQueryKeepsTheLabel) {
  for (int mode : {3, 4}) {
    GMonitorItem* m = Make(mode, 'D');
    m->Label = "Stored";
    // Both queries fail at once, so the same loop body serves the memory and the disk mode.
    F.memoryOk = F.driveOk = false;
    EXPECT_EQ(Label(m), "Stored") << mode;
    // The same item gets its live text as soon as the query works again, so a failure is not
    // remembered.
    F.memoryOk = F.driveOk = true;
    EXPECT_NE(Label(m), "Stored") << mode;
    m->Release();
  }
  GMonitorItem* none = Make(-1);
  none->Label = "Stored";
  EXPECT_EQ(Label(none), "Stored") << "no mode, no live text";
  none->Release();
}

// A format is used if it has exactly one plain int conversion; otherwise the text falls back to
// "42%". "%s" and "%n" would take the number for a pointer, "%d %d" and "%*d" would want a second
// argument, and "%%" has no conversion at all. "50%% %x" passes and prints 42 as 2a.
TEST_F(Monitor, CpuLabelFormat) {
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"CPU %d%%", "CPU 42%"}, {"%3d", " 42"},        {"%i load", "42 load"}, {"no number", "42%"},
      {"%s", "42%"},           {"%d %d", "42%"},      {"%n", "42%"},          {"%ld", "42%"},
      {"%*d", "42%"},          {"%%", "42%"},         {"50%% %x", "50% 2a"},  {"%", "42%"},
  };
  for (const Case& c : cases) {
    Char out;
    FormatCpuText(c.format, 42, out);
    EXPECT_STREQ(out.c_str(), c.text) << c.format;
  }
  // The test holds a reference of its own, so the sampler exists before the item is made and the
  // ticks can be fed first.
  CpuSampler::Acquire();
  for (int i = 0; i < 10; ++i) CpuSampler::Tick(10000 + 2000 * i);
  // The second run goes from 40000 to 40900 and lies within one second. Fewer calls mean more
  // load: ten give 50 %, while the twenty in CpuBarPieAndHistory give none.
  for (int i = 0; i < 10; ++i) CpuSampler::Tick(40000 + 100 * i);
  GMonitorItem* cpu = Make(5);
  Char expected;
  // Built with the same function from the language's own format, so the check holds for whatever
  // text that language has.
  FormatCpuText(Language(IDL_MONITOR_CPU).c_str(), 50, expected);
  EXPECT_EQ(Label(cpu), expected.c_str()) << "ten calls in the last second: 50 %";
  cpu->Release();
  CpuSampler::Release();
}

// Two clocks differ in just one thing: for the first the no-text setting sits on its own origin,
// for the second on the origin's origin. The first turns wide and digital; the second keeps the
// icon width and the analogue face.
TEST_F(Monitor, ClockWidthAndDigitsFollowTheOriginsOwnSetting) {
  GItem* own = CreateInternalSubItem("MNU_SAMPLEITEMLIST", nullptr, "Own");
  own->SubItemFlags->bShowWithText = 0;
  own->SubItemFlags->iIconSize = 16;
  GItem* parent = CreateInternalSubItem("MNU_SAMPLEITEMLIST", nullptr, "Parent");
  parent->SubItemFlags->bShowWithText = 0;
  parent->SubItemFlags->iIconSize = 16;
  GItem* inherits = CreateInternalSubItem("MNU_SAMPLEITEMLIST", nullptr, "Inherits");
  // bShowWithText is left alone here, so that its value has to come from the parent.
  inherits->SubItemFlags->iIconSize = 16;
  inherits->SetOrigin(parent);
  GMonitorItem* a = Make(1);
  a->SetContainer(own);
  a->SetOrigin(own);
  GMonitorItem* b = Make(1);
  b->SetContainer(inherits);
  b->SetOrigin(inherits);
  SIZE size = {};
  a->GetImageSize(&size);
  EXPECT_EQ(size.cx, ClockTextWidth() + 4) << "own no-text setting: as wide as 88:88 plus 4";
  EXPECT_GT(ClockTextWidth(), 0);
  b->GetImageSize(&size);
  EXPECT_EQ(size.cx, 16) << "an inherited setting keeps the icon width";
  // Digits below 20: the analogue face's marks are not there.
  const Colours c = Current();
  {
    Image digital(a, 40, 19), analogue(b, 40, 19);
    // The three o'clock mark, (17, 9) at this height. Both images have the same size, so a
    // difference at this pixel comes from the origin alone.
    const POINT p = MarkPoint(15, 19);
    EXPECT_EQ(analogue.At(p.x, p.y), c.text);
    EXPECT_NE(digital.At(p.x, p.y), c.text);
    EXPECT_TRUE(digital.Has(c.text) || digital.Count(c.background) < 40 * 19) << "the digits are drawn";
  }
  {
    Image tall(a, 40, 20);
    const POINT p = MarkPoint(15, 20);
    EXPECT_EQ(tall.At(p.x, p.y), c.text) << "from 20 pixels the face is analogue";
  }
  // The clocks go before the menus they refer to, and the inheriting menu before its origin.
  a->Release();
  b->Release();
  DropMenu(own);
  DropMenu(inherits);
  DropMenu(parent);
}

// The heights lie on both sides of each limit: 23 and 24 for the second hand, 29 and 30 for the
// twelve marks, 31 and 32 for the shadows.
TEST_F(Monitor, AnalogueFaceDetailsGrowWithItsHeight) {
  const Colours c = Current();
  F.time.wHour = 0, F.time.wMinute = 0, F.time.wSecond = 15;  // hands up, second hand to three o'clock
  GMonitorItem* clock = Make(1);
  struct Case {
    int h;
    bool secondHand, twelveMarks, shadows;
  } cases[] = {{23, false, false, false}, {24, true, false, false}, {29, true, false, false},
               {30, true, true, false},   {31, true, true, false},  {32, true, true, true}};
  for (const Case& k : cases) {
    Image image(clock, k.h, k.h);
    // The same centre as in MarkPoint, for example (11, 12) at height 24.
    const int cx = k.h / 2 - 1, cy = k.h / 2;
    // Three pixels right of the centre lies on the second hand alone, as the other two hands point
    // up.
    EXPECT_EQ(image.At(cx + 3, cy) == c.selectedText, k.secondHand) << k.h;
    // Five sixtieths of a turn is one o'clock. At height 30 the mark is at (21, 2): 14 + 7.5 and
    // 15 - 12.99, both cut to whole numbers.
    const POINT one = MarkPoint(5, k.h);
    EXPECT_EQ(image.At(one.x, one.y) == c.text, k.twelveMarks) << k.h << ": the one o'clock mark";
    const POINT twelve = MarkPoint(0, k.h);
    EXPECT_EQ(image.At(twelve.x + 1, twelve.y), c.selectedText) << k.h << ": every face has four marks";
    EXPECT_EQ(image.At(one.x - 1, one.y) == c.selectedBackground, k.shadows) << k.h;
  }
  clock->Release();
}

// Red marks a figure strictly below its limit: 999 against 1000 is red, 1000 is not. The figures
// change under one item, so each painting must ask again.
TEST_F(Monitor, PiesOfMemoryDiskAndResources) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
  Config.MinMem = 1000;
  Config.MinDF = 1000;
  Config.MinRes = 0;
  GMonitorItem* mem = Make(3);
  F.memTotal = 1000;
  F.memFree = 999;
  EXPECT_TRUE(Image(mem, 32, 32).Has(red)) << "below MinMem";
  F.memFree = 1000;
  EXPECT_FALSE(Image(mem, 32, 32).Has(red)) << "at MinMem";
  F.memTotal = 0;
  F.memFree = 0;
  // With a total of 0 the share cannot be had by dividing. The limit goes to 0 as well, and the
  // image must still show something.
  Config.MinMem = 0;
  EXPECT_NE(Image(mem, 32, 32).Count(Current().background), 32 * 32) << "total 0: the one-radian wedge";
  mem->Release();

  GMonitorItem* disk = Make(4, 'D');
  F.diskTotal = 2000;
  F.diskFree = 999;
  EXPECT_TRUE(Image(disk, 32, 32).Has(red)) << "below MinDF";
  F.diskFree = 1000;
  EXPECT_FALSE(Image(disk, 32, 32).Has(red));
  F.driveOk = false;
  // Unlike the label, which keeps its old text, the image shows nothing of an earlier success.
  EXPECT_EQ(Image(disk, 32, 32).Count(Current().background), 32 * 32) << "a failed query draws no pie";
  disk->Release();

  App.osKind = 2;
  GMonitorItem* res = Make(2);
  {
    Image nt(res, 32, 32);
    EXPECT_TRUE(nt.Has(blue));
    EXPECT_FALSE(nt.Has(green)) << "99 and 99: one wedge only";
    EXPECT_EQ(F.resourceCalls, 0);
  }
  App.osKind = 1;
  // The second figure is A and the third B. With 30 and 70 the blue band covers the turn between
  // them.
  F.resources[1] = 30, F.resources[2] = 70;
  {
    Image two(res, 32, 32);
    EXPECT_TRUE(two.Has(green)) << "A < B: the first wedge green";
    EXPECT_TRUE(two.Has(blue)) << "the band between in blue";
  }
  res->Release();
}

// A wedge of none (or a sliver) of a turn has meeting radials, which a pie
// fills as a whole disk: nothing free must not look like everything free.
TEST_F(Monitor, NoneOfATurnIsNoWedgeAndAllOfItTheDisk) {
  const COLORREF bg = Current().background, fill = Current().selectedBackground;
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  Config.MinRes = 0;
  App.osKind = 1;
  struct Case {
    const char* what;
    int mode;  // 4 disk, 2 resources
    uint64_t total, free;
    int minDF;
    int a, b;  // the two resource figures
    // Picks the check as well: the background colour means a wholly empty image, 0 means half a
    // disk, and another colour a full disk.
    COLORREF inside;  // the colour left and right of the centre
  } cases[] = {
      {"disk: free 0", 4, 2000, 0, 0, 0, 0, bg},
      {"disk: free 0 below MinDF, still no wedge", 4, 2000, 0, 1000, 0, 0, bg},
      {"disk: a sliver free", 4, 100000000, 1, 0, 0, 0, bg},
      {"disk: free = total", 4, 2000, 2000, 0, 0, 0, fill},
      {"disk: half free", 4, 2000, 1000, 0, 0, 0, 0},
      {"resources: none free", 2, 0, 0, 0, 0, 0, bg},
      {"resources: none and all, the band is the disk", 2, 0, 0, 0, 0, 100, blue},
      {"resources: all free", 2, 0, 0, 0, 100, 100, blue},
  };
  for (const Case& c : cases) {
    F.diskTotal = c.total, F.diskFree = c.free;
    Config.MinDF = c.minDF;
    F.resources[1] = c.a, F.resources[2] = c.b;
    GMonitorItem* item = Make(c.mode, 'D');
    {
      Image image(item, 32, 32);
      if (c.inside == bg) {
        // The whole image is counted, not two points, because a sliver of a wedge could miss both.
        EXPECT_EQ(image.Count(bg), 32 * 32) << c.what;
        EXPECT_FALSE(image.Has(red)) << c.what;
      } else if (c.inside) {
        EXPECT_EQ(image.At(6, 16), c.inside) << c.what << ": left of the centre";
        EXPECT_EQ(image.At(24, 16), c.inside) << c.what << ": right of the centre";
      } else {
        // Half of the total gives a wedge clockwise from twelve, so it fills the right side and
        // leaves the left.
        EXPECT_EQ(image.At(24, 16), fill) << c.what << ": the right half";
        EXPECT_EQ(image.At(6, 16), bg) << c.what << ": not the left";
      }
    }
    item->Release();
  }
}

// The third argument of Make picks the picture: 1 the bar, 2 the pie, 0 the history. All three
// items read the one sampler.
TEST_F(Monitor, CpuBarPieAndHistory) {
  const COLORREF red = RGB(255, 0, 0), black = RGB(0, 0, 0);
  CpuSampler::Acquire();
  for (int i = 0; i < 10; ++i) CpuSampler::Tick(10000 + 2000 * i);
  for (int i = 0; i < 10; ++i) CpuSampler::Tick(40000 + 100 * i);  // 50 %
  GMonitorItem* bar = Make(5, 'C', 1);
  {
    Image image(bar, 32, 32);
    // H = 31: the bar starts at 15.
    EXPECT_EQ(image.At(5, 16), black);
    EXPECT_EQ(image.At(5, 14), Current().background);
  }
  GMonitorItem* pie = Make(5, 'C', 2);
  {
    Image image(pie, 32, 32);
    EXPECT_EQ(image.At(24, 16), red) << "half a turn clockwise from twelve: the right half";
    EXPECT_NE(image.At(8, 16), red);
  }
  CpuSampler* s = CpuSampler::Current();
  // The loads are written directly, to get a level history of 50 that ticks need not build up.
  for (int i = 0; i < 36; ++i) s->loads[i] = 50;
  GMonitorItem* history = Make(5, 'C', 0);
  // Without the one-pixel edge these widths leave 18, 36 and 78 columns: fewer than, as many as
  // and more than the 36 loads.
  for (int width : {20, 38, 80}) {
    Image image(history, width, 32);
    // Inner height 30: 50 % lies at 15.
    EXPECT_EQ(image.At(width - 2, 15), red) << width << ": the average line over the newest value";
    EXPECT_EQ(image.At(1, 15), red) << width << ": the average line runs across";
    EXPECT_NE(image.At(1, 30), red) << width << ": not a flat 0 %";
  }
  // Without load no wedge: the radials would meet and fill the disk.
  CpuSampler::Release();
  CpuSampler::Acquire();
  // Twenty ticks 50 apart, from 20000 to 20950, stand for an idle machine.
  for (int i = 0; i < 20; ++i) CpuSampler::Tick(20000 + 50 * i);
  EXPECT_FALSE(Image(pie, 32, 32).Has(red));
  bar->Release();
  pie->Release();
  history->Release();
  CpuSampler::Release();
}

// Anything cached must exist before the first count, so every item paints once beforehand. After
// that one painting may add the returned bitmap and nothing else.
TEST_F(Monitor, AThousandPaintsLeaveNoGdiObject) {
  F.time.wSecond = 30;
  GMonitorItem* items[] = {Make(1), Make(2), Make(3), Make(4, 'D'), Make(5, 'C', 1), Make(5, 'C', 2), Make(5)};
  for (GMonitorItem* m : items) Image(m, 16, 16);  // the clock font is made once
  ClockTextWidth();
  const long before = GdiLiveObjects();
  for (int i = 0; i < 1000; ++i) {
    // The 7 is the number of items above. As 7 and 10 share no divisor, each item meets all ten
    // widths from 24 to 33 within 70 rounds.
    GMonitorItem* m = items[i % 7];
    HBITMAP image = nullptr;
    ASSERT_EQ(m->PaintImage(&image, 24 + i % 10, 24, i & 1), 1);
    EXPECT_EQ(GdiLiveObjects(), before + 1) << "the image is counted";
    // The caller owns the painted bitmap and frees it through GdiDelete, which keeps the count
    // right.
    GdiDelete(image);
    m->GetLabel(nullptr);
  }
  EXPECT_EQ(GdiLiveObjects(), before);
  for (GMonitorItem* m : items) m->Release();
  // The font outlives the clock item and needs a release of its own.
  ReleaseMonitorFont();
  EXPECT_LT(GdiLiveObjects(), before) << "the clock font goes at shutdown";
}
