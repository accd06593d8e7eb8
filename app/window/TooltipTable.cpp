// The dialog tooltip tables: RT_RCDATA resources of a dialog's template
// module, read through one cache shared by all dialogs.
#include <cstring>
#include "app/AppConfig.h"
#include "app/window/Dialog.h"
#include "app/window/DialogControls.h"

DialogTooltipCache TooltipCache;

namespace {
// Whether the module that holds the cached data is still loaded.
bool StillLoaded(const DialogTooltipCache* cache) {
  HMODULE holder = nullptr;
  return cache->data &&
         GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(cache->data), &holder) &&
         holder == cache->module;
}
}  // namespace

const char* DialogTooltipTable::Lookup(DialogTooltipCache* cache, HMODULE module, uint32_t tableId, int controlId) {
  if (!cache) return nullptr;
  if (!(cache->data && cache->module == module && cache->tableId == tableId && StillLoaded(cache))) {
    Free(cache);
    cache->module = module;
    cache->tableId = tableId;
    if (tableId == 0) return nullptr;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(tableId), MAKEINTRESOURCEA(10));
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return nullptr;
    const void* data = LockResource(loaded);
    if (!data) return nullptr;
    cache->found = found;
    cache->loaded = loaded;
    cache->data = static_cast<const uint8_t*>(data);
  }
  // Records: a 16-bit id, then the NUL-terminated text; id 0 ends the table.
  // The walk never leaves the resource.
  const uint8_t* p = cache->data;
  const uint8_t* end = p + SizeofResource(cache->module, cache->found);
  while (p + 2 <= end) {
    const unsigned id = p[0] | (p[1] << 8);
    if (id == 0) return nullptr;
    const char* text = reinterpret_cast<const char*>(p + 2);
    const void* nul = std::memchr(text, 0, static_cast<size_t>(end - (p + 2)));
    if (!nul) return nullptr;
    if (id == static_cast<unsigned>(controlId & 0xFFFF)) return text;
    p = static_cast<const uint8_t*>(nul) + 1;
  }
  return nullptr;
}

void DialogTooltipTable::Free(DialogTooltipCache* cache) {
  if (!cache) return;
  if (cache->loaded && StillLoaded(cache)) FreeResource(cache->loaded);
  *cache = DialogTooltipCache();
}

int DialogToolTipsEnabled() { return Config.UseDialogToolTips ? 1 : 0; }

const char* DialogTooltipText(ZDialog* dialog, int controlId) {
  if (!dialog || controlId == -1 || !dialog->tooltipTableId || !DialogToolTipsEnabled()) return nullptr;
  return DialogTooltipTable::Lookup(&TooltipCache, dialog->templateModule, dialog->tooltipTableId, controlId);
}
