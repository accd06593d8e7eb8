// Owners of window-free handles: registry keys, loaded modules, kernel
// objects and find handles (move-only), COM interfaces and item ID lists of
// the shell (copied by adding a reference or copying the list). Each closes
// its handle when it goes; get() lends it, release() gives it up, reset()
// closes and takes another.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <utility>

template <class Traits>
class UniqueHandle {
public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : h_(h) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Handle get() const { return h_; }
  explicit operator bool() const { return Traits::IsValid(h_); }
  // For functions that hand a handle out through a pointer: closes the one
  // held and answers where the new one goes.
  Handle* put() {
    reset();
    return &h_;
  }
  void reset(Handle h = Traits::Invalid()) {
    if (Traits::IsValid(h_)) Traits::Close(h_);
    h_ = h;
  }
  Handle release() {
    Handle h = h_;
    h_ = Traits::Invalid();
    return h;
  }

private:
  Handle h_ = Traits::Invalid();
};

struct RegistryKeyTraits {
  using Handle = HKEY;
  static HKEY Invalid() { return nullptr; }
  static bool IsValid(HKEY h) { return h != nullptr; }
  static void Close(HKEY h) { RegCloseKey(h); }
};
struct ModuleTraits {
  using Handle = HMODULE;
  static HMODULE Invalid() { return nullptr; }
  static bool IsValid(HMODULE h) { return h != nullptr; }
  static void Close(HMODULE h) { FreeLibrary(h); }
};
// Kernel objects: processes, threads, events, mutexes, mappings and files.
// Both null and INVALID_HANDLE_VALUE count as no handle.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static HANDLE Invalid() { return nullptr; }
  static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct FindHandleTraits {
  using Handle = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};

// A block of the COM task allocator handed out by a system call (a wide
// string of a STRRET, for one).
struct TaskMemoryTraits {
  using Handle = void*;
  static void* Invalid() { return nullptr; }
  static bool IsValid(void* h) { return h != nullptr; }
  static void Close(void* h) { CoTaskMemFree(h); }
};

using RegistryKey = UniqueHandle<RegistryKeyTraits>;
using TaskMemory = UniqueHandle<TaskMemoryTraits>;
using ModuleHandle = UniqueHandle<ModuleTraits>;
using KernelHandle = UniqueHandle<KernelHandleTraits>;
using FindHandle = UniqueHandle<FindHandleTraits>;

// Live owners, so that tests can see that every list and reference a piece
// of work took has been given back: the TComRef holders that own (or were
// handed out to receive) a reference, and the item ID lists TPidl owns.
long LiveComRefCount();
long LivePidlCount();
void AdjustLiveComRefs(long delta);

// The owner of one reference to a COM interface. A copy adds a reference,
// replacing or destroying the holder releases it. OutPtr() releases what is
// held and answers where a creating call writes the new interface; the
// holder owns that reference from then on.
template <class I>
class TComRef {
public:
  TComRef() = default;
  // Takes over the reference it is given (a creator's or an out parameter's).
  explicit TComRef(I* p) : p_(p) { Count(p != nullptr); }
  // A holder of a new reference to an interface someone else holds (a
  // parameter kept beyond the call).
  static TComRef Share(I* p) {
    if (p) p->AddRef();
    return TComRef(p);
  }
  TComRef(const TComRef& other) : p_(other.p_) {
    if (p_) p_->AddRef();
    Count(p_ != nullptr);
  }
  TComRef& operator=(const TComRef& other) {
    if (this != &other) {
      if (other.p_) other.p_->AddRef();
      reset(other.p_);
    }
    return *this;
  }
  TComRef(TComRef&& other) noexcept : p_(other.p_), counted_(other.counted_) {
    other.p_ = nullptr;
    other.counted_ = false;
  }
  TComRef& operator=(TComRef&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = other.p_;
      counted_ = other.counted_;
      other.p_ = nullptr;
      other.counted_ = false;
    }
    return *this;
  }
  virtual ~TComRef() { reset(); }

  // Releases the interface held and answers the address of the empty field.
  I** OutPtr() {
    reset();
    Count(true);
    return &p_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(OutPtr()); }
  I* get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Releases what is held and takes over p's reference.
  void reset(I* p = nullptr) {
    I* old = p_;
    bool wasCounted = counted_;
    p_ = p;
    counted_ = false;
    Count(p != nullptr);
    if (wasCounted) AdjustLiveComRefs(-1);
    if (old) old->Release();
  }
  // Gives up the reference without releasing it.
  I* release() {
    I* p = p_;
    p_ = nullptr;
    if (counted_) AdjustLiveComRefs(-1);
    counted_ = false;
    return p;
  }

private:
  void Count(bool holds) {
    if (holds && !counted_) {
      counted_ = true;
      AdjustLiveComRefs(1);
    }
  }
  I* p_ = nullptr;
  bool counted_ = false;
};

// The owner of one item ID list of the shell, allocated and freed through
// the shell's task allocator. A copy copies the list.
class TPidl {
public:
  TPidl() = default;
  // Takes over a list the shell handed out.
  explicit TPidl(LPITEMIDLIST list);
  TPidl(const TPidl& other);
  TPidl& operator=(const TPidl& other);
  TPidl(TPidl&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  TPidl& operator=(TPidl&& other) noexcept;
  virtual ~TPidl() { reset(); }

  LPITEMIDLIST get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset(LPITEMIDLIST list = nullptr);
  LPITEMIDLIST release();

  // A zero-filled block of the task allocator (null when it fails) and its
  // release; only owners count as live lists.
  static LPITEMIDLIST Alloc(UINT size);
  static void Free(LPITEMIDLIST list);
  // Bytes of the list with its terminator (2 for no list: the terminator
  // a list would need), and its ids.
  static UINT GetSize(LPCITEMIDLIST list);
  static int GetItemCount(LPCITEMIDLIST list);
  static TPidl Copy(LPCITEMIDLIST list);
  // The last id alone (a lone terminator for a lone terminator); all ids
  // but the last (no list when one or none remain); the ids of a followed
  // by those of b.
  static TPidl GetLastItem(LPCITEMIDLIST list);
  static TPidl StripLastItem(LPCITEMIDLIST list);
  static TPidl Concat(LPCITEMIDLIST a, LPCITEMIDLIST b);

  UINT GetSize() const { return GetSize(p_); }
  int GetItemCount() const { return GetItemCount(p_); }
  TPidl GetLastItem() const { return GetLastItem(p_); }
  TPidl StripLastItem() const { return StripLastItem(p_); }

private:
  LPITEMIDLIST p_ = nullptr;
};
