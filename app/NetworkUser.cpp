/*
 * Asks the Windows networking API for the current user's name, reporting success as 1.
 */
#include "app/NetworkUser.h"
#include <windows.h>
#include <winnetwk.h>

int GetNetworkUserName(char* buffer, size_t size) {
  if (!buffer || !size) return 0;
  DWORD n = static_cast<DWORD>(size);
  buffer[0] = 0;
  return WNetGetUserA(nullptr, buffer, &n) == NO_ERROR ? 1 : 0;
}
