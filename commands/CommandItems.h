// The items of the internal commands (MNU_...) that menu files name: the
// leaf that runs its command when it is chosen, the submenu that its
// command fills each time it opens, the parameter objects they carry, the
// factory of menu-file records and the vocabulary of command names.
#pragma once
#include <windows.h>
#include <cstdint>
#include "items/GItem.h"

// Whether cmd is, as a whole and case-sensitive, the command name that the
// program's string table holds under id (an IDS_MNU_... id). Names that
// cannot be loaded match nothing.
bool IsCommand(const char* cmd, UINT id);
inline bool IsCommand(const Char& cmd, UINT id) { return IsCommand(cmd.c_str(), id); }

// The parameter an internal command item may own. Every copy of the item
// gets its own copy of it (Clone).
class CommandParam {
public:
  CommandParam() = default;
  CommandParam(const CommandParam&) = delete;
  CommandParam& operator=(const CommandParam&) = delete;
  virtual ~CommandParam();
  virtual CommandParam* Clone() const;
};

// One counted reference to an item (or none): the item a hotkey runs, a
// history entry's container.
class ItemRefParam : public CommandParam {
public:
  explicit ItemRefParam(GItem* item);
  ~ItemRefParam() override;
  CommandParam* Clone() const override;
  GItem* Item() const { return item_; }

private:
  GItem* item_;
};

// The leaf of an internal command (type code 9).
class InternalMNUExecItem : public virtual GItem {
public:
  // Cmd is the command (empty for null or ""); code 0, no parameter.
  explicit InternalMNUExecItem(const char* command = nullptr);
  ~InternalMNUExecItem() override;
  GItem* Clone() override;
  char* GetFilePath(char* buffer) override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  int PaintImage(HBITMAP* bitmap, int width, int height, UINT flags) override;
  int GetImageSize(SIZE* size) override;
  int IsStorable() override;
  // The clipboard, the printer, the dustbin and a desktop take dropped
  // items themselves; other commands take none.
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  int Execute(GItem* droppedItems) override;
  int Read(int N, const char* file, GItem* owner) override;
  GItem* EditProperties(HWND parent, int* cancelled) override;

  // Sets the desktop-item flag for MNU_VD, the desktop-list flag for
  // MNU_VDS; never clears either.
  void UpdateDesktopFlags();

  int32_t CommandCode = 0;          // 0 here; the context commands keep their code
  CommandParam* Param = nullptr;    // owned; set once when the item is made

protected:
  // What Clone copies besides the GItem fields: the code and a copy of
  // the parameter.
  GItem* CopyInto(InternalMNUExecItem* copy);
};

// The submenu of an internal command (type code 20): its command makes its
// entries each time it opens with none.
class InternalMNUSubItem : public InternalMNUExecItem, public SubItem {
public:
  InternalMNUSubItem(const char* label, const char* command, const char* params, int32_t commandCode);
  ~InternalMNUSubItem() override;
  GItem* Clone() override;
  char* GetFilePath(char* buffer) override;
  int IsStorable() override;
  // The item collection and the system shelf take copies; other command
  // submenus (the task list, the context menu among them) take nothing.
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  void Expand() override;
  int Read(int N, const char* file, GItem* owner) override;
  int InsertChild(GItem* reference, GItem* newItem, int after) override;
  int RemoveChild(GItem* child) override;
  int DropItems(GItem* items, GItem* reference, int position, DWORD* effect) override;
};

// The internal command item of a menu-file record whose Cmd contains
// "MNU_", holding one reference for the caller, or null. The caller reads
// the whole record into it.
GItem* CreateCommandItem(int N, const char* file, GItem* owner);
// A new internal command submenu with the command, its parameter text and
// the label, holding one reference for the caller, or null.
GItem* CreateInternalSubItem(const char* command, const char* params, const char* label);
// A new internal command item filled in its property sheet over parent;
// null when the sheet was cancelled or did not answer a command item.
InternalMNUExecItem* CreateInternalItemByDialog(HWND parent);
// The item as an internal command item (leaf or submenu), or null.
InternalMNUExecItem* AsCommandItem(GItem* item);
