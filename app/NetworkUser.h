// The network user name of the current user, which names the per-user
// configuration directory. The configuration reader and the configuration
// dialogs both ask for it.
#pragma once
#include <cstddef>

// 1 when the network user name of the current user is known (in buffer).
int GetNetworkUserName(char* buffer, size_t size);
