/*
 * Builds path lists ended by two NULs and passes them to SHFileOperationA. Copy, move and rename
 * share ShellTransfer, while both deletions call RunShellOperation directly with their own flags.
 */
#include "shell/ShellFiles.h"
#include <shellapi.h>
#include <cstddef>
#include <cstring>
#include <string>
#include "app/MouseHookManager.h"
#include "base/Messages.h"
#include "items/GItem.h"


namespace {

// A path list of one path: the path, its NUL and one more.
std::vector<char> SinglePathList(const char* path, size_t limit) {
  std::string text = path ? path : "";
  // A longer path is cut to the limit without notice.
  if (text.size() > limit) text.resize(limit);
  std::vector<char> list(text.begin(), text.end());
  list.push_back(0);
  list.push_back(0);
  return list;
}

bool RunShellOperation(UINT function, const char* sources, const char* destination, FILEOP_FLAGS flags) {
  SHFILEOPSTRUCTA op = {};
  op.wFunc = function;
  op.pFrom = sources;
  // The shell reads the destination as a list too: it gets its second NUL.
  std::vector<char> to;
  if (destination) {
    to = SinglePathList(destination, MAX_PATH * 4);
    op.pTo = to.data();
  }
  op.fFlags = flags;
  return SHFileOperationA(&op) == 0;
}

bool ShellTransfer(UINT function, const char* source, const char* destination) {
  const std::vector<char> from = SinglePathList(source, MAX_PATH * 4);
  return RunShellOperation(function, from.data(), destination, FOF_RENAMEONCOLLISION);
}

}  // namespace

std::vector<char> MakeItemPathList(GItem* chain) {
  std::vector<char> list;
  for (GItem* it = chain; it; it = it->Next) {
    // Cleared for each item, so no path is carried over from the one before.
    char path[1024] = "";
    // The item's own path operation; a path it does not give is skipped.
    if (!it->GetFilePath(path) || !path[0]) continue;
    const size_t n = strnlen(path, 1023);
    list.insert(list.end(), path, path + n);
    list.push_back(0);
  }
  list.push_back(0);
  // An empty chain still gives two NULs, a valid empty list. Two paths of 4 characters give 5 + 5
  // + 1 = 11 bytes.
  if (list.size() == 1) list.push_back(0);
  return list;
}

bool DeleteItemsToRecycleBin(GItem* chain) {
  const std::vector<char> list = MakeItemPathList(chain);
  // A leading NUL means that no item gave a path; the shell is then not called and the result is
  // false.
  const bool done = list[0] != 0 && RunShellOperation(FO_DELETE, list.data(), nullptr, FOF_ALLOWUNDO | FOF_NOCONFIRMATION);
  for (GItem* it = chain; it; it = it->Next)
    if (it->Origin) HookManager.QueueChangedItem(it->Origin);
  return done;
}

bool DeletePathToRecycleBin(const char* path) {
  // With no confirmation flag passed, the shell's own question stays on, unlike in the chain's
  // deletion.
  const std::vector<char> from = SinglePathList(path, 1022);
  return RunShellOperation(FO_DELETE, from.data(), nullptr, FOF_ALLOWUNDO);
}

bool ShellCopyPath(const char* source, const char* destination) { return ShellTransfer(FO_COPY, source, destination); }
bool ShellMovePath(const char* source, const char* destination) { return ShellTransfer(FO_MOVE, source, destination); }
bool ShellRenamePath(const char* source, const char* destination) {
  return ShellTransfer(FO_RENAME, source, destination);
}

