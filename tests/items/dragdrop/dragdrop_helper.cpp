// A second process for the drag and drop tests: another program's side of
// the clipboard and of OLE drags.
//
//   dragdrop_helper clipread OUT         writes what the clipboard offers to OUT
//   dragdrop_helper clipfiles PATH...    puts the files on the clipboard, as
//                                        the shell's copy does, and flushes it
//   dragdrop_helper drag X Y EFFECTS OUT (files PATH... | empty)
//                                        shows a window at X,Y; a left button
//                                        press in it starts an OLE drag of the
//                                        files (or of an empty file list) with
//                                        the allowed EFFECTS; OUT.started marks
//                                        the start, OUT gets "hr effect". Told
//                                        "move", it deletes its files, as the
//                                        shell's sources do.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "tests/support/TestDataObject.h"

namespace {

std::string Hex(const void* data, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  const auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  return s;
}

std::string FormatName(UINT cf) {
  char name[128];
  if (GetClipboardFormatNameA(cf, name, sizeof name) > 0) return name;
  return "CF_" + std::to_string(cf);
}

// "formats: name,name,..." then one line per format asked: "name size hex",
// or "name none".
int ClipRead(const char* out) {
  IDataObject* object = nullptr;
  std::string report;
  if (FAILED(OleGetClipboard(&object)) || !object) {
    report = "no clipboard\n";
  } else {
    report = "formats:";
    IEnumFORMATETC* e = nullptr;
    if (SUCCEEDED(object->EnumFormatEtc(DATADIR_GET, &e)) && e) {
      FORMATETC f;
      ULONG n = 0;
      bool first = true;
      while (e->Next(1, &f, &n) == S_OK && n == 1) {
        report += (first ? " " : ",") + FormatName(f.cfFormat);
        first = false;
      }
      e->Release();
    }
    report += "\n";
    const UINT asked[] = {CF_HDROP, CF_TEXT, RegisterClipboardFormatA("FileName"),
                          RegisterClipboardFormatA("FileGroupDescriptor")};
    for (UINT cf : asked) {
      FORMATETC f = {static_cast<CLIPFORMAT>(cf), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
      STGMEDIUM m = {};
      report += FormatName(cf);
      if (SUCCEEDED(object->GetData(&f, &m)) && m.tymed == TYMED_HGLOBAL && m.hGlobal) {
        const SIZE_T size = GlobalSize(m.hGlobal);
        const void* p = GlobalLock(m.hGlobal);
        report += " " + std::to_string(size) + " " + Hex(p, size) + "\n";
        GlobalUnlock(m.hGlobal);
        ReleaseStgMedium(&m);
      } else {
        report += " none\n";
      }
    }
    object->Release();
  }
  FILE* f = std::fopen(out, "wb");
  if (!f) return 2;
  std::fwrite(report.data(), 1, report.size(), f);
  std::fclose(f);
  return 0;
}

int ClipFiles(const std::vector<std::string>& paths) {
  static TestDataObject object;
  object.Offer(CF_HDROP, TestDataObject::DropList(paths));
  if (FAILED(OleSetClipboard(&object))) return 2;
  return SUCCEEDED(OleFlushClipboard()) ? 0 : 3;
}

class Source : public IDropSource {
public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
      *out = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

struct DragJob {
  DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  std::string out;
  std::vector<std::string> paths;
  bool started = false;
  bool done = false;
};
DragJob g_job;

void RunDrag() {
  // The test waits for this mark before it moves the pointer.
  if (FILE* f = std::fopen((g_job.out + ".started").c_str(), "wb")) std::fclose(f);
  static TestDataObject object;
  object.Offer(CF_HDROP, TestDataObject::DropList(g_job.paths));
  static Source source;
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT hr = DoDragDrop(&object, &source, g_job.effects, &effect);
  // A move tells the source that the target has the files now.
  if (hr == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE)
    for (const std::string& p : g_job.paths) DeleteFileA(p.c_str());
  if (FILE* f = std::fopen(g_job.out.c_str(), "wb")) {
    std::fprintf(f, "%08lX %lu\n", static_cast<unsigned long>(hr), static_cast<unsigned long>(effect));
    std::fclose(f);
  }
  g_job.done = true;
}

LRESULT CALLBACK DragWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN && !g_job.started) {
    g_job.started = true;
    RunDrag();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int Drag(int x, int y) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DragWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "QLDragSource";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Drag source", WS_POPUP | WS_VISIBLE, x, y, 120, 80,
                           nullptr, nullptr, wc.hInstance, nullptr);
  if (!w) return 2;
  const DWORD start = GetTickCount();
  MSG m;
  while (!g_job.done && GetTickCount() - start < 60000) {
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0)
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
  }
  DestroyWindow(w);
  return g_job.done ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  OleInitialize(nullptr);
  const std::string mode = argv[1];
  int rc = 1;
  if (mode == "clipread" && argc == 3) {
    rc = ClipRead(argv[2]);
  } else if (mode == "clipfiles") {
    rc = ClipFiles(std::vector<std::string>(argv + 2, argv + argc));
  } else if (mode == "drag" && argc >= 7) {
    g_job.effects = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 0));
    g_job.out = argv[5];
    if (std::strcmp(argv[6], "files") == 0) g_job.paths.assign(argv + 7, argv + argc);
    rc = Drag(std::atoi(argv[2]), std::atoi(argv[3]));
  }
  OleUninitialize();
  return rc;
}
