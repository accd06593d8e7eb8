// Menu items as an OLE data object: CItemObject carries a chain of items
// and renders it on request as the program's own item pointer, as dropped
// files (CF_HDROP), as text, and in the shell's "FileName" and
// "FileGroupDescriptor" formats. CEnumFormatEtc lists what an object offers.
// Both live on the user-interface thread, where OLE calls them.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <cstdint>

class GItem;

// The clipboard formats of the item data object (registered by name).
struct ItemClipboardFormats {
  UINT FileName = 0;
  UINT FileNameMap = 0;
  UINT ClipGItem = 0;
  UINT FileGroupDescriptor = 0;
};
const ItemClipboardFormats& ItemFormats();

class CItemObject : public IDataObject {
public:
  // The items: a detached copy of the chain when copyFirst is 1, else the
  // chain itself, whose reference passes to the object. One reference.
  CItemObject(GItem* items, int copyFirst);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IDataObject
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP QueryGetData(FORMATETC* format) override;
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP DUnadvise(DWORD connection) override;
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override;

  // A live item object of this process behind the interface (the object
  // itself, found by identity), or null.
  static CItemObject* FromDataObject(IUnknown* object);

  // Formats bits: still worth rendering.
  enum : uint32_t { HasFileName = 1, HasFileNameMap = 2, HasText = 4, HasDrop = 8 };

  // ---- fields, in order ----
  int32_t RefCount = 1;
  uint32_t Formats = HasFileName | HasFileNameMap | HasText | HasDrop;
  GItem* Items = nullptr;
  UINT FileNameFormat = 0;
  UINT FileNameMapFormat = 0;
  UINT ClipGItemFormat = 0;
  UINT FileGroupDescriptorFormat = 0;

private:
  virtual ~CItemObject();
  // Renders a format into new global memory (null: not available). With
  // counting set nothing is allocated: a non-null answer only says that
  // the format is available.
  HGLOBAL Render(UINT format, bool counting);
  HGLOBAL RenderDrop(bool counting);
  HGLOBAL RenderText(bool counting);
  HGLOBAL RenderFileNames(bool counting);
  HGLOBAL RenderDescriptors(bool counting);
};

class CEnumFormatEtc : public IEnumFORMATETC {
public:
  // The owner is referenced from the first AddRef on; the entries are
  // copied. RefCount starts at 0: the creator takes the first reference.
  CEnumFormatEtc(IDataObject* owner, ULONG count, const FORMATETC* entries);

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP Next(ULONG count, FORMATETC* out, ULONG* fetched) override;
  STDMETHODIMP Skip(ULONG count) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Clone(IEnumFORMATETC** out) override;

  int32_t RefCount = 0;
  IDataObject* Owner;
  ULONG Position = 0;
  ULONG Count = 0;
  FORMATETC* Entries = nullptr;

private:
  virtual ~CEnumFormatEtc();
};
