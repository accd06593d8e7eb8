// The estimate of the CPU load shared by every CPU monitor item: a 50 ms
// thread timer whose calls arrive late or drop out while the machine (or
// this thread) is busy. From the number of calls that arrived in the last
// second it derives a load percentage, and once a second it keeps that
// percentage in a history of the last 36 values. One record, reference
// counted; none while no item holds it.
#pragma once
#include <windows.h>
#include <cstdint>

class CpuSampler {
public:
  enum : int { kStamps = 20, kLoads = 36, kPeriod = 50 };

  // Creates the record (and its timer) when there is none, else adds a
  // reference; the record, or null when it could not be made.
  static CpuSampler* Acquire();
  // Drops one reference; the last one kills the timer and frees the record.
  static void Release();
  // The procedure of the 50 ms timer: hands the time to Tick.
  static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  // Records one timer call at time t (ms) on the shared record, if any.
  static void Tick(DWORD t);
  // The number of timer calls of the last second (the newest counted), or
  // 0 when all 20 stamps lie within it.
  static int CountRecentTicks();
  // The present load as a fraction 0..1; 0 without a record.
  static double CurrentLoad();
  // The count newest load values, newest first. 0 (nothing copied) when
  // count, as a signed 8-bit number, is above 36; else 1.
  static int CopyHistory(int8_t* buffer, int count);
  // The shared record, or null.
  static CpuSampler* Current();

  // Test seam: with 0, Acquire starts no timer, so that a test feeds Tick
  // times of its own. 1 (the default) starts the real timer.
  static void UseTimer(int real);

  uint32_t refs = 0;
  int8_t stampIndex = 0;
  int8_t loadIndex = 0;
  uint32_t lastSample = 0;
  uint32_t stamps[kStamps] = {};
  int8_t loads[kLoads] = {};
  UINT_PTR timer = 0;
};

// The load percentage of a count of timer calls in one second: 0 for 0,
// else trunc(100 - 100 q) with q = count x 0.05 in single precision,
// limited to 0..100.
int LoadPercentFromCount(int count);
