// The images of the monitor item: the analogue or digital clock, the pies
// of memory, disk space and resources, and the CPU bar, pie and history.
// Every paint makes its scratch objects and deletes them before it returns;
// the bitmap goes to the caller, counted.
#include <cmath>
#include <cstring>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Intl.h"
#include "commands/CpuSampler.h"
#include "commands/MonitorItem.h"
#include "menuview/DrawStyle.h"
#include "draw/GdiHandles.h"

const MonitorSources& CurrentMonitorSources();

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct ClockFontRecord {
  HFONT font = nullptr;
  SIZE extent = {0, 0};
  bool made = false;
  ~ClockFontRecord() {
    if (font) DeleteObject(font);  // static teardown: the counter is gone with the process
  }
} ClockFont;

void MakeClockFont() {
  if (ClockFont.made) return;
  LOGFONTA lf = {};
  lf.lfHeight = -20;
  lf.lfWeight = 400;
  lf.lfItalic = TRUE;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfClipPrecision = 0x12;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = 0x20;
  ClockFont.font = GdiFont(&lf);
  if (!ClockFont.font) return;
  WindowDC screen(nullptr);
  if (screen) {
    SelectGuard keep(screen.get(), ClockFont.font);
    GetTextExtentPoint32A(screen.get(), "88:88", 5, &ClockFont.extent);
  }
  ClockFont.made = true;
}

struct Colours {
  COLORREF text, selectedText, selectedBackground;
  HBRUSH background;  // not owned
};
Colours CurrentColours() {
  if (const MenuDrawStyle* s = GlobalDrawStyle)
    if (s->BackgroundBrush) return {s->ClrText, s->ClrSelectedText, s->ClrSelectedBackground, s->BackgroundBrush};
  return {GetSysColor(COLOR_MENUTEXT), GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT),
          GetSysColorBrush(COLOR_MENU)};
}

// The point of an angle (radians from twelve o'clock, clockwise) on a
// circle of radius r around (cx, cy); the angle in single precision.
POINT AnglePoint(float angle, int cx, int cy, double r) {
  return POINT{static_cast<LONG>(std::trunc(cx + std::sin(angle) * r)),
               static_cast<LONG>(std::trunc(cy - std::cos(angle) * r))};
}
POINT FractionPoint(double f, int cx, int cy, double r) {
  return AnglePoint(static_cast<float>(kTwoPi * f), cx, cy, r);
}

// The pie geometry of the memory, disk and resources images.
struct PieBox {
  int L, T, h, cx, cy;
  explicit PieBox(const RECT& r) : L(r.left), T(r.top), h(r.bottom - r.top), cx(L + h / 2 - 1), cy(T + h / 2) {}
  // A wedge running clockwise from twelve o'clock to the point.
  void Wedge(HDC dc, POINT p) const { Pie(dc, L, T, L + h, T + h, p.x, p.y, cx, T); }
};

// Whether a wedge ending at the point draws nothing. Where the point falls
// on twelve o'clock the two radials meet, and a pie of meeting radials is
// the whole disk: right for a full turn, wrong for none or a sliver of one.
bool EmptyWedge(const PieBox& box, POINT end, double turns) {
  return end.x == box.cx && end.y == box.T && turns < 0.5;
}

void DrawWedgeAngle(HDC dc, const PieBox& box, float angle, HBRUSH brush) {
  const POINT end = AnglePoint(angle, box.cx, box.cy, box.h / 2);
  if (EmptyWedge(box, end, angle / kTwoPi)) return;
  SelectGuard pen(dc, GetStockObject(BLACK_PEN));
  SelectGuard fill(dc, brush);
  box.Wedge(dc, end);
}

// The angle of part of whole, or 1 radian when that cannot be divided.
float PartAngle(uint64_t part, uint64_t whole, bool oneRadianWhenNoPart) {
  if (whole == 0 || (oneRadianWhenNoPart && part == 0)) return 1.0f;
  return static_cast<float>(kTwoPi * static_cast<double>(part) / static_cast<double>(whole));
}

}  // namespace

int ClockTextWidth() {
  MakeClockFont();
  return ClockFont.extent.cx;
}

void ReleaseMonitorFont() {
  if (ClockFont.font) GdiDelete(ClockFont.font);
  ClockFont.font = nullptr;
  ClockFont.extent = SIZE{0, 0};
  ClockFont.made = false;
}

int GMonitorItem::PaintImage(HBITMAP* bitmap, int width, int height, UINT flags) {
  if (!bitmap) return 0;
  *bitmap = nullptr;
  WindowDC screen(nullptr);
  if (!screen) return 0;
  GdiDC mem(GdiMemoryDC(screen.get()));
  if (!mem) return 0;
  GdiObject<HBITMAP> image(GdiCompatibleBitmap(screen.get(), width, height));
  if (!image) return 0;
  {
    SelectGuard keep(mem.get(), image.get());
    const RECT rect = {0, 0, width, height};
    FillRect(mem.get(), &rect, CurrentColours().background);
    RenderImage(mem.get(), rect, flags);
  }
  *bitmap = image.release();
  return 1;
}

void GMonitorItem::RenderImage(HDC dc, const RECT& rect, UINT state) {
  switch (MonitorMode) {
    case Clock: PaintClock(dc, rect); break;
    case Resources: PaintResourcesPie(dc, rect); break;
    case Memory: PaintMemoryPie(dc, rect); break;
    case DiskFree: PaintDiskPie(dc, rect, state); break;
    case Cpu: PaintCpuLoad(dc, rect); break;
    default: break;
  }
}

void GMonitorItem::PaintMemoryPie(HDC dc, const RECT& rect) {
  uint64_t total = 0, free = 0;
  if (!CurrentMonitorSources().memoryKB(&total, &free)) return;
  const Colours c = CurrentColours();
  const bool low = free < static_cast<uint64_t>(Config.MinMem > 0 ? Config.MinMem : 0);
  GdiObject<HBRUSH> brush(GdiHatchBrush(HS_BDIAGONAL, low ? RGB(255, 0, 0) : c.selectedBackground));
  DrawWedgeAngle(dc, PieBox(rect), PartAngle(free, total, true), brush.get());
}

void GMonitorItem::PaintDiskPie(HDC dc, const RECT& rect, UINT state) {
  const char* df = std::strstr(Params.c_str(), "DF");
  if (!df) return;
  uint64_t total = 0, free = 0;
  if (!CurrentMonitorSources().driveKB(df[2], &total, &free)) return;
  const Colours c = CurrentColours();
  const bool low = free < static_cast<uint64_t>(Config.MinDF > 0 ? Config.MinDF : 0);
  GdiObject<HBRUSH> brush(GdiSolidBrush(low ? RGB(255, 0, 0) : c.selectedBackground));
  const PieBox box(rect);
  DrawWedgeAngle(dc, box, PartAngle(free, total, false), brush.get());
  if (state) {
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, df + 2, 1, &extent);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, box.cx - extent.cx / 2 / 2, box.cy - extent.cy / 2 / 2, df + 2, 1);
    SetBkMode(dc, oldMode);
  }
}

void GMonitorItem::PaintResourcesPie(HDC dc, const RECT& rect) {
  int first = 99, a = 99, b = 99;
  if (App.osKind != 2) CurrentMonitorSources().freeResources(&first, &a, &b);
  const int m = a < b ? a : b;
  const int M = a < b ? b : a;
  const PieBox box(rect);
  const COLORREF green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
  GdiObject<HBRUSH> brush(GdiSolidBrush(m < Config.MinRes ? RGB(255, 0, 0) : (a < b ? green : blue)));
  const POINT mPoint = FractionPoint(m / 100.0, box.cx, box.cy, box.h / 2);
  if (!EmptyWedge(box, mPoint, m / 100.0)) {
    SelectGuard pen(dc, GetStockObject(BLACK_PEN));
    SelectGuard fill(dc, brush.get());
    box.Wedge(dc, mPoint);
  }
  if (a == b) return;
  const POINT MPoint = FractionPoint(M / 100.0, box.cx, box.cy, box.h / 2);
  // Meeting points are a sliver, or the whole turn from none to all.
  if (MPoint.x == mPoint.x && MPoint.y == mPoint.y && M - m < 50) return;
  GdiObject<HBRUSH> band(GdiSolidBrush(a > b ? green : blue));
  SelectGuard pen(dc, GetStockObject(BLACK_PEN));
  SelectGuard fill(dc, band.get());
  Pie(dc, box.L, box.T, box.L + box.h, box.T + box.h, MPoint.x, MPoint.y, mPoint.x, mPoint.y);
}

void GMonitorItem::PaintClock(HDC dc, const RECT& rect) {
  const int h = rect.bottom - rect.top;
  const Colours c = CurrentColours();
  if (h < 20 && OriginShowsNoText()) {
    // Digits: the label without the date and the seconds.
    std::string text = GetLabel(nullptr);
    const size_t blank = text.find(' ');
    if (blank != std::string::npos) text.resize(blank);
    const size_t seconds = text.rfind(Intl.sTime[0]);
    if (Intl.sTime[0] && seconds != std::string::npos) text.resize(seconds);
    MakeClockFont();
    SelectGuard font(dc, ClockFont.font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutA(dc, rect.left + 1, rect.top - 4, text.c_str(), static_cast<int>(text.size()));
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldMode);
    return;
  }
  SYSTEMTIME now = {};
  CurrentMonitorSources().localTime(&now);
  const PieBox box(rect);
  const double r = h / 2;
  const int step = h < 30 ? 15 : 5;
  for (int i = 0; i < 60; i += step) {
    const POINT p = FractionPoint(i / 60.0, box.cx, box.cy, r);
    SetPixel(dc, p.x, p.y, c.text);
    SetPixel(dc, p.x + 1, p.y, c.selectedText);
    SetPixel(dc, p.x + 1, p.y + 1, c.selectedText);
    SetPixel(dc, p.x, p.y + 1, c.selectedText);
    if (h >= 32) {
      SetPixel(dc, p.x - 1, p.y, c.selectedBackground);
      SetPixel(dc, p.x - 1, p.y - 1, c.selectedBackground);
      SetPixel(dc, p.x, p.y - 1, c.selectedBackground);
    }
  }
  auto hand = [&](double fraction, double radius, int width, COLORREF colour) {
    GdiObject<HPEN> pen(GdiPen(PS_SOLID, width, colour));
    SelectGuard keep(dc, pen.get());
    const POINT end = FractionPoint(fraction, box.cx, box.cy, radius);
    MoveToEx(dc, box.cx, box.cy, nullptr);
    LineTo(dc, end.x, end.y);
  };
  if (h >= 24) hand(now.wSecond / 60.0, r, 1, c.selectedText);
  hand(now.wMinute / 60.0, r, 1, c.text);
  hand((now.wHour + now.wMinute / 60.0) / 12.0, h / 4, 2, c.text);
}

void GMonitorItem::PaintCpuLoad(HDC dc, const RECT& rect) {
  if (!HoldsSampler && CpuSampler::Acquire()) HoldsSampler = 1;
  if (!CpuSampler::Current()) return;
  const Colours c = CurrentColours();
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  if (Parameter == 1) {
    {
      SelectGuard fill(dc, c.background);
      Rectangle(dc, L, T, R, B);
    }
    const int H = B - (T + 1);
    const RECT bar = {L + 1, static_cast<LONG>(std::trunc(H - H * CpuSampler::CurrentLoad())), R - 1, B};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return;
  }
  if (Parameter == 2) {
    FillRect(dc, &rect, c.background);
    const int l = L + 1, t = T + 1, r = R - 1, b = B - 1;
    const int p = LoadPercentFromCount(CpuSampler::CountRecentTicks());
    // No load is no wedge: a pie whose two radials meet would be a full disk.
    if (p == 0) return;
    const int w = r - l;
    const int cx = l + w / 2, cy = t + (b - t) / 2;
    const POINT first = FractionPoint(p / 100.0, cx, cy, w / 2.0);
    GdiObject<HBRUSH> red(GdiSolidBrush(RGB(255, 0, 0)));
    SelectGuard fill(dc, red.get());
    Pie(dc, l, t, r, b, first.x, first.y, cx, t);
    return;
  }
  {
    SelectGuard fill(dc, c.background);
    Rectangle(dc, L, T, R, B);
  }
  const int n = (R - 1) - (L + 1);
  const int H = (B - 1) - (T + 1);
  if (n <= 0) return;
  // The history holds 36 values: a wider graph shows them at its right edge.
  const int shown = n < CpuSampler::kLoads ? n : CpuSampler::kLoads;
  int8_t values[CpuSampler::kLoads] = {};
  CpuSampler::CopyHistory(values, shown);
  auto y = [&](int v) { return static_cast<int>(std::trunc(H - H * v * 0.01)); };
  MoveToEx(dc, R - 1, y(values[0]), nullptr);
  for (int i = 1; i < shown; ++i) LineTo(dc, R - 1 - i, y(values[i]));
  unsigned sum = 0;
  for (int i = 0; i < shown; ++i) sum += static_cast<unsigned>(values[i]);
  const int average = static_cast<int8_t>(sum / static_cast<unsigned>(shown));
  GdiObject<HPEN> red(GdiPen(PS_SOLID, 1, RGB(255, 0, 0)));
  SelectGuard keep(dc, red.get());
  MoveToEx(dc, L + 1, y(average), nullptr);
  LineTo(dc, R - 1, y(average));
}
