// The monitor item: its modes, refresh, size and live labels. The painters
// of its images are in MonitorPaint.cpp.
#include "commands/MonitorItem.h"
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/CallServer.h"
#include "app/Intl.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "commands/CpuSampler.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

namespace {

void SystemLocalTime(SYSTEMTIME* time) { GetLocalTime(time); }
int SystemMemoryKB(uint64_t* total, uint64_t* free) {
  uint64_t t = 0, f = 0;
  if (!GetMemoryTotals64(&t, &f)) return 0;
  *total = t / 1024;
  *free = f / 1024;
  return 1;
}
int SystemDriveKB(char letter, uint64_t* total, uint64_t* free) {
  uint64_t t = 0, f = 0;
  if (!GetDriveSpace64(letter, &t, &f)) return 0;
  *total = t / 1024;
  *free = f / 1024;
  return 1;
}
const MonitorSources kSystemSources = {SystemLocalTime, SystemMemoryKB, SystemDriveKB, GetFreeResources16};
MonitorSources Sources = kSystemSources;

const char* Keyword(int mode) {
  switch (mode) {
    case GMonitorItem::Clock: return "CLOCK";
    case GMonitorItem::Resources: return "RESS";
    case GMonitorItem::Memory: return "MEM";
    case GMonitorItem::DiskFree: return "DF";
    case GMonitorItem::Cpu: return "CPU";
    default: return nullptr;
  }
}

std::string Thousands(uint64_t value) {
  char text[kThousandsTextSize];
  FormatThousands(static_cast<int64_t>(value), text);
  return text;
}

std::string Language(UINT id) {
  char text[260];
  return LoadLanguageText(id, text, sizeof text);
}

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

// The struct is copied, so the caller's need not outlive the call. Its four functions are later
// called without a null test, so each must be set.
void SetMonitorSources(const MonitorSources* sources) { Sources = sources ? *sources : kSystemSources; }

const MonitorSources& CurrentMonitorSources() { return Sources; }

// ---------------------------------------------------------------- the item

GMonitorItem::GMonitorItem(int mode, char drive, int parameter) {
  Cmd = LoadProgramText(IDS_MNU_MONITOR);
  OwnImage = 1;
  Ticking = 1;
  Parameter = parameter;
  // Indexed by mode. Entry 0 is unused: Keyword answers null for 0 and for values outside 1 to 5,
  // which also guards the index.
  static const int32_t kDivisors[] = {0, 1, 5, 5, 30, 1};
  if (const char* keyword = Keyword(mode)) {
    std::string params = keyword;
    // Drive C gives "DFC"; the label and the disk pie read the letter right behind "DF".
    if (mode == DiskFree) params += drive;
    Params = params.c_str();
    MonitorMode = mode;
    Divisor = kDivisors[mode];
    // HoldsSampler records that Acquire worked, so a failed one is not released by the destructor.
    // An item that gets its CPU mode from Read takes its reference when it is painted.
    if (mode == Cpu && CpuSampler::Acquire()) HoldsSampler = 1;
  }
}

GMonitorItem::~GMonitorItem() {
  if (MonitorMode == Cpu && HoldsSampler) CpuSampler::Release();
}

GItem* GMonitorItem::Clone() {
  // NoMode keeps the constructor from taking a sampler reference. HoldsSampler is left out of the
  // copies below: the clone takes its own reference when it paints, and copying the flag would
  // release one reference twice.
  GMonitorItem* copy = new (std::nothrow) GMonitorItem(NoMode, 'C', 0);
  if (!CopyInto(copy)) return nullptr;
  copy->Parameter = Parameter;
  copy->Divisor = Divisor;
  copy->Counter = Counter;
  copy->MonitorMode = MonitorMode;
  return copy;
}

int GMonitorItem::Read(int N, const char* file, GItem* owner) {
  if (!InternalMNUExecItem::Read(N, file, owner)) return 0;
  ModeFromParams();
  return 1;
}

void GMonitorItem::ModeFromParams() {
  if (Params.IsEmpty()) return;
  // CLOCK, RESS and MEM must match in full, while DF and CPU may stand anywhere in the text, since
  // a drive letter or a number can follow them. Other text falls back to the clock.
  const char* p = Params.c_str();
  if (std::strcmp(p, "CLOCK") == 0) {
    MonitorMode = Clock, Divisor = 1;
  } else if (std::strcmp(p, "RESS") == 0) {
    MonitorMode = Resources, Divisor = 5;
  } else if (std::strcmp(p, "MEM") == 0) {
    MonitorMode = Memory, Divisor = 3;
  } else if (std::strstr(p, "DF")) {
    MonitorMode = DiskFree, Divisor = 30;
  } else if (std::strstr(p, "CPU")) {
    MonitorMode = Cpu, Divisor = 1;
    // "CPU 2" sets Parameter to 2; "CPU" alone leaves it as it is, and a blank without digits
    // after it gives 0.
    if (const char* blank = std::strchr(p, ' ')) {
      int value = 0;
      for (const char* d = blank + 1; *d >= '0' && *d <= '9'; ++d) value = value * 10 + (*d - '0');
      Parameter = value;
    }
  } else {
    MonitorMode = Clock, Divisor = 1;
  }
}

int GMonitorItem::OnTimer() {
  // With a divisor of 5, four calls raise Counter from 1 to 5 and return 0; the fifth sets it back
  // to 1 and reports that a refresh is due. Counter has to stay at or below Divisor, because the
  // count ends on equality alone.
  if (Counter != Divisor) {
    ++Counter;
    return 0;
  }
  Counter = 1;
  return 1;
}

bool GMonitorItem::OriginShowsNoText() const {
  return Origin && Origin->SubItemFlags && Origin->SubItemFlags->bShowWithText == 0;
}

int GMonitorItem::GetImageSize(SIZE* size) {
  const int result = GItem::GetImageSize(size);
  // PaintClock draws digits at heights below 20, and these need the width of "88:88" plus a
  // margin.
  if (size && MonitorMode == Clock && OriginShowsNoText() && size->cx < 20) size->cx = ClockTextWidth() + 4;
  return result;
}

// ---------------------------------------------------------------- labels

void FormatClockText(const SYSTEMTIME& time, Char& out) {
  // PaintClock cuts this text at the first blank and then at the last time separator, turning
  // "14:05:09" into "14:05". So the time must come first and a blank must follow the seconds.
  std::string text = TwoDigits(time.wHour) + Intl.sTime + TwoDigits(time.wMinute) + Intl.sTime +
                     TwoDigits(time.wSecond) + "   ";
  const std::string sep = Intl.sDate;
  const std::string pattern = Intl.sShortDate;
  // An empty separator would be found at position 0, so it counts as not found and the date is
  // left out.
  const size_t first = sep.empty() ? std::string::npos : pattern.find(sep);
  if (first != std::string::npos) {
    // Packed as a DOS date: years since 1980 from bit 9, month from bit 5, day from bit 0. 15
    // March 2024 gives 44 * 512 + 3 * 32 + 15 = 22639.
    const WORD dosDate =
        static_cast<WORD>(((time.wYear - 1980) & 0x7F) << 9 | (time.wMonth & 0xF) << 5 | (time.wDay & 0x1F));
    auto field = [&](const std::string& part) {
      char buffer[kDateTextSize];
      FormatDatePart(part.c_str(), buffer, dosDate);
      text += buffer;
    };
    field(pattern.substr(0, first));
    text += sep;
    const std::string rest = pattern.substr(first + sep.size());
    const size_t second = rest.find(sep);
    if (second != std::string::npos) {
      field(rest.substr(0, second));
      text += sep;
      field(rest.substr(second + sep.size()));
    }
  }
  out = text.c_str();
}

void FormatCpuText(const char* format, int percent, Char& out) {
  // The format comes from a replaceable library: it is used only when it
  // holds exactly one integer conversion and nothing else that would read
  // an argument.
  int conversions = 0;
  bool usable = format != nullptr;
  for (const char* p = format; usable && *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // "%d%%" passes; "%s" and "%ld" do not, nor does "%*d", whose star would read a second
    // argument. strchr also finds the ending zero, hence the test of *p first.
    if (*p && std::strchr("diuxXo", *p)) ++conversions;
    else usable = false;
    if (!*p) break;
  }
  char text[260];
  if (usable && conversions == 1) std::snprintf(text, sizeof text, format, percent);
  else std::snprintf(text, sizeof text, "%d%%", percent);
  out = text;
}

bool GMonitorItem::FormatMonitorText(Char& text) {
  switch (MonitorMode) {
    case Clock: {
      SYSTEMTIME now = {};
      Sources.localTime(&now);
      FormatClockText(now, text);
      return true;
    }
    case Resources: {
      // These values stand when osKind is 2, as the sources are not asked then. The first figure
      // is fetched but not shown.
      int first = 100, second = 100, third = 100;
      if (App.osKind != 2) Sources.freeResources(&first, &second, &third);
      const std::string s = Language(IDL_MONITOR_RESOURCES) + std::to_string(second) +
                            Language(IDL_MONITOR_RESOURCES_SECOND) + std::to_string(third) + "%";
      text = s.c_str();
      return true;
    }
    case Memory: {
      uint64_t total = 0, free = 0;
      if (!Sources.memoryKB(&total, &free)) return false;
      const std::string s = Language(IDL_MONITOR_MEMORY) + Thousands(free) + Language(IDL_MONITOR_MEMORY_UNIT);
      text = s.c_str();
      return true;
    }
    case DiskFree: {
      const char* df = std::strstr(Params.c_str(), "DF");
      if (!df) return false;
      uint64_t total = 0, free = 0;
      if (!Sources.driveKB(df[2], &total, &free)) return false;
      const std::string s = std::string(1, df[2]) + " : " + Thousands(free) + " / " + Thousands(total);
      text = s.c_str();
      return true;
    }
    case Cpu: {
      char format[260];
      LoadLanguageText(IDL_MONITOR_CPU, format, sizeof format);
      FormatCpuText(format, LoadPercentFromCount(CpuSampler::CountRecentTicks()), text);
      return true;
    }
    default:
      return false;
  }
}

const char* GMonitorItem::GetLabel(char* buffer) {
  Char text;
  // Without a live text, such as after a failed query, Label keeps its last value.
  if (FormatMonitorText(text)) {
    if (text.IsEmpty()) Label.Clear();
    else Label = text;
  }
  return GItem::GetLabel(buffer);
}

GItem* CreateMonitorItem(int mode, char drive, int parameter) {
  return new (std::nothrow) GMonitorItem(mode, drive, parameter);
}
