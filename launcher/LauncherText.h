// The launcher's own string table.
#pragma once

#define IDS_RELAY_TITLE 15001       // "relay32"
#define IDS_RELAY_BLANK 15002       // The configuration directory "%s" contains a blank.
#define IDS_RELAY_TOO_LONG 15003    // The configuration directory "%s" is too long.
