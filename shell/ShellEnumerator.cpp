// The children of a shell folder, one at a time, through the folder's
// enumerator; index -1 marks the end.
#include "shell/ShellNamespace.h"

ShellEnumerator::ShellEnumerator(TShellItem& folder, HWND owner, int flags) {
  TComRef<IEnumIDList>::operator=(folder.EnumObjects(owner, flags));
  folder_ = static_cast<const TComRef<IShellFolder>&>(folder);
  Fetch();
}

ShellEnumerator::ShellEnumerator(const ShellEnumerator& other)
    : TComRef<IEnumIDList>(), index_(other.index_), current_(other.current_), folder_(other.folder_) {
  if (other.get()) ShellCheck(other->Clone(OutPtr()), kShellErrEnumClone);
}

ShellEnumerator& ShellEnumerator::operator=(const ShellEnumerator& other) {
  if (this == &other) return *this;
  if (other.get()) {
    ShellCheck(other->Clone(OutPtr()), kShellErrEnumClone);
    index_ = other.index_;
    current_ = other.current_;
    folder_ = other.folder_;
  } else {
    reset();
  }
  return *this;
}

TRelativePidl ShellEnumerator::Element() const {
  TRelativePidl pair;
  pair.pidl = current_;
  pair.folder = folder_;
  return pair;
}

void ShellEnumerator::Fetch() {
  if (!get()) {
    index_ = -1;
    return;
  }
  if (index_ == -1) ShellErrorReporter(kShellErrEnumAtEnd);
  FetchNext();
}

void ShellEnumerator::FetchNext() {
  current_.reset();
  LPITEMIDLIST raw = nullptr;
  const HRESULT hr = ShellCheck(get()->Next(1, &raw, nullptr), kShellErrEnumNext);
  current_.reset(raw);
  // A failed step ends the listing as its end does.
  if (hr != S_OK) index_ = -1;
}

TRelativePidl ShellEnumerator::Current() {
  if (!get()) {
    index_ = -1;
    return TRelativePidl();
  }
  if (index_ == -1) ShellErrorReporter(kShellErrEnumAtEnd);
  return Element();
}

TRelativePidl ShellEnumerator::operator++(int) {
  if (!get()) {
    index_ = -1;
    return TRelativePidl();
  }
  // Reading at the end is reported once, by Current.
  TRelativePidl element = Current();
  FetchNext();
  if (index_ != -1) ++index_;
  return element;
}

TRelativePidl ShellEnumerator::operator--(int) {
  TRelativePidl element = Current();
  // At the end there is nowhere to go, and Current has said so.
  if (index_ != -1) At(index_ - 1);
  return element;
}

TRelativePidl ShellEnumerator::operator++() { return At(index_ + 1); }
TRelativePidl ShellEnumerator::operator--() { return At(index_ - 1); }

void ShellEnumerator::Skip(ULONG count) {
  if (!get() || count == 0) return;
  const HRESULT hr = ShellCheck(get()->Skip(count), kShellErrEnumSkip);
  if (hr != S_OK)
    index_ = -1;
  else
    index_ += static_cast<int>(count);
}

void ShellEnumerator::Reset() {
  if (!get()) return;
  ShellCheck(get()->Reset(), kShellErrEnumReset);
  index_ = 0;
}

TRelativePidl ShellEnumerator::At(int index) {
  if (!get()) {
    index_ = -1;
    return TRelativePidl();
  }
  if (index == index_) return Element();
  // No element lies before the first; an enumerator at its end stays
  // there until it is reset, so stepping on never starts the listing over.
  if (index < 0) {
    index_ = -1;
    current_.reset();
    ShellErrorReporter(kShellErrEnumAtEnd);
    return TRelativePidl();
  }
  if (index > index_) {
    Skip(static_cast<ULONG>(index - index_ - 1));
  } else {
    Reset();
    Skip(static_cast<ULONG>(index));
  }
  FetchNext();
  if (index_ == -1) {
    ShellErrorReporter(kShellErrEnumAtEnd);
    return TRelativePidl();
  }
  index_ = index;
  return Element();
}
