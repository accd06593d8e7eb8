#include "shell/FileIcons.h"
#include <shellapi.h>
#include <cstring>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/FileBasics.h"
#include "items/ItemExecute.h"
#include "shell/PathResolution.h"
#include "menuview/DrawStyle.h"
#include "draw/GdiHandles.h"
#include "resources/ProgramStrings.h"
#include "shell/FileTypes.h"
#include "shell/IconDatabase.h"
#include "shell/Shortcuts.h"

namespace {

// The program's own icons of a file without an icon of its type, of batch
// files and of COM programs, of menu files, directories and drive roots.
const int kIconFile = 7;
const int kIconBatch = 8;
const int kIconComProgram = 9;
const int kIconMenuFile = 12;
const int kIconDirectory = 13;
const int kIconDriveRoot = 37;

IconRenderStatistics g_statistics = {};

// The name that stands for the program's own icon set ("INTERNAL_ICON").
const char* InternalIconName() {
  static char name[32] = "";
  if (!name[0]) LoadProgramText(IDS_INTERNAL_ICON, name, sizeof name);
  return name;
}

bool IsInternal(const char* file) {
  const char* internal = InternalIconName();
  return file && *internal && std::strcmp(file, internal) == 0;
}

bool ExtensionIs(const std::string& extension, UINT id) {
  char text[16];
  return extension == LoadProgramText(id, text, sizeof text);
}

// Whether the sheet file names this program's own file: then its icon is
// one of the program's own set rather than an index into the file.
bool SheetIsOwnProgram(const char* sheet) {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (std::strchr(sheet, '\\')) return lstrcmpiA(sheet, path) == 0;
  const char* name = std::strrchr(path, '\\');
  return lstrcmpiA(sheet, name ? name + 1 : path) == 0;
}

// The icon behind a document type's icon; the caller destroys it.
HICON LoadSheetIcon() {
  const char* sheet = Config.DocIcon.c_str();
  if (!SheetIsOwnProgram(sheet)) return LoadIconFromLocation(sheet, Config.DocIconID);
  HICON shared = LoadIconFromLocation(InternalIconName(), Config.DocIconID);
  return shared ? CopyIcon(shared) : nullptr;
}

COLORREF MenuBackground() { return GlobalDrawStyle ? GlobalDrawStyle->ClrBackground : Config.ClrBackground; }

// Draws the icon of (file, index) over the menu background, on the sheet
// for a document type when configured, and stretches it into the pixel
// buffer. Whether the buffer got the pixels.
bool DrawIconRecord(IconDatabase* db, const char* source, const char* file, int index) {
  unsigned char* buffer = db ? db->PixelBuffer() : nullptr;
  if (!buffer) return false;
  HICON loaded = LoadIconFromLocation(file, index);
  if (!loaded) return false;
  IconHandle owned(IsInternal(file) ? nullptr : loaded);
  const bool sheet = Config.WithDocIconSheet && source && source[0] == '.';
  int width = 32, height = 32;
  if (sheet) {
    width += Config.DocIconLeftOffset;
    height += Config.DocIconTopOffset;
  }
  if (width < 1 || height < 1) return false;
  const int side = db->IconSize();

  WindowDC screen(nullptr);
  if (!screen) return false;
  GdiObject<HBITMAP> canvas(GdiCompatibleBitmap(screen.get(), width, height));
  GdiObject<HBITMAP> target(GdiCompatibleBitmap(screen.get(), side, side));
  GdiDC canvasDC(GdiMemoryDC(screen.get()));
  GdiDC targetDC(GdiMemoryDC(screen.get()));
  if (!canvas || !target || !canvasDC || !targetDC) return false;
  SetStretchBltMode(canvasDC.get(), COLORONCOLOR);
  SetStretchBltMode(targetDC.get(), COLORONCOLOR);
  {
    SelectGuard canvasSelected(canvasDC.get(), canvas.get());
    SelectGuard targetSelected(targetDC.get(), target.get());
    RECT all = {0, 0, width, height};
    GdiObject<HBRUSH> brush(GdiSolidBrush(MenuBackground()));
    if (brush) FillRect(canvasDC.get(), &all, brush.get());
    if (sheet) {
      IconHandle sheetIcon(LoadSheetIcon());
      if (sheetIcon) DrawIcon(canvasDC.get(), 4, 0, sheetIcon.get());
      DrawIcon(canvasDC.get(), Config.DocIconLeftOffset, Config.DocIconTopOffset, loaded);
    } else {
      DrawIcon(canvasDC.get(), 0, 0, loaded);
    }
    StretchBlt(targetDC.get(), 0, 0, side, side, canvasDC.get(), 0, 0, width, height, SRCCOPY);
  }
  const LONG copied = GetBitmapBits(target.get(), db->RecordLength(), buffer);
  ++g_statistics.renders;
  g_statistics.canvasWidth = width;
  g_statistics.canvasHeight = height;
  return copied > 0;
}

// The record of (source, index), rendered from the source itself on a miss.
const unsigned char* KeyedIconBits(IconDatabase* db, const char* source, int index) {
  if (index < 0 && IsInternal(source)) index = -index;
  if (const unsigned char* bits = db->FindRecord(IconKey(source, index).c_str())) return bits;
  if (!DrawIconRecord(db, source, source, index)) return nullptr;
  // Without a data file the icon is drawn anew at every paint.
  db->AppendIconRecord(source, index);
  return db->PixelBuffer();
}

int InternalIconOfExtension(const std::string& extension) {
  if (ExtensionIs(extension, IDS_EXT_COM)) return kIconComProgram;
  if (ExtensionIs(extension, IDS_EXT_BAT) || ExtensionIs(extension, IDS_EXT_CMD)) return kIconBatch;
  return kIconFile;
}

// A document type (dotted, upper case) shares one record, keyed by the
// extension and 0, whatever icon index its type names.
const unsigned char* DocumentIconBits(IconDatabase* db, const std::string& extension) {
  if (const unsigned char* bits = db->FindRecord(IconKey(extension.c_str(), 0).c_str())) return bits;
  char file[MAX_PATH] = "";
  int index = 0;
  const int internal = InternalIconOfExtension(extension);
  if (App.fileTypes.GetIconSource(extension.c_str() + 1, file, &index) && file[0]) {
    // A type whose source yields no icon keeps the program's own icon for
    // its kind under its key, so that the source is not tried at every paint.
    if (DrawIconRecord(db, extension.c_str(), file, index) ||
        DrawIconRecord(db, extension.c_str(), InternalIconName(), internal)) {
      db->AppendIconRecord(extension.c_str(), 0);
      return db->PixelBuffer();
    }
    return nullptr;
  }
  return KeyedIconBits(db, InternalIconName(), internal);
}

}  // namespace

HICON LoadIconFromLocation(const char* file, int index) {
  if (!file || !file[0]) return nullptr;
  if (IsInternal(file)) {
    const int id = index < 0 ? -index : index;
    return LoadIconA(App.hInstance, MAKEINTRESOURCEA(static_cast<WORD>(id & 0xFFFF)));
  }
  HICON icon = ExtractIconA(App.hInstance, file, static_cast<UINT>(index));
  // 1 means the file holds no icons at all.
  if (reinterpret_cast<UINT_PTR>(icon) == 1) return nullptr;
  return icon;
}

// The program's own icons, which the system shares, are handed out as
// copies, so that every caller may destroy what it gets.
HICON LoadFileIcon(const char* path, int index) {
  if (!path || !path[0]) return nullptr;
  auto internal = [](int n) { return CopyIcon(LoadIconFromLocation(InternalIconName(), n)); };
  if (HICON icon = LoadIconFromLocation(path, index)) return IsInternal(path) ? CopyIcon(icon) : icon;
  if (App.isWindows4) {
    if (NamesShortcut(path)) {
      ShortcutInfo link = {};
      if (ReadShortcut(&link, path) && link.iconFile[0]) {
        if (HICON icon = LoadIconFromLocation(link.iconFile, link.iconIndex))
          return IsInternal(link.iconFile) ? CopyIcon(icon) : icon;
      }
    }
  }
  if (IsMenuFile(path)) return internal(kIconMenuFile);
  if (DirectoryExists(path)) return internal(IsDriveRootPath(path) ? kIconDriveRoot : kIconDirectory);
  if (const char* slash = std::strrchr(path, '\\')) {
    const std::string directory(path, slash);
    char program[MAX_PATH] = "";
    const INT_PTR found = reinterpret_cast<INT_PTR>(FindExecutableA(path, directory.c_str(), program));
    if (found > 32 && program[0]) return LoadIconFromLocation(program, 0);
  }
  return nullptr;
}

int RenderIconRecord(IconDatabase* database, const char* source, const char* iconFile, int index) {
  if (!database || !DrawIconRecord(database, source, iconFile, index)) return 0;
  return database->AppendIconRecord(source, index);
}

const unsigned char* GetFileIconBits(IconDatabase* database, char* path, int index) {
  if (!database || !path) return nullptr;
  CharUpperA(path);
  const char* dot = std::strrchr(path, '.');
  if (!dot) {
    if (IsInternal(path)) return KeyedIconBits(database, path, index);
    Char resolved(path);
    ResolveItemPath(resolved);
    if (std::strchr(resolved.c_str(), '.')) {
      char copy[MAX_PATH];
      lstrcpynA(copy, resolved.c_str(), MAX_PATH);
      return GetFileIconBits(database, copy, index);
    }
    return KeyedIconBits(database, InternalIconName(), kIconFile);
  }
  std::string extension(dot);
  if (App.isWindows4 && extension == ".LNK") {
    // A shortcut named like a document shows the document's icon.
    const char* slash = std::strrchr(path, '\\');
    const char* name = slash ? slash + 1 : path;
    const char* inner = nullptr;
    for (const char* p = name; p < dot; ++p)
      if (*p == '.') inner = p;
    if (inner) extension.assign(inner, dot);
  }
  if (ExtensionIs(extension, IDS_EXT_EXE) || extension == ".DLL" || extension == ".ICO")
    return KeyedIconBits(database, path, index);
  return DocumentIconBits(database, extension);
}

IconRenderStatistics GetIconRenderStatistics() { return g_statistics; }
