// A plain data object for the drag and drop tests: it offers fixed blocks
// of global memory under clipboard formats, as other programs' sources do
// (a file list from the shell, or an object that claims a format of the
// program). Counts the GetData calls per format.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class TestDataObject : public IDataObject {
public:
  // Adds a format with its bytes (copied into new memory at each GetData).
  void Offer(UINT format, const std::string& bytes) {
    formats_.push_back(format);
    blocks_[format] = bytes;
  }
  // A CF_HDROP block of the paths (ANSI), as the shell renders it.
  static std::string DropList(const std::vector<std::string>& paths) {
    DROPFILES header = {};
    header.pFiles = sizeof header;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (const std::string& p : paths) bytes += p + std::string(1, '\0');
    bytes += std::string(1, '\0');
    return bytes;
  }
  int Gets(UINT format) const {
    auto it = gets_.find(format);
    return it == gets_.end() ? 0 : it->second;
  }
  LONG refs = 1;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *out = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs)); }
  // Tests own the object on their stack or in a fixture: the count only
  // tells whether OLE gave back what it took.
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs)); }
  STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (!f || !m) return E_INVALIDARG;
    auto it = blocks_.find(f->cfFormat);
    if (it == blocks_.end()) return DV_E_FORMATETC;
    ++gets_[f->cfFormat];
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, it->second.size() ? it->second.size() : 1);
    if (!h) return E_OUTOFMEMORY;
    void* p = GlobalLock(h);
    if (!it->second.empty()) std::memcpy(p, it->second.data(), it->second.size());
    GlobalUnlock(h);
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = h;
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC* f) override {
    return f && blocks_.count(f->cfFormat) ? S_OK : S_FALSE;
  }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> list;
    for (UINT cf : formats_) list.push_back({static_cast<CLIPFORMAT>(cf), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.data(), out);
  }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
  std::vector<UINT> formats_;
  std::map<UINT, std::string> blocks_;
  std::map<UINT, int> gets_;
};
