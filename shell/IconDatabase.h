// The icon databases of the application, one per menu icon size (16, 24
// and 32 pixels). Each keeps the finished pixels of every icon drawn so far
// in a pair of files in the icon cache directory, so that later paints and
// later runs read an icon back with one seek and one read:
//   ICNDB.<suffix>   a 29-byte header, then raw records of one length each
//                    (the device-dependent bits of a size x size bitmap at
//                    the display's colour depth);
//   ICNIDX.<suffix>  a profile file: [ICN_Positions] maps each icon key
//                    ("source,index") to its record's offset, Start to the
//                    header's length; [LastSize] LastSize holds the data
//                    file's length after the last append.
// The suffix is the colour depth (two digits at least) and a size class
// digit: 321 for 32-pixel icons at 32 bits per pixel, 081 for 16 at 8.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "base/Char.h"
#include "shell/KeyedTree.h"

struct ApplicationObject;

class IconIndexEntry : public KeyedTreeNode {
public:
  Char key;
  int32_t offset = 0;  // from the start of the data file

  int Compare(const KeyedTreeNode& other) const override;
  KeyedTreeNode* CreateEmpty() const override;
  IconIndexEntry* AsIconIndexEntry() override { return this; }
};

class IconDatabase {
public:
  // Opens (or creates) and checks both files for the icon size and the
  // display's current colour depth, and loads the index. A data file that
  // does not begin with its header starts anew. Without an icon cache
  // directory there are no files: the icons are drawn at every paint.
  explicit IconDatabase(int iconSize);
  virtual ~IconDatabase();
  IconDatabase(const IconDatabase&) = delete;
  IconDatabase& operator=(const IconDatabase&) = delete;

  int IconSize() const { return size_; }
  int ColorDepth() const { return depth_; }  // bits per pixel the records hold
  int RecordLength() const { return size_ * size_ * depth_ / 8; }
  // One record's bytes, filled by rendering and by reading; valid until the
  // next render or read on this database.
  unsigned char* PixelBuffer() { return pixels_.empty() ? nullptr : pixels_.data(); }
  const char* DataPath() const { return dataPath_.c_str(); }
  const char* IndexPath() const { return indexPath_.c_str(); }
  bool HasDataFile() const;

  // The index entry of a key, or null.
  IconIndexEntry* FindEntry(const char* key) const;
  // The record of a key read into the pixel buffer, or null when the key is
  // unknown or its record cannot be read whole.
  const unsigned char* FindRecord(const char* key);
  // Reads the record at offset into the pixel buffer; null when it cannot
  // be read whole (an offset beyond the data, one that is no record's
  // start, no data file).
  const unsigned char* ReadIconRecord(int32_t offset);
  // Appends the pixel buffer as a new record under the key of source and
  // index (IconKey): the index file first, then the data. 1 when both were
  // written; 0 without a data file, while writes are paused
  // (IconCacheWritesPaused) or when a write failed, and then both files
  // are as they were.
  int AppendIconRecord(const char* source, int index);

private:
  void Reset();
  void Open();
  void OpenDataFile();
  void CloseDataFile();
  void Validate();
  void LoadIndex();
  // Takes back the index lines of an append that failed.
  void ForgetAppend(const std::string& key, const std::string& length);

  int size_ = 0;
  int depth_ = 0;
  int32_t headerLength_ = 0;  // where the first record starts
  std::vector<unsigned char> pixels_;
  Char dataPath_;
  Char indexPath_;
  void* data_ = nullptr;  // the data file's handle, open for the database's life
  KeyedTree index_;
};

// The key of an icon: source, ',' and the index in decimal. A '=' or '|' of
// the source is written as '|' and its two hex digits, so that the index
// file gives every key back as it was written.
std::string IconKey(const char* source, int index);
// The suffix of the two file names for a colour depth and an icon size.
std::string IconDatabaseSuffix(int depth, int iconSize);

// While one lives, no icon database adds records to its files: icons drawn
// meanwhile (the configuration sheet's sample, in settings not yet chosen)
// are drawn anew at each paint, and a cancelled sheet leaves the caches as
// they were.
class IconCacheWritesPaused {
public:
  IconCacheWritesPaused();
  ~IconCacheWritesPaused();
  IconCacheWritesPaused(const IconCacheWritesPaused&) = delete;
  IconCacheWritesPaused& operator=(const IconCacheWritesPaused&) = delete;
};

// Makes the application's three databases (destroying any it holds). Of
// the databases made together at most one reports a file it cannot create.
void CreateIconDatabases(ApplicationObject* app);
void DestroyIconDatabases(ApplicationObject* app);
// Destroys the three databases, deletes their files at the current colour
// depth and makes them again: the stored pixels hold the menu background
// colour, so a change of that colour calls for it.
void ResetIconCache(ApplicationObject* app);

// Test seam: a colour depth (bits per pixel) taken instead of the
// display's by the databases made from now on; 0 asks the display again.
void SetIconDatabaseDepthOverride(int bitsPerPixel);
