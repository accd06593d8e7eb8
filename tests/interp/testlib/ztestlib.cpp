// A library for the interpreter's tests: its source text (BGetSource /
// BReleaseSourcePtr; built a second time without the release export), and
// procedures that record what arrives so that the tests can read it back.
#include <windows.h>
#include <cstdint>
#include <cstring>

namespace {

// Declarations and a constant; the last line has no line end and is lost.
const char kSource[] =
    "declare function ZtSum6 lib \"ztestlib.dll\" (a as long, b as long, c as long, d as long, e as long, f as long) as long\n"
    "#const ZTLIMIT = 42\n"
    "global ztlimit_seen\n"
    "ztlimit_seen = ZTLIMIT\n"
    "declare function ZtLost lib \"ztestlib.dll\" () as long";

char g_record[256];
int64_t g_recorded[8];
int g_recordedCount = 0;

}  // namespace

extern "C" {

__declspec(dllexport) const char* WINAPI BGetSource() { return kSource; }

#ifndef ZT_NO_RELEASE
__declspec(dllexport) void WINAPI BReleaseSourcePtr(const char*) {}
#endif

// What the last procedure received, for the tests.
__declspec(dllexport) int ZtRecordedCount() { return g_recordedCount; }
__declspec(dllexport) int64_t ZtRecorded(int i) { return i >= 0 && i < 8 ? g_recorded[i] : 0; }
__declspec(dllexport) const char* ZtRecordedText() { return g_record; }

__declspec(dllexport) int ZtSum6(int a, int b, int c, int d, int e, int f) {
  int v[6] = {a, b, c, d, e, f};
  for (int i = 0; i < 6; ++i) g_recorded[i] = v[i];
  g_recordedCount = 6;
  return a + b + c + d + e + f;
}

// Writes "hello" over the text and returns its old length.
__declspec(dllexport) int ZtWriteText(char* text) {
  int n = text ? static_cast<int>(std::strlen(text)) : -1;
  lstrcpynA(g_record, text ? text : "(null)", sizeof g_record);
  if (text) std::memcpy(text, "hello", 6);
  return n;
}

// A record {s as string * 8, n as long}: records its 12 bytes as hex,
// then writes "ABCDEFG" and 99 into it.
__declspec(dllexport) int ZtRecord(unsigned char* bytes) {
  static const char hex[] = "0123456789abcdef";
  for (int i = 0; i < 12; ++i) {
    g_record[2 * i] = hex[bytes[i] >> 4];
    g_record[2 * i + 1] = hex[bytes[i] & 15];
  }
  g_record[24] = 0;
  std::memcpy(bytes, "ABCDEFG", 8);
  int32_t n = 99;
  std::memcpy(bytes + 8, &n, 4);
  return 12;
}

__declspec(dllexport) int ZtTakeLong(int n) {
  g_recorded[0] = n;
  g_recordedCount = 1;
  return n;
}

__declspec(dllexport) float ZtFloatResult() { return 1.5f; }

// Adds one to the long it is given by address.
__declspec(dllexport) int ZtIncrement(int* p) {
  if (!p) return -1;
  return ++*p;
}

__declspec(dllexport) int ZtFault() {
  volatile int* p = nullptr;
  return *p;
}

}  // extern "C"

extern "C" {
// Found only under its name with "A" at the end.
__declspec(dllexport) int ZtProbeA() { return 65; }
}

extern "C" {
// A record {a as string, b as string}: records its first bytes as text.
__declspec(dllexport) int ZtRecordE(const char* bytes) {
  lstrcpynA(g_record, bytes ? bytes : "(null)", sizeof g_record);
  return 0;
}
__declspec(dllexport) int ZtKeepText(char* text) { return ZtWriteText(text); }
__declspec(dllexport) void ZtVoid() {}
}
