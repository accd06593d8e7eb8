// Services of the configuration dialogs that the framework calls.
#pragma once
#include <cstddef>

// 1 when the network user name of the current user is known (in buffer).
int GetNetworkUserName(char* buffer, size_t size);
