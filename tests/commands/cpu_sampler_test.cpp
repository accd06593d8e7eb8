// The CPU load sampler: fed timer times directly, then once with its real
// timer on a thread that is blocked.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <vector>
#include "CommandTestSupport.h"
#include "app/Application.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "commands/CpuSampler.h"
#include "commands/MonitorItem.h"
#include "items/ItemTree.h"
#include "draw/GdiHandles.h"

using namespace cmdtest;

namespace {

// Fixture for a sampler that all holders share through static functions. Each test starts with no
// record and with the timer off, so the stamps come only from the test's own Tick calls, unless
// the test turns the timer on again.
class Sampler : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    CpuSampler::UseTimer(0);
    ASSERT_EQ(CpuSampler::Current(), nullptr) << "a sampler survived an earlier test";
  }
  // Several tests end while they still hold the sampler, and a failed ASSERT can leave more than
  // one reference. The loop releases until the record is gone, so the next SetUp finds none.
  void TearDown() override {
    while (CpuSampler::Current()) CpuSampler::Release();
    CpuSampler::UseTimer(1);
    CommandFixture::TearDown();
  }
  // Ticks(1050, 50, 19), for instance, feeds 1050, 1100 and so on up to 1950.
  static void Ticks(DWORD first, DWORD step, int count) {
    for (int i = 0; i < count; ++i) CpuSampler::Tick(first + step * static_cast<DWORD>(i));
  }
  // count may be at most 36, the size of the buffer and the longest history CopyHistory hands out.
  // The values become int so that a failed comparison prints numbers and not characters.
  static std::vector<int> History(int count) {
    int8_t values[36] = {};
    EXPECT_EQ(CpuSampler::CopyHistory(values, count), 1);
    return std::vector<int>(values, values + count);
  }
};

}  // namespace

TEST_F(Sampler, PercentageOfEachCount) {
  // The index is a tick count and the value a load in whole percent, near 100 - 5 * count. Several
  // values lie one below that, such as 94 for count 1 and 69 for count 6, so other rounding fails
  // here. Count 0 means no load, not full load: the next test shows that a full ring of 20 recent
  // stamps counts as 0.
  const int expected[20] = {0, 94, 89, 84, 79, 75, 69, 65, 59, 55, 50, 44, 39, 35, 30, 25, 19, 14, 10, 5};
  for (int c = 0; c < 20; ++c) EXPECT_EQ(LoadPercentFromCount(c), expected[c]) << "count " << c;
}

TEST_F(Sampler, CountOfTheLastSecond) {
  struct Case {
    const char* what;
    std::vector<DWORD> ticks;
    int count;
    double load;
  } cases[] = {
      {"all 20 stamps inside one second", {}, 0, 0.0},
      {"19 stamps inside the last second", {}, 19, 0.05},
      {"only the newest inside", {}, 1, 0.94},
      {"ten inside", {}, 10, 0.50},
  };
  // 20000 to 20950: all 20 stamps lie within the last second, and the count comes out as 0 instead
  // of 20.
  for (int i = 0; i < 20; ++i) cases[0].ticks.push_back(20000 + 50 * i);
  // One old stamp fills the twentieth place, so the 19 stamps from 20000 to 20900 are counted as
  // 19.
  cases[1].ticks.push_back(10000);
  for (int i = 0; i < 19; ++i) cases[1].ticks.push_back(20000 + 50 * i);
  // The stamps are 2000 ms apart and end at 48000, so the newest has no other within its second.
  for (int i = 0; i < 20; ++i) cases[2].ticks.push_back(10000 + 2000 * i);
  // Ten stamps from 10000 to 28000 are too old for the second that ends at 40900, where the ten of
  // the next loop lie.
  for (int i = 0; i < 10; ++i) cases[3].ticks.push_back(10000 + 2000 * i);
  for (int i = 0; i < 10; ++i) cases[3].ticks.push_back(40000 + 100 * i);
  for (const Case& c : cases) {
    // Each case takes a new record and gives it back, so no stamp of the case before is left in
    // the ring.
    ASSERT_NE(CpuSampler::Acquire(), nullptr);
    for (DWORD t : c.ticks) CpuSampler::Tick(t);
    EXPECT_EQ(CpuSampler::CountRecentTicks(), c.count) << c.what;
    EXPECT_NEAR(CpuSampler::CurrentLoad(), c.load, 1e-9) << c.what;
    CpuSampler::Release();
  }
  EXPECT_EQ(CpuSampler::CurrentLoad(), 0.0) << "no sampler, no load";
}

TEST_F(Sampler, StoresOneValueASecondAndFullLoadForEachStarvedSecond) {
  CpuSampler* s = CpuSampler::Acquire();
  ASSERT_NE(s, nullptr);
  CpuSampler::Tick(1000);
  EXPECT_EQ(s->lastSample, 1000u) << "the first tick only starts the clock";
  // With the tick at 1000 these make 20 stamps. The tick at 2001 then replaces the oldest, and the
  // ring spans 1050 to 2001, still less than a second.
  Ticks(1050, 50, 19);  // up to 1950: within the second, nothing stored
  EXPECT_EQ(s->loadIndex, 0);
  CpuSampler::Tick(2001);
  EXPECT_EQ(s->loadIndex, 1) << "the first tick more than a second after the start stores one value";
  EXPECT_EQ(History(1), std::vector<int>{0}) << "all 20 stamps of the ring lie within the second: no load";
  // Two ticks 600 ms apart, both within a second of the stored value: nothing.
  CpuSampler::Tick(2301);
  CpuSampler::Tick(2901);
  EXPECT_EQ(s->loadIndex, 1);
  // 3101 is 1100 ms after the value stored at 2001, while 2901 was only 900 ms after it.
  CpuSampler::Tick(3101);
  EXPECT_EQ(s->loadIndex, 2) << "the next tick more than 1000 ms after the stored value";
  // A gap of 3.5 seconds: three full seconds.
  CpuSampler::Tick(6601);
  // 6601 - 3101 = 3500 ms, so three values are added and the index goes from 2 to 5. The remaining
  // 500 ms are not carried over: the last check finds the clock at 6601, not at 6101.
  EXPECT_EQ(s->loadIndex, 5);
  const std::vector<int> newest = History(4);
  EXPECT_EQ(newest[0], 100);
  EXPECT_EQ(newest[1], 100);
  EXPECT_EQ(newest[2], 100);
  // The fourth newest value is the one stored at 3101. The ticks at 2301 and 2901 fell within the
  // second before it, so that second was not starved.
  EXPECT_NE(newest[3], 100);
  EXPECT_EQ(s->lastSample, 6601u);
}

TEST_F(Sampler, HistoryComesNewestFirstAndRefusesMoreThan36) {
  CpuSampler* s = CpuSampler::Acquire();
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 36; ++i) s->loads[i] = static_cast<int8_t>(i);
  s->loadIndex = 4;  // the newest value sits in slot 4, the ring wraps behind it
  int8_t values[40];
  // The fill of -1 is no value of the history, so an untouched buffer can be told from a copied
  // one.
  std::memset(values, -1, sizeof values);
  EXPECT_EQ(CpuSampler::CopyHistory(values, 37), 0);
  EXPECT_EQ(values[0], -1) << "nothing copied";
  EXPECT_EQ(CpuSampler::CopyHistory(values, 36), 1);
  // The copy runs backwards through the ring: i = 0 reads slot 4, i = 4 reads slot 0, and i = 5
  // wraps to slot 35.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(values[i], (4 - i + 36) % 36) << i;
  // The copy of 36 values has overwritten the marks, so they are set again for the counts that
  // must copy nothing.
  std::memset(values, -1, sizeof values);
  EXPECT_EQ(CpuSampler::CopyHistory(values, 0), 1);
  EXPECT_EQ(CpuSampler::CopyHistory(values, 256), 1) << "256 is 0 as a signed 8-bit count";
  EXPECT_EQ(CpuSampler::CopyHistory(values, 300), 0) << "300 is 44 as a signed 8-bit count";
  EXPECT_EQ(values[0], -1) << "counts of 0 copy nothing";
}

TEST_F(Sampler, TheLastReleaseEndsTheTimer) {
  // The fixture turned the timer off; here a real one is needed to see it end.
  CpuSampler::UseTimer(1);
  CpuSampler* s = CpuSampler::Acquire();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(CpuSampler::Acquire(), s) << "one record for all holders";
  // The id is kept apart because the record that holds it is gone after the last Release.
  const UINT_PTR timer = s->timer;
  EXPECT_NE(timer, 0u);
  CpuSampler::Release();
  EXPECT_EQ(CpuSampler::Current(), s);
  EXPECT_EQ(s->refs, 1u);
  CpuSampler::Release();
  EXPECT_EQ(CpuSampler::Current(), nullptr);
  // KillTimer fails for an id that no longer exists. Success would mean that the timer had
  // outlived the record.
  EXPECT_FALSE(KillTimer(nullptr, timer)) << "the timer went with the last holder";
  // The next one starts afresh with an empty history.
  s = CpuSampler::Acquire();
  EXPECT_EQ(s->loadIndex, 0);
  EXPECT_EQ(s->lastSample, 0u);
  CpuSampler::Release();
}

TEST_F(Sampler, TheCatalogueListedClonedAndReleasedLeavesNoSampler) {
  GItem* list = CreateInternalSubItem("MNU_LIST_ALLMNUCMDS", nullptr, "Commands");
  list->Expand();
  EXPECT_NE(CpuSampler::Current(), nullptr) << "the CPU entry holds the sampler";
  GItem* copy = CloneWithChildren(list);
  ASSERT_NE(copy, nullptr);
  // A copy of the CPU entry takes its own reference when it first paints.
  for (GItem* c = copy->FirstChild; c; c = c->Next) {
    HBITMAP image = nullptr;
    // An image that PaintImage hands out belongs to the caller and is deleted at once; painting
    // matters here only for the reference it makes the copy take.
    if (c->OwnImage && c->PaintImage(&image, 16, 16, 0) && image) GdiDelete(image);
  }
  // The original goes first. If the copy had no reference of its own, the sampler would end here
  // and not with the copy.
  DropMenu(list);
  EXPECT_NE(CpuSampler::Current(), nullptr) << "the painted copy still holds it";
  DropMenu(copy);
  EXPECT_EQ(CpuSampler::Current(), nullptr);
}

TEST_F(Sampler, ABlockedThreadCountsEachWholeSecondAsFullLoad) {
  CpuSampler::UseTimer(1);
  CpuSampler* s = CpuSampler::Acquire();
  ASSERT_NE(s, nullptr);
  // The timer runs from this thread's message loop.
  const DWORD start = GetTickCount();
  // The loop runs for at least 1500 ms and until one value is stored, so the sampler's clock is
  // known to be running before the thread blocks. The difference of two DWORD times stays right
  // when the tick count wraps.
  while (GetTickCount() - start < 1500 || s->loadIndex == 0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
    ASSERT_LT(GetTickCount() - start, 10000u) << "the timer never stored a value";
  }
  const int before = s->loadIndex;
  // No message is dispatched during the sleep, so the timer function cannot run. 3450 ms hold
  // three whole seconds and a rest that must not add a fourth value.
  Sleep(3450);
  const DWORD resumed = GetTickCount();
  // 200 ms are enough for the late tick to come through and too short for another full second to
  // be stored after it.
  while (GetTickCount() - resumed < 200) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
  }
  // The index runs in a ring of 36, so it may have wrapped: from 35 to 2 gives (2 - 35 + 36) % 36
  // = 3.
  const int stored = (s->loadIndex - before + 36) % 36;
  EXPECT_EQ(stored, 3) << "three whole seconds without a timer call";
  const std::vector<int> newest = History(3);
  EXPECT_EQ(newest, (std::vector<int>{100, 100, 100}));
  CpuSampler::Release();
}
