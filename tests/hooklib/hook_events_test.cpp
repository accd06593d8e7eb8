// Events of other processes reaching the message window through the
// callback tables: the record's contents, swallowing, and the matching rules.
#include <gtest/gtest.h>
#include "HookTestSupport.h"
