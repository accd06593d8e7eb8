// CItemObject and CEnumFormatEtc: the item data object, its renderings and
// its format list.
#include "items/ItemDataObject.h"
#include "base/Handles.h"
#include <shlobj.h>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>
#include "app/Texts.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "resources/ProgramStrings.h"

// Receiving programs read these blocks by the Windows layout, so packing or a wide-character
// variant would shift what they read. A FILEDESCRIPTORA is 72 bytes of fields plus 260 of name,
// 332 in all; a DROPFILES is 4 + 8 + 4 + 4 = 20.
static_assert(sizeof(FILEDESCRIPTORA) == 332, "FILEDESCRIPTOR layout");
static_assert(offsetof(FILEDESCRIPTORA, cFileName) == 72, "FILEDESCRIPTOR layout");
static_assert(sizeof(DROPFILES) == 20, "DROPFILES layout");

namespace {

// Memory handed over to the receiver.
constexpr UINT kShareFlags = GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT;

// Holds plain pointers without references: the constructor of CItemObject enters the object and
// its destructor takes it out, so an entry never outlives its object. The list is made on first
// use.
std::vector<CItemObject*>& LiveObjects() {
  static std::vector<CItemObject*> live;
  return live;
}

// Windows gives the same number for the same name in every program, which is how a receiver
// recognizes the format. The name must therefore match exactly what the other side registers.
UINT RegisterFormat(UINT nameId, const char* fallback) {
  char name[64];
  LoadProgramTextOr(nameId, fallback, name, sizeof name);
  return RegisterClipboardFormatA(name);
}

// The paths of the chain's items that have one, in chain order.
std::vector<std::string> ItemPaths(GItem* chain) {
  // Items without a path are skipped, so the result can be shorter than the chain and its indexes
  // do not match chain positions.
  std::vector<std::string> paths;
  for (GItem* it = chain; it; it = it->Next) {
    char path[MAX_PATH] = "";
    it->GetFilePath(path);
    if (path[0]) paths.emplace_back(path);
  }
  return paths;
}

// The block comes zeroed, and the renderers count on it: bytes they do not write, such as the
// unused descriptor fields, read as 0.
HGLOBAL AllocBlock(size_t size) { return GlobalAlloc(kShareFlags, size); }

}  // namespace

const ItemClipboardFormats& ItemFormats() {
  static ItemClipboardFormats formats;
  // ClipGItem doubles as the mark that registration was done. While it is 0 the next call
  // registers the names again; registering a name twice is harmless, as it yields the same number.
  if (!formats.ClipGItem) {
    formats.FileName = RegisterFormat(IDS_CF_FILENAME, "FileName");
    formats.FileNameMap = RegisterFormat(IDS_CF_FILENAMEMAP, "FileNameMap");
    formats.ClipGItem = RegisterFormat(IDS_CF_CLIPGITEM, "QL_ClipGItem");
    formats.FileGroupDescriptor = RegisterFormat(IDS_CF_FILEGROUPDESCRIPTOR, "FileGroupDescriptor");
  }
  return formats;
}

// ---------------------------------------------------------------- CItemObject

CItemObject::CItemObject(GItem* items, int copyFirst) {
  // With copyFirst 1 the object owns a detached clone and the caller keeps its chain. With another
  // value it takes over the caller's chain reference, which the caller must not release
  // afterwards. The destructor releases the chain in both cases.
  Items = copyFirst == 1 ? CloneItemChainDetached(items) : items;
  const ItemClipboardFormats& f = ItemFormats();
  FileNameFormat = f.FileName;
  FileNameMapFormat = f.FileNameMap;
  ClipGItemFormat = f.ClipGItem;
  FileGroupDescriptorFormat = f.FileGroupDescriptor;
  LiveObjects().push_back(this);
}

CItemObject::~CItemObject() {
  // Leaves the list before the chain is released, so that code run by that release cannot find a
  // half-destroyed object through FromDataObject.
  auto& live = LiveObjects();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  GItem* items = Items;
  Items = nullptr;
  ReleaseChainReference(items);
}

CItemObject* CItemObject::FromDataObject(IUnknown* object) {
  if (!object) return nullptr;
  // The first pass compares addresses only and needs no call into the object. The result carries
  // no added reference: it is good only while somebody else keeps the object alive.
  for (CItemObject* o : LiveObjects())
    if (static_cast<IUnknown*>(static_cast<IDataObject*>(o)) == object || static_cast<IDataObject*>(o) == object)
      return o;
  // COM promises one fixed IUnknown pointer per object, so asking for it identifies an item object
  // even when it was reached through another interface pointer.
  TComRef<IUnknown> identity;
  if (FAILED(object->QueryInterface(IID_IUnknown, identity.OutVoid())) || !identity) return nullptr;
  CItemObject* found = nullptr;
  for (CItemObject* o : LiveObjects())
    if (static_cast<IUnknown*>(static_cast<IDataObject*>(o)) == identity.get()) found = o;
  return found;
}

STDMETHODIMP CItemObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CItemObject::AddRef() { return static_cast<ULONG>(++RefCount); }

STDMETHODIMP_(ULONG) CItemObject::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const int32_t count = --RefCount;
  if (count == 0) delete this;
  return static_cast<ULONG>(count < 0 ? 0 : count);
}

// With counting on, the answer only tells whether the format can be served and no memory is
// allocated; QueryGetData asks this way. With counting off, GetData receives a real block. Both go
// through the same checks, which keeps offer and delivery in step.
HGLOBAL CItemObject::Render(UINT format, bool counting) {
  if (format == CF_HDROP) return RenderDrop(counting);
  if (format == CF_TEXT) return RenderText(counting);
  if (format == FileNameFormat) return RenderFileNames(counting);
  if (format == FileGroupDescriptorFormat) return RenderDescriptors(counting);
  return nullptr;
}

// A non-null answer of the counting mode that is never used as memory.
static HGLOBAL Available() { return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(1)); }

HGLOBAL CItemObject::RenderDrop(bool counting) {
  if (!(Formats & HasDrop)) return nullptr;
  const std::vector<std::string> paths = ItemPaths(Items);
  if (paths.empty()) return nullptr;
  // The 20 header bytes, the zero that ends the list and two spare bytes; each path adds its
  // length, its own zero and one more spare byte. One path of 8 characters reserves 23 + 10 = 33
  // bytes, of which 20 + 9 + 1 = 30 are used.
  size_t size = 23;
  for (const std::string& p : paths) size += p.size() + 2;
  if (counting) return Available();
  HGLOBAL block = AllocBlock(size);
  char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    // After a failed allocation the object stops offering this format, so later queries answer no
    // as well.
    Formats &= ~static_cast<uint32_t>(HasDrop);
    return nullptr;
  }
  auto* header = reinterpret_cast<DROPFILES*>(bytes);
  // pFiles is the distance from the start of the block to the first path, and fWide FALSE marks
  // the paths as ANSI text.
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  // The point where the drop happens: client coordinates of the window
  // under the cursor when the cursor is in its client area, else screen.
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  header->pt = cursor;
  header->fNC = TRUE;
  if (HWND under = WindowFromPoint(cursor)) {
    DWORD_PTR hit = 0;
    // The window may belong to another program, so the question waits 200 ms at most. Without an
    // answer the screen point and fNC TRUE set above remain.
    if (SendMessageTimeoutA(under, WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y), SMTO_ABORTIFHUNG, 200, &hit) &&
        hit == HTCLIENT) {
      POINT client = cursor;
      ScreenToClient(under, &client);
      header->pt = client;
      header->fNC = FALSE;
    }
  }
  char* out = bytes + sizeof(DROPFILES);
  // Each path is copied with its zero; the extra zero after the last one makes the empty string
  // that ends the list.
  for (const std::string& p : paths) {
    std::memcpy(out, p.c_str(), p.size() + 1);
    out += p.size() + 1;
  }
  *out = 0;
  GlobalUnlock(block);
  return block;
}

// Writes each label in quotes followed by a space, so labels Mail and Notes give "Mail" "Notes"
// with a space at the end. Items without a label are left out; a chain with no labels still
// renders, as an empty text.
HGLOBAL CItemObject::RenderText(bool counting) {
  if (!(Formats & HasText)) return nullptr;
  std::string text;
  for (GItem* it = Items; it; it = it->Next) {
    const char* label = it->GetLabel(nullptr);
    if (!label || !*label) continue;
    text += '"';
    text += label;
    text += "\" ";
  }
  if (counting) return Available();
  HGLOBAL block = AllocBlock(text.size() + 2);
  char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

HGLOBAL CItemObject::RenderFileNames(bool counting) {
  if (!(Formats & HasFileName)) return nullptr;
  const std::vector<std::string> paths = ItemPaths(Items);
  // No path in the chain withdraws the format for good: the bit stays cleared for the rest of the
  // object's life.
  if (paths.empty()) {
    Formats &= ~static_cast<uint32_t>(HasFileName);
    return nullptr;
  }
  std::string text;
  for (const std::string& p : paths) text += "\"" + p + "\" ";
  if (counting) return Available();
  HGLOBAL block = AllocBlock(text.size() + 1);
  char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    Formats &= ~static_cast<uint32_t>(HasFileName);
    return nullptr;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

HGLOBAL CItemObject::RenderDescriptors(bool counting) {
  const std::vector<std::string> paths = ItemPaths(Items);
  if (paths.empty()) return nullptr;
  if (counting) return Available();
  // The layout is a count followed by that many records: two paths take 4 + 2 * 332 = 668 bytes.
  HGLOBAL block = AllocBlock(sizeof(UINT) + paths.size() * sizeof(FILEDESCRIPTORA));
  char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  const UINT count = static_cast<UINT>(paths.size());
  std::memcpy(bytes, &count, sizeof count);
  auto* records = reinterpret_cast<FILEDESCRIPTORA*>(bytes + sizeof(UINT));
  // Only the name is filled in; dwFlags stays 0, which marks no other field as valid. The copy
  // cuts a path to 259 characters and its zero.
  for (size_t i = 0; i < paths.size(); ++i) lstrcpynA(records[i].cFileName, paths[i].c_str(), MAX_PATH);
  GlobalUnlock(block);
  return block;
}

STDMETHODIMP CItemObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  // A null pUnkForRelease hands the block to the receiver, whose ReleaseStgMedium frees it. That
  // is why each call renders a new block.
  medium->pUnkForRelease = nullptr;
  const UINT cf = format->cfFormat;
  if (cf == CF_HDROP || cf == CF_TEXT || cf == FileNameFormat || cf == FileGroupDescriptorFormat) {
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = Render(cf, false);
    return medium->hGlobal ? S_OK : DV_E_FORMATETC;
  }
  if (cf == ClipGItemFormat) {
    // Meaningful only inside this process; the program itself takes the
    // chain from the object it finds by identity, never from here.
    medium->tymed = TYMED_NULL;
    // The pointer is only lent: ReleaseStgMedium frees nothing for TYMED_NULL, so the chain stays
    // with this object.
    medium->hGlobal = reinterpret_cast<HGLOBAL>(Items);
    return Items ? S_OK : DV_E_FORMATETC;
  }
  return DV_E_FORMATETC;
}

STDMETHODIMP CItemObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

// A format that is not available gives S_FALSE, which SUCCEEDED would accept. Callers must compare
// with S_OK, as GetGlobalData and EnumFormatEtc do.
STDMETHODIMP CItemObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  const UINT cf = format->cfFormat;
  if (cf == CF_HDROP || cf == CF_TEXT || cf == FileNameFormat || cf == FileGroupDescriptorFormat)
    return Render(cf, true) ? S_OK : S_FALSE;
  if (cf == ClipGItemFormat) return Items ? S_OK : S_FALSE;
  return S_FALSE;
}

// Renderings do not depend on a target device. A request without one is already canonical and
// gives DATA_S_SAMEFORMATETC; one that names a device is answered with the same format and a null
// ptd.
STDMETHODIMP CItemObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!out) return E_INVALIDARG;
  out->ptd = nullptr;
  if (!in) return E_INVALIDARG;
  const HRESULT available = QueryGetData(in);
  if (available != S_OK) return available;
  *out = *in;
  if (!in->ptd) return DATA_S_SAMEFORMATETC;
  out->ptd = nullptr;
  return S_OK;
}

STDMETHODIMP CItemObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return DV_E_FORMATETC; }

STDMETHODIMP CItemObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_FAIL;
  // "FileGroupDescriptor" is served but not listed.
  FORMATETC list[5];
  ULONG count = 0;
  // The order here is the order receivers see. Only formats that QueryGetData accepts now are
  // listed; a new candidate needs a larger list array.
  for (UINT cf : {ClipGItemFormat, static_cast<UINT>(CF_HDROP), static_cast<UINT>(CF_TEXT), FileNameFormat,
                  FileNameMapFormat}) {
    FORMATETC f = {static_cast<CLIPFORMAT>(cf), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (QueryGetData(&f) == S_OK) list[count++] = f;
  }
  auto* e = new (std::nothrow) CEnumFormatEtc(this, count, list);
  if (!e) return E_OUTOFMEMORY;
  // The constructor takes no reference on the owner, so this call gives the caller its reference
  // and ties this object's life to it.
  e->AddRef();
  *out = e;
  return S_OK;
}

STDMETHODIMP CItemObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
STDMETHODIMP CItemObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
STDMETHODIMP CItemObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

// ---------------------------------------------------------------- CEnumFormatEtc

CEnumFormatEtc::CEnumFormatEtc(IDataObject* owner, ULONG count, const FORMATETC* entries) : Owner(owner) {
  if (count && entries) {
    Entries = new (std::nothrow) FORMATETC[count];
    if (Entries) {
      std::copy(entries, entries + count, Entries);
      Count = count;
    }
  }
}

CEnumFormatEtc::~CEnumFormatEtc() { delete[] Entries; }

STDMETHODIMP CEnumFormatEtc::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumFORMATETC)) {
    *out = static_cast<IEnumFORMATETC*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CEnumFormatEtc::AddRef() {
  if (Owner) Owner->AddRef();
  return static_cast<ULONG>(++RefCount);
}

STDMETHODIMP_(ULONG) CEnumFormatEtc::Release() {
  // Each reference to the enumerator holds one to its owner, which goes
  // with it (after the enumerator, when this was the last).
  const TComRef<IDataObject> owner(Owner);
  const int32_t count = --RefCount;
  if (count == 0) delete this;
  return static_cast<ULONG>(count < 0 ? 0 : count);
}

// Hands out what is left even when that is less than asked: with 4 entries and Position 3, a
// request for 2 copies one, sets fetched to 1 and answers S_FALSE.
STDMETHODIMP CEnumFormatEtc::Next(ULONG count, FORMATETC* out, ULONG* fetched) {
  if (fetched) *fetched = 0;
  if (!Entries || !out || Position >= Count) return S_FALSE;
  ULONG copied = 0;
  while (copied < count && Position < Count) out[copied++] = Entries[Position++];
  if (fetched) *fetched = copied;
  return copied == count ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumFormatEtc::Skip(ULONG count) {
  // Skips all or nothing: with 4 entries and Position 3, Skip(2) moves nothing. Position never
  // passes Count, so the unsigned subtraction cannot wrap.
  if (!Entries || Count - Position < count) return S_FALSE;
  Position += count;
  return S_OK;
}

STDMETHODIMP CEnumFormatEtc::Reset() {
  Position = 0;
  return S_OK;
}

STDMETHODIMP CEnumFormatEtc::Clone(IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // The copy has its own array and starts at the same position, then moves independently. Its
  // AddRef below also takes a reference on the shared owner.
  auto* copy = new (std::nothrow) CEnumFormatEtc(Owner, Count, Entries);
  if (!copy) return E_OUTOFMEMORY;
  copy->Position = Position;
  copy->AddRef();
  *out = copy;
  return S_OK;
}
