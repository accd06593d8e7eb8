// Archive access through the archiver kit LZAPI32.DLL: listing an archive
// into a chain of entries, testing for a member, and extracting, deleting and
// appending members. Archive members are named by a member path: the
// archive's path, "/", and the member's name.
//
// The same code serves the main program and dirops32. The main program sets
// the owner window of the kit's messages and the handler of the kit's
// progress; dirops32 sets neither, so the kit stays silent and every progress
// call is answered 0.
#pragma once
#include <windows.h>
#include <cstdint>
#include "archive/ArchiveRequest.h"

// One listed member, in a singly linked chain.
struct ArchiveEntry {
  uint32_t size;
  int8_t type;           // -1 for every listed member
  uint32_t packedSize;
  uint16_t ratio;
  int8_t day, month, year, hour, minute;  // year counts from 2000
  uint32_t attributes;   // 0
  char name[MAX_PATH];
  ArchiveEntry* next;
};

// The caller's copy of one entry.
struct ArchiveEntryInfo {
  int32_t status;        // filled by ListArchive only
  uint32_t size;
  int8_t type;
  uint32_t packedSize;
  uint16_t ratio;
  int16_t day, month, year, hour, minute;
  uint32_t attributes;
  char name[MAX_PATH];
};

struct ArchiveListing {
  ArchiveEntry* first;
  ArchiveEntry* cursor;
};

// The handler that the owner object of a request stands for (the main
// program's file operation): code and request in, the callback's answer out.
typedef int (*ArchiveHandlerProc)(void* ownerObject, int code, ArchiveRequest* request);

// Set by the main program: the parent of the kit's messages (its message
// window) and the progress handler of its file operations. Both null in dirops32.
void SetArchiveOwnerWindow(HWND owner);
void SetArchiveProgressHandler(ArchiveHandlerProc handler);
// Test seam: the file name of the kit library (LZAPI32.DLL unless set; null resets).
void SetArchiveKitLibraryName(const char* name);

void InitArchiveRequest(ArchiveRequest* request);
int WINAPI ArchiveProgress(int code, ArchiveRequest* request);

// Lists an archive. The result's cursor is on the first entry, which is
// copied into info; null with info->status the kit's status, 2030 without
// the kit, -1 for a missing archive or an unreadable listing, 0 for an
// archive without members.
ArchiveListing* ListArchive(const char* archive, ArchiveEntryInfo* info);
int NextArchiveEntry(ArchiveListing* listing, ArchiveEntryInfo* info);
int FirstArchiveEntry(ArchiveListing* listing, ArchiveEntryInfo* info);
int FreeArchiveListing(ArchiveListing* listing);

// Splits a member path at its first "/" into buffers of MAX_PATH characters;
// 0 without a "/" or when a part does not fit.
int SplitArchivePath(const char* path, char* archive, char* member);
// Splits at the last "\": 1 and both parts; without one, 0 with the whole
// path as the directory and an empty name.
int SplitDirAndName(const char* path, char* directory, char* name);

int ArchiveMemberExists(const char* memberPath);
// The owner object is the caller's file operation, or null.
int ExtractArchiveMember(void* operation, const char* memberPath, const char* target, int move);
int DeleteArchiveMember(void* operation, const char* memberPath);
int AppendToArchive(void* operation, const char* source, const char* archive);
