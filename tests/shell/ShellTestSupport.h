// Shared helpers of the shell tests: the program's state that the file
// types and icons read (module, language library, colours), an icon cache
// directory of the test's own, whole files as bytes, and the pixels of an
// icon handle.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "shell/ShellNamespace.h"
#include "tests/support/TestSupport.h"

class GItem;
class SubDirItem;

namespace shelltest {

// Sets the program module and the language library, detects the system
// and gives the menus their colours and draw style.
void EnsureShellEnvironment();

// A fresh icon cache directory, made the configured one while it lives;
// the colour depth seam is cleared when it goes.
class IconCacheDir : public testsupport::TempDir {
public:
  IconCacheDir();
  ~IconCacheDir();
};

using testsupport::ReadBytes;
using testsupport::WriteBytes;
// -1 when the file does not exist.
long long FileSize(const std::string& file);

// The colour bits of an icon as the display holds them; empty for null.
std::vector<unsigned char> IconPixels(HICON icon);
// The colour bits of an icon of the program's own set.
std::vector<unsigned char> InternalIconPixels(int id);

// Counts the message boxes of the program while it lives; each is answered OK.
class BoxCounter {
public:
  BoxCounter();
  ~BoxCounter();
  int Count() const;
  std::string LastText() const;
};

// Answers the questions of the File-Action dialog from a thread of its
// own while it lives: each with the given button, or the buttons of the
// list in turn (the last one for every further question); a button the
// question does not show is taken as Cancel.
class Answerer {
public:
  explicit Answerer(int button) : Answerer(std::vector<int>{button}) {}
  explicit Answerer(std::vector<int> buttons);
  ~Answerer();
  Answerer(const Answerer&) = delete;
  Answerer& operator=(const Answerer&) = delete;
  int asked() const { return asked_; }

private:
  void Run();
  std::vector<int> buttons_;
  std::atomic<bool> stop_{false};
  std::atomic<int> asked_{0};
  std::thread thread_;
};

// ---- directory listings ----

// A file of size bytes (the letter x repeated).
void WriteSizedFile(const std::string& path, size_t size);
// A directory submenu over path as a menu file gives it: every option 0
// but bHideExt, which is inherited (-1). Holds one reference.
SubDirItem* StoredDirMenu(const std::string& path);
// The labels of a submenu's children joined by "|", each submenu marked
// with ">" after its label.
std::string Listing(GItem* menu);
// Drops a submenu with the children it built.
void ReleaseMenu(GItem* menu);

// ---- shell fakes ----

// The ids the shell error reporter was given while a scope lives.
inline std::vector<int>& ShellReports() {
  static std::vector<int> reports;
  return reports;
}
class ReporterScope {
public:
  ReporterScope() {
    ShellReports().clear();
    old_ = SetShellErrorReporter([](int id, int) { ShellReports().push_back(id); });
  }
  ~ReporterScope() { SetShellErrorReporter(old_); }

private:
  ShellReportFn old_;
};

// A folder that answers E_NOTIMPL (with its out pointers cleared) to every
// call a test does not override, and counts its references without ever
// freeing itself.
class FakeFolderBase : public IShellFolder {
public:
  LONG refs = 1;
  virtual ~FakeFolderBase() = default;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IShellFolder) {
      *out = static_cast<IShellFolder*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, PIDLIST_RELATIVE* out, ULONG*) override {
    return *out = nullptr, E_NOTIMPL;
  }
  STDMETHODIMP EnumObjects(HWND, SHCONTF, IEnumIDList** out) override { return *out = nullptr, E_NOTIMPL; }
  STDMETHODIMP BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** out) override {
    return *out = nullptr, E_NOTIMPL;
  }
  STDMETHODIMP BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** out) override {
    return *out = nullptr, E_NOTIMPL;
  }
  STDMETHODIMP CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override { return E_NOTIMPL; }
  STDMETHODIMP CreateViewObject(HWND, REFIID, void** out) override { return *out = nullptr, E_NOTIMPL; }
  STDMETHODIMP GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF*) override { return E_NOTIMPL; }
  STDMETHODIMP GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*, void** out) override {
    return *out = nullptr, E_NOTIMPL;
  }
  STDMETHODIMP GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET*) override { return E_NOTIMPL; }
  STDMETHODIMP SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD* out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};

}  // namespace shelltest
