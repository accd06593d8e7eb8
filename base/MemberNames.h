// The names of archive members as the program and the archiver kit judge
// them before a member is written to the disk.
#pragma once

// A member name that could reach outside the directory it is taken into:
// empty, a leading "/" or "\", a drive or stream prefix (any ":"), or a
// ".." component between "/" or "\" separators.
bool IsUnsafeMemberName(const char* name);
// The member's last name component, after its last "/" or "\".
const char* MemberLastComponent(const char* name);
