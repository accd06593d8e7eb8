// Menu files and item records: the numbered keys of one record in the
// section of its owner, the two primitive key operations, the factory that
// turns a record into an item, and the key names.
#pragma once
#include "items/GItem.h"

// Record indexes with a fixed meaning.
constexpr int kRecordPlainKey = -1;       // the key without a number (section-level keys)
constexpr int kRecordDefinitionText = -3; // the file argument is an item definition text
// Every item key is read into a buffer of this many characters.
constexpr int kItemValueSize = 1023;

// The keys of an item record, and bLocked (a section-level key).
enum ItemKeyId {
  KeyType,
  KeyLabel,
  KeyCmd,
  KeyParams,
  KeyWorkDir,
  KeyWinPos,
  KeyExtWinPos,
  KeySubItemFlags,
  KeyFPattern,
  KeyFPFlags,
  KeyIconUp,
  KeyIconDown,
  KeyLocked,
  ItemKeyCount
};
// The key name from the program's own string table.
const char* ItemKeyName(ItemKeyId key);

// One key of record N in the owner's section; a null value deletes it.
// With N = -3 the pair is appended to the definition text passed as file.
void WriteItemKey(GItem* owner, int N, const char* key, const char* value, const char* file);
// One key of record N into buffer (at most size characters, "" by default).
// INI file: characters copied; registry: 1 when found; definition text:
// the lookup's result.
int ReadItemKey(GItem* owner, int N, const char* key, char* buffer, const char* file, int size);

// Deletes the twelve keys of record N of a section; 0 for N < 1.
int DeleteItemRecordKeys(const char* section, int N, const char* file);

// The item of record N (one reference for the caller), or null when the
// record has no Type. Its origin and container are the owner; its other
// keys are read by the caller through the item's Read.
GItem* CreateItemFromRecord(int N, const char* file, GItem* owner);
GItem* CreateINIItemFromRecord(int N, const char* file, GItem* owner);
GItem* CreateSubINIItemFromRecord(int N, const char* file, GItem* owner);
