// The request record handed to every entry point of the archiver kit
// LZAPI32.DLL, and the kit's entry points as the callers bind them.
//
// The record crosses a module boundary (the program or dirops32 on one side,
// the kit on the other), so it is defined once here with fixed-width fields
// and natural 64-bit pointers; both sides check the layout below.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

struct ArchiveRequest;

// Progress callback of the kit: code 1 working, 2 starting the member named
// by CurrentFile, 3 Percent done, 4 asks whether to stop. 0 goes on, 2 stops.
typedef int(WINAPI* ArchiveProgressProc)(int code, ArchiveRequest* request);

// Size of the listing buffer that the callers hand to LAList.
constexpr uint32_t kArchiveListingSize = 65535;

// Option bits of a request.
constexpr uint32_t kArchiveOptDefault = 0x200;
constexpr uint32_t kArchiveOptOneFile = 0x400;   // append: one named file
constexpr uint32_t kArchiveOptWholeDir = 0x800;  // append: a whole directory

struct ArchiveRequest {
  uint32_t RecordSize;          // sizeof(ArchiveRequest)
  uint32_t Reserved0;
  HWND OwnerWindow;             // parent of the kit's own messages; null: none
  const char* Archive;          // path of the archive file
  const char* Member;           // member name (extract, delete) or file pattern (append)
  const char* Directory;        // target (extract) or source directory (append)
  uint32_t Options;             // kArchiveOpt* bits
  uint32_t Reserved1;
  ArchiveProgressProc Callback; // progress callback, or null
  char* Listing;                // listing buffer (LAList only)
  uint32_t ListingSize;         // size of the listing buffer in bytes, NUL included
  uint32_t Reserved2;
  void* OwnerObject;            // the caller's operation, handed back to its handler
  uint64_t Reserved3;
  char* CurrentFile;            // kit: member being written (callback code 2)
  int32_t Percent;              // kit: progress in percent (callback code 3)
  uint8_t Reserved4[44];
};

static_assert(offsetof(ArchiveRequest, OwnerWindow) == 8, "ArchiveRequest layout");
static_assert(offsetof(ArchiveRequest, Archive) == 16, "ArchiveRequest layout");
static_assert(offsetof(ArchiveRequest, Options) == 40, "ArchiveRequest layout");
static_assert(offsetof(ArchiveRequest, Callback) == 48, "ArchiveRequest layout");
static_assert(offsetof(ArchiveRequest, Listing) == 56, "ArchiveRequest layout");
static_assert(offsetof(ArchiveRequest, ListingSize) == 64, "ArchiveRequest layout");
static_assert(offsetof(ArchiveRequest, OwnerObject) == 72, "ArchiveRequest layout");
static_assert(offsetof(ArchiveRequest, CurrentFile) == 88, "ArchiveRequest layout");
static_assert(offsetof(ArchiveRequest, Percent) == 96, "ArchiveRequest layout");
static_assert(sizeof(ArchiveRequest) == 144, "ArchiveRequest layout");

// The kit's entry points, looked up by name in LZAPI32.DLL. Each operation
// returns 0 on success or a kit status.
typedef int(WINAPI* LAOperationProc)(ArchiveRequest* request);
typedef int(WINAPI* LAErrMsgProc)(int status, ArchiveRequest* request);

// The system's own status for a missing kit library or entry point.
constexpr int kArchiveStatusNoKit = 2030;
