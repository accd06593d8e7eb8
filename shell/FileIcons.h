// The icons of files and icon locations. LoadFileIcon gives a Windows icon
// where a real one is needed (tray icons, dialogs, drag images, pickers);
// GetFileIconBits gives the finished pixels of an icon at a menu icon size,
// read from the icon database and rendered into it on a miss. Document
// types are drawn once per database, optionally on a "sheet" icon
// ([DocumentIconStyle] of QLMX.INI).
#pragma once
#include <windows.h>

class IconDatabase;

// The icon of an icon location: for "INTERNAL_ICON" the program's own icon
// resource numbered by the low 16 bits of the index (a negative index
// names the same icon as its magnitude; shared, not to be destroyed), else
// the icon of that index extracted from the file (owned). Null when there
// is none.
HICON LoadIconFromLocation(const char* file, int index);
// An icon the caller owns and destroys, or null: the location's own icon,
// else the icon a shortcut names, the program's icon for a menu file, a
// drive root or a directory, else the icon of the program associated with
// the file.
HICON LoadFileIcon(const char* path, int index);
// Draws the icon of (iconFile, index) into the database's pixel buffer
// (on the document sheet when configured and the source is a dotted
// extension) and appends it under source + "," + index; 1 when both went.
int RenderIconRecord(IconDatabase* database, const char* source, const char* iconFile, int index);
// The pixels of the icon for an icon location at the database's size, in
// the database's pixel buffer (RecordLength bytes, valid until the next
// call on that database), or null. path is a writable buffer of MAX_PATH
// characters, upper-cased in place.
const unsigned char* GetFileIconBits(IconDatabase* database, char* path, int index);

// Test seam: how many icons were drawn into a pixel buffer so far, and the
// size of the canvas of the last one.
struct IconRenderStatistics {
  long renders;
  int canvasWidth;
  int canvasHeight;
};
IconRenderStatistics GetIconRenderStatistics();
