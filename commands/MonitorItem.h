// The monitor item (MNU_MONITOR): a live menu entry that paints its own
// image and whose label is a live text: the time and date, the free system
// resources, the free memory, the free space of a drive or the CPU load.
// The views and the tray icons ask it every second whether it changed.
#pragma once
#include <windows.h>
#include <cstdint>
#include "commands/CommandItems.h"

class GMonitorItem : public InternalMNUExecItem {
public:
  enum Mode : int32_t { NoMode = -1, Clock = 1, Resources = 2, Memory = 3, DiskFree = 4, Cpu = 5 };

  // Modes 1 to 5 set Params to their keyword ("DF" directly followed by the
  // drive letter) and the refresh divisor; a CPU item takes its sampler
  // reference. Any other mode leaves Params alone and the divisor at 1.
  GMonitorItem(int mode, char drive, int parameter);
  ~GMonitorItem() override;
  GItem* Clone() override;
  int OnTimer() override;
  int GetImageSize(SIZE* size) override;
  int PaintImage(HBITMAP* bitmap, int width, int height, UINT flags) override;
  const char* GetLabel(char* buffer) override;
  int Read(int N, const char* file, GItem* owner) override;

  // Mode, divisor and parameter from Params; nothing when Params is empty.
  void ModeFromParams();
  // The live text of the mode; false (text untouched) when there is none
  // (no mode, or the system query failed).
  bool FormatMonitorText(Char& text);

  int32_t Parameter = 0;   // CPU display style: 1 bar, 2 pie, else history
  int32_t Divisor = 1;
  int32_t Counter = 1;
  int32_t MonitorMode = NoMode;
  int32_t HoldsSampler = 0;

private:
  void RenderImage(HDC dc, const RECT& rect, UINT state);
  void PaintClock(HDC dc, const RECT& rect);
  void PaintMemoryPie(HDC dc, const RECT& rect);
  void PaintDiskPie(HDC dc, const RECT& rect, UINT state);
  void PaintResourcesPie(HDC dc, const RECT& rect);
  void PaintCpuLoad(HDC dc, const RECT& rect);
  // Whether the origin submenu's own record (not an inherited value) says
  // no text: the clock then shows digits when small.
  bool OriginShowsNoText() const;
};

// Deletes the monitor item's shared clock font.
void ReleaseMonitorFont();
// The width of "88:88" in the clock font, making the font when needed.
int ClockTextWidth();
// A new monitor item (MNU_MONITOR) with the mode (-1 none: its record sets
// it), the drive letter and the parameter, holding one reference for the
// caller, or null.
GItem* CreateMonitorItem(int mode, char drive, int parameter);

// The texts of the labels, each formed into out.
void FormatClockText(const SYSTEMTIME& time, Char& out);
// The printf format of the CPU label (language text 161) used with the
// percentage when it holds exactly one integer conversion besides "%%";
// otherwise the number followed by "%".
void FormatCpuText(const char* format, int percent, Char& out);

// Where the monitor reads the system: the local time, memory and drive
// figures in KB (1 when they could be read), and the free resources of the
// call server. Tests replace them; null restores the system's own.
struct MonitorSources {
  void (*localTime)(SYSTEMTIME* time);
  int (*memoryKB)(uint64_t* totalKB, uint64_t* freeKB);
  int (*driveKB)(char letter, uint64_t* totalKB, uint64_t* freeKB);
  int (*freeResources)(int* first, int* second, int* third);
};
void SetMonitorSources(const MonitorSources* sources);
