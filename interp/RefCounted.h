// Reference counting shared by every object of the interpreter that is held
// through an IRef: values, variables, argument bindings, type descriptors.
// A new object starts with the count 1, owned by whoever created it; the
// release that brings the count to 0 destroys it.
#pragma once
#include <cstddef>
#include <cstdint>

class RefCounted {
public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }
  int32_t RefCount() const { return refs_; }

protected:
  virtual ~RefCounted() = default;

private:
  int32_t refs_ = 1;
};

// Ends the program with the internal error "operator*() with IRef == NULL"
// (see Errors.h); IRef calls it when an empty reference is dereferenced.
[[noreturn]] void PanicEmptyReference();

// The holding pointer. Adopt takes over the creation reference of a new
// object; constructing from a raw pointer adds a reference of its own.
template <class T>
class IRef {
public:
  IRef() = default;
  IRef(std::nullptr_t) {}  // NOLINT: an empty reference
  explicit IRef(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  IRef(const IRef& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  IRef(IRef&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  template <class U>
  IRef(const IRef<U>& other) : p_(other.get()) {  // NOLINT: upcast
    if (p_) p_->AddRef();
  }
  ~IRef() {
    if (p_) p_->Release();
  }

  static IRef Adopt(T* p) {
    IRef r;
    r.p_ = p;
    return r;
  }

  IRef& operator=(const IRef& other) {
    Reset(other.p_);
    return *this;
  }
  IRef& operator=(IRef&& other) noexcept {
    if (this != &other) {
      T* old = p_;
      p_ = other.p_;
      other.p_ = nullptr;
      if (old) old->Release();
    }
    return *this;
  }
  IRef& operator=(std::nullptr_t) {
    Reset(nullptr);
    return *this;
  }

  // Points at p (adding a reference) and releases what was held before.
  void Reset(T* p = nullptr) {
    if (p) p->AddRef();
    T* old = p_;
    p_ = p;
    if (old) old->Release();
  }
  // Gives the held reference to the caller.
  T* Detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

  T* get() const { return p_; }
  T& operator*() const {
    if (!p_) PanicEmptyReference();
    return *p_;
  }
  T* operator->() const {
    if (!p_) PanicEmptyReference();
    return p_;
  }
  explicit operator bool() const { return p_ != nullptr; }

private:
  T* p_ = nullptr;
};
