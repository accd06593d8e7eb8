// The owners of the shell's item ID lists and of COM references: the task
// allocator behind every list, the arithmetic over lists and the live
// counts that tests read.
#include <windows.h>
#include <shlobj.h>
#include <cstring>
#include "base/Handles.h"

namespace {

long g_liveComRefs = 0;
// Lists held by TPidl owners; a raw block from Alloc is not counted until an owner takes it.
long g_livePidls = 0;

// The id after this one.
LPCITEMIDLIST Next(LPCITEMIDLIST id) {
  return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(id) + id->mkid.cb);
}

TPidl Take(LPITEMIDLIST block) { return TPidl(block); }

// A block of size bytes holding the first `bytes` bytes of list and a
// terminator behind them.
TPidl CopyBytes(LPCITEMIDLIST list, UINT bytes) {
  // Alloc zeroes the block, so the two bytes behind the copied ids already form the terminator.
  LPITEMIDLIST block = TPidl::Alloc(bytes + 2);
  if (!block) return TPidl();
  if (bytes) std::memcpy(block, list, bytes);
  return Take(block);
}

}  // namespace

long LiveComRefCount() { return g_liveComRefs; }
long LivePidlCount() { return g_livePidls; }
void AdjustLiveComRefs(long delta) { g_liveComRefs += delta; }

LPITEMIDLIST TPidl::Alloc(UINT size) {
  TComRef<IMalloc> malloc;
  if (FAILED(SHGetMalloc(malloc.OutPtr())) || !malloc) return nullptr;
  void* block = malloc->Alloc(size);
  if (!block) return nullptr;
  std::memset(block, 0, size);
  return static_cast<LPITEMIDLIST>(block);
}

void TPidl::Free(LPITEMIDLIST list) {
  if (!list) return;
  TComRef<IMalloc> malloc;
  if (FAILED(SHGetMalloc(malloc.OutPtr())) || !malloc) return;
  malloc->Free(list);
}

TPidl::TPidl(LPITEMIDLIST list) : p_(list) {
  if (p_) ++g_livePidls;
}

TPidl::TPidl(const TPidl& other) : TPidl(Copy(other.p_)) {}

TPidl& TPidl::operator=(const TPidl& other) {
  // The copy is made before the old list is freed. If the copy fails, this owner ends up empty.
  if (this != &other) *this = Copy(other.p_);
  return *this;
}

TPidl& TPidl::operator=(TPidl&& other) noexcept {
  if (this != &other) {
    // Freeing the old list lowers the live count. The list taken over was counted when other
    // received it, so it is not counted again.
    reset();
    p_ = other.p_;
    other.p_ = nullptr;
  }
  return *this;
}

void TPidl::reset(LPITEMIDLIST list) {
  // Without this test, a reset to the list already held would free it and keep the dangling
  // pointer.
  if (list == p_) return;
  if (p_) --g_livePidls;
  Free(p_);
  p_ = list;
  if (p_) ++g_livePidls;
}

// The caller owns the block afterwards and has to give it back to the task allocator, as Free
// does.
LPITEMIDLIST TPidl::release() {
  LPITEMIDLIST p = p_;
  p_ = nullptr;
  if (p) --g_livePidls;
  return p;
}

// Size in bytes with the two-byte terminator: ids of 20 and 30 bytes give 52. A null list counts
// like an empty one, as 2.
UINT TPidl::GetSize(LPCITEMIDLIST list) {
  if (!list) return 2;
  UINT size = 2;
  for (LPCITEMIDLIST id = list; id->mkid.cb; id = Next(id)) size += id->mkid.cb;
  return size;
}

int TPidl::GetItemCount(LPCITEMIDLIST list) {
  if (!list) return 0;
  int count = 0;
  for (LPCITEMIDLIST id = list; id->mkid.cb; id = Next(id)) ++count;
  return count;
}

TPidl TPidl::Copy(LPCITEMIDLIST list) {
  if (!list) return TPidl();
  return CopyBytes(list, GetSize(list) - 2);
}

TPidl TPidl::GetLastItem(LPCITEMIDLIST list) {
  if (!list) return TPidl();
  // The desktop's empty list is its own last item.
  if (!list->mkid.cb) return CopyBytes(list, 0);
  LPCITEMIDLIST last = list;
  // last stays one id behind, so it points at a real id when the loop meets the terminator.
  for (LPCITEMIDLIST id = Next(list); id->mkid.cb; id = Next(id)) last = id;
  return CopyBytes(last, last->mkid.cb);
}

TPidl TPidl::StripLastItem(LPCITEMIDLIST list) {
  if (GetItemCount(list) < 2) return TPidl();
  UINT bytes = 0;
  // The loop stops at the id that the terminator follows: of ids with 20, 30 and 10 bytes it adds
  // up the first two, and 50 bytes are copied.
  for (LPCITEMIDLIST id = list; Next(id)->mkid.cb; id = Next(id)) bytes += id->mkid.cb;
  return CopyBytes(list, bytes);
}

// Only b keeps its terminator: a 20-byte id joined with a 10-byte one takes 20 + 12 = 32 bytes.
// Either list may be null, which leaves a copy of the other.
TPidl TPidl::Concat(LPCITEMIDLIST a, LPCITEMIDLIST b) {
  if (!b) return Copy(a);
  UINT first = a ? GetSize(a) - 2 : 0;
  UINT second = GetSize(b);
  LPITEMIDLIST block = Alloc(first + second);
  if (!block) return TPidl();
  if (first) std::memcpy(block, a, first);
  std::memcpy(reinterpret_cast<BYTE*>(block) + first, b, second);
  return Take(block);
}
