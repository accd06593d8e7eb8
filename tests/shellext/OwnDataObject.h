// A data object of the test's own: a drop list (CF_HDROP) of the given
// paths, or no format at all, with its reference count in view. It stands
// in for the shell's selection where a shell cannot make the case.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
#include <cstring>
#include <string>
#include <vector>

// Serves a fixed list of paths as an ANSI CF_HDROP block, or refuses every format when built
// without a drop list. GetData builds a fresh memory block per call and hands it over, so the
// object keeps only the paths. The creator starts with one reference, and the last Release deletes
// the object, so it must come from new and refs() may be read only while a reference is held.
class OwnDataObject : public IDataObject {
public:
  OwnDataObject(std::vector<std::string> paths, bool hasDrop) : paths_(std::move(paths)), hasDrop_(hasDrop) {}
  virtual ~OwnDataObject() = default;
  ULONG refs() const { return refs_; }

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDataObject)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is copied because refs_ is gone once the object is deleted.
    ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!hasDrop_ || format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
    // Each path takes its length and a terminator, and one more null ends the list: "C:\a" and
    // "C:\bc" need 1 + 5 + 6 = 12.
    size_t chars = 1;
    for (const std::string& p : paths_) chars += p.size() + 1;
    // GHND zeroes the block, so the DROPFILES fields not set below are 0.
    HGLOBAL global = GlobalAlloc(GHND, sizeof(DROPFILES) + chars);
    if (!global) return E_OUTOFMEMORY;
    char* base = static_cast<char*>(GlobalLock(global));
    DROPFILES* drop = reinterpret_cast<DROPFILES*>(base);
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* p = base + sizeof(DROPFILES);
    for (const std::string& path : paths_) {
      std::memcpy(p, path.c_str(), path.size() + 1);
      p += path.size() + 1;
    }
    *p = 0;
    GlobalUnlock(global);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = global;
    // With no release object, the receiver frees the block through ReleaseStgMedium.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  STDMETHODIMP QueryGetData(FORMATETC* format) override {
    return hasDrop_ && format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
  }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
  ULONG refs_ = 1;
  std::vector<std::string> paths_;
  bool hasDrop_;
};
