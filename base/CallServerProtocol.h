// The wire format between the program and the call server BRG16DLL.EXE.
// Both sides include this header, so they agree on every offset.
//
// A request is one WM_COPYDATA message to the server window (class
// "Quillet16CallServer") with dwData 0 and the 776-byte record below as data.
//
// Replies: WM_COPYDATA copies the record into the server's address space
// and never copies it back, so results written into the server's copy do not
// reach the client. The server therefore also packs its results into the
// message answer (HelperReplyEncode), and the client writes them back into its
// own record (HelperReplyDecode) before the caller reads the result fields.
//
// Window handles: the argument at offset 516 is 32 bits wide. A window
// handle is written there truncated (window handles are 32-bit values even
// in 64-bit processes, so this loses nothing in practice), and the whole
// handle is written to the 64-bit field at offset 528, inside the unused
// tail of the record. The server prefers the 64-bit field when it is not 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <windows.h>

// The server window's class and the function numbers it serves.
#define HELPER_SERVER_CLASS "Quillet16CallServer"
enum : uint16_t {
  HELPER_REQUEST_FORMAT = 1,
  HELPER_FN_FREE_RESOURCES = 2,  // results: three percentages at 520..522
  HELPER_FN_ACTIVATE_WINDOW = 5, // argument: the window; result at 516
  HELPER_FN_END_SERVER = 9999,   // the server ends
};

#pragma pack(push, 1)
struct HelperServerRequest {
  uint16_t format;        // 0: always 1
  uint16_t function;      // 2: function number
  uint8_t unused1[512];   // 4
  uint32_t argument;      // 516: argument, and on return the 32-bit result
  int8_t result1;         // 520
  int8_t result2;         // 521
  int8_t result3;         // 522
  uint8_t unused2[5];     // 523
  uint64_t window64;      // 528: the whole window handle of function 5, or 0
  uint8_t unused3[240];   // 536..775
};
#pragma pack(pop)

static_assert(sizeof(HelperServerRequest) == 776, "the request record is 776 bytes on the wire");
static_assert(offsetof(HelperServerRequest, function) == 2, "function number at 2");
static_assert(offsetof(HelperServerRequest, argument) == 516, "argument at 516");
static_assert(offsetof(HelperServerRequest, result1) == 520, "result bytes at 520");
static_assert(offsetof(HelperServerRequest, result3) == 522, "result bytes end at 522");
static_assert(offsetof(HelperServerRequest, window64) == 528, "64-bit window at 528");

// A request record of a function with everything else 0.
inline HelperServerRequest HelperRequest(uint16_t function) {
  HelperServerRequest r;
  std::memset(&r, 0, sizeof r);
  r.format = HELPER_REQUEST_FORMAT;
  r.function = function;
  return r;
}

// Puts a window handle into a request: truncated at 516, whole at 528.
inline void HelperRequestSetWindow(HelperServerRequest& r, HWND window) {
  uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window));
  r.argument = static_cast<uint32_t>(v);
  r.window64 = v;
}

// The window a request names: the 64-bit field when set, else the 32-bit
// argument sign-extended (how 32-bit handles widen to 64 bits).
inline HWND HelperRequestWindow(const HelperServerRequest& r) {
  if (r.window64) return reinterpret_cast<HWND>(static_cast<uintptr_t>(r.window64));
  return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(r.argument)));
}

// The server's answer to a handled request: bit 56 set (so the answer is
// never 0), the 32-bit value at 516 in bits 0-31 and the bytes at 520, 521,
// 522 in bits 32-39, 40-47, 48-55. A request that was not handled answers 0.
constexpr uint64_t HELPER_REPLY_MARK = 1ull << 56;

inline LRESULT HelperReplyEncode(const HelperServerRequest& r) {
  uint64_t v = HELPER_REPLY_MARK | r.argument;
  v |= static_cast<uint64_t>(static_cast<uint8_t>(r.result1)) << 32;
  v |= static_cast<uint64_t>(static_cast<uint8_t>(r.result2)) << 40;
  v |= static_cast<uint64_t>(static_cast<uint8_t>(r.result3)) << 48;
  return static_cast<LRESULT>(v);
}

// Writes an encoded answer back into the client's record; false when the
// answer is not an encoded reply (0 or from a server without the mark).
inline bool HelperReplyDecode(LRESULT answer, HelperServerRequest& r) {
  uint64_t v = static_cast<uint64_t>(answer);
  if ((v >> 56) != 1) return false;
  r.argument = static_cast<uint32_t>(v);
  r.result1 = static_cast<int8_t>(static_cast<uint8_t>(v >> 32));
  r.result2 = static_cast<int8_t>(static_cast<uint8_t>(v >> 40));
  r.result3 = static_cast<int8_t>(static_cast<uint8_t>(v >> 48));
  return true;
}
