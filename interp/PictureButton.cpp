// The picture button: its window text is a list of items "L:value;". An
// item "B:library,bitmap" loads the bitmap (from the program itself with
// an empty library name; a bitmap name beginning with a digit is a numeric
// resource id); the letters I, M, b, i, m and p are taken and have no
// effect. Anything else stops the reading, and nothing is shown.
#include "interp/PictureButton.h"
#include <windows.h>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char kClassName[] = "PWPBTN";

// What a picture button holds, in its GWLP_USERDATA; it goes with the
// window.
struct PictureRecord {
  uint32_t size = sizeof(PictureRecord);
  HBITMAP bitmap = nullptr;
  uint32_t unused[3] = {0, 0, 0};
};

HBITMAP LoadNamedBitmap(HINSTANCE module, const std::string& name) {
  if (!name.empty() && name[0] >= '0' && name[0] <= '9')
    return LoadBitmapA(module, MAKEINTRESOURCEA(std::atoi(name.c_str())));
  return LoadBitmapA(module, name.c_str());
}

// The bitmap the text names, or null when the text stops the reading.
HBITMAP ReadItems(const std::string& text) {
  HBITMAP bitmap = nullptr;
  auto stop = [&]() -> HBITMAP {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  };
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(';', at);
    std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (item.empty()) continue;
    if (item.size() < 2 || item[1] != ':') return stop();
    const char letter = item[0];
    const std::string value = item.substr(2);
    if (letter != 'B') {
      if (std::string("IMbimp").find(letter) == std::string::npos) return stop();
      continue;
    }
    size_t comma = value.find(',');
    if (comma == std::string::npos) return stop();
    std::string library = value.substr(0, comma), name = value.substr(comma + 1);
    HBITMAP loaded = nullptr;
    if (library.empty()) {
      loaded = LoadNamedBitmap(GetModuleHandleA(nullptr), name);
    } else {
      HMODULE module = LoadLibraryA(library.c_str());
      if (reinterpret_cast<uintptr_t>(module) < 32) return stop();
      loaded = LoadNamedBitmap(module, name);
      FreeLibrary(module);
    }
    if (bitmap) DeleteObject(bitmap);
    bitmap = loaded;
  }
  return bitmap;
}

LRESULT CALLBACK PictureButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      char text[1024] = "";
      GetWindowTextA(window, text, sizeof text);
      if (HBITMAP bitmap = ReadItems(text)) {
        PictureRecord* record = new PictureRecord;
        record->bitmap = bitmap;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      auto* record = reinterpret_cast<PictureRecord*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      if (record && record->bitmap) {
        BITMAP info = {};
        GetObjectA(record->bitmap, sizeof info, &info);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, record->bitmap);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_NCDESTROY: {
      auto* record = reinterpret_cast<PictureRecord*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      if (record) {
        if (record->bitmap) DeleteObject(record->bitmap);
        delete record;
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterPictureButtonClass() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA existing;
  if (GetClassInfoA(instance, kClassName, &existing)) return;
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNCLIENT;
  wc.lpfnWndProc = PictureButtonProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = kClassName;
  if (RegisterClassA(&wc)) return;
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                 sizeof text, nullptr);
  OutputDebugStringA("RegisterClass PWZBTN failed\n");
  OutputDebugStringA(text);
}
