/*
 * Turns the spacing of timer calls into load values, using two ring buffers in one shared record.
 * Tick stores the time of each call and, when over a second has passed since the last sample, adds
 * to the load history. CurrentLoad works from the stamps on demand, while CopyHistory reads the
 * stored values backwards. Each successful Acquire needs one Release.
 */
#include "commands/CpuSampler.h"
#include <cmath>
#include <new>

namespace {
CpuSampler* Shared = nullptr;
int RealTimer = 1;
}  // namespace

int LoadPercentFromCount(int count) {
  if (count == 0) return 0;
  const float q = static_cast<float>(count * 0.05);
  // 15 calls give 25. 11 calls give 44, not 45, because 0.55 in single precision lies slightly
  // above its decimal value.
  double p = std::trunc(100.0 - 100.0 * static_cast<double>(q));
  if (p < 0) p = 0;
  if (p > 100) p = 100;
  return static_cast<int>(p);
}

void CpuSampler::UseTimer(int real) { RealTimer = real; }
CpuSampler* CpuSampler::Current() { return Shared; }

CpuSampler* CpuSampler::Acquire() {
  if (Shared) {
    ++Shared->refs;
    return Shared;
  }
  CpuSampler* s = new (std::nothrow) CpuSampler;
  if (!s) return nullptr;
  s->refs = 1;
  if (RealTimer) s->timer = SetTimer(nullptr, 0, kPeriod, TimerProc);
  Shared = s;
  return s;
}

void CpuSampler::Release() {
  if (!Shared) return;
  if (--Shared->refs > 0) return;
  if (Shared->timer) KillTimer(nullptr, Shared->timer);
  delete Shared;
  Shared = nullptr;
}

void CALLBACK CpuSampler::TimerProc(HWND, UINT, UINT_PTR, DWORD time) {
  if (Shared) Tick(time);
}

void CpuSampler::Tick(DWORD t) {
  CpuSampler* s = Shared;
  if (!s) return;
  // Read before the index moves on, since the gap is measured from the previous call.
  const uint32_t prev = s->stamps[s->stampIndex];
  s->stampIndex = static_cast<int8_t>((s->stampIndex + 1) % kStamps);
  s->stamps[s->stampIndex] = t;
  if (s->lastSample == 0) {
    s->lastSample = t;
    return;
  }
  if (t - s->lastSample <= 1000) return;
  uint32_t gap = t - prev;
  if (gap <= 1000) {
    s->loadIndex = static_cast<int8_t>((s->loadIndex + 1) % kLoads);
    s->loads[s->loadIndex] = static_cast<int8_t>(LoadPercentFromCount(CountRecentTicks()));
  } else {
    // The timer was starved for over a second: each whole second counts
    // as fully loaded.
    while (gap > 1000) {
      // A gap of 3500 ms stores three values.
      s->loadIndex = static_cast<int8_t>((s->loadIndex + 1) % kLoads);
      s->loads[s->loadIndex] = 100;
      gap -= 1000;
    }
  }
  s->lastSample = t;
}

int CpuSampler::CountRecentTicks() {
  CpuSampler* s = Shared;
  if (!s) return 0;
  const uint32_t newest = s->stamps[s->stampIndex];
  int count = 0;
  for (int back = 1; back < kStamps; ++back) {
    const uint32_t stamp = s->stamps[(s->stampIndex - back + kStamps) % kStamps];
    // At 100 ms spacing, ten older stamps lie within the second and the eleventh ends the count,
    // giving 11 with the newest.
    if (newest - stamp > 1000) return count + 1;
    ++count;
  }
  return 0;
}

double CpuSampler::CurrentLoad() {
  if (!Shared) return 0;
  return LoadPercentFromCount(CountRecentTicks()) * 0.01;
}

int CpuSampler::CopyHistory(int8_t* buffer, int count) {
  // The count is taken as a signed 8-bit number, as the record keeps it.
  const int n = static_cast<int8_t>(count);
  if (n > kLoads) return 0;
  CpuSampler* s = Shared;
  if (!s || !buffer) return 1;
  // Adding twice the ring size keeps the index from going negative.
  for (int i = 0; i < n; ++i) buffer[i] = s->loads[(s->loadIndex - i + kLoads * 2) % kLoads];
  return 1;
}
