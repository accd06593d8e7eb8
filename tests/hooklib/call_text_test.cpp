#include <gtest/gtest.h>
#include "HookTestSupport.h"
