// Archives shown as directories: a directory submenu whose path names an
// archive lists the archive's members, and a member's entry opens the
// member.
#pragma once

class GItem;

// Links the members of the archive named by archiveItem's command as its
// children after last; answers the new last child (last when the archive
// cannot be listed).
GItem* ListArchiveAsDirectory(GItem* archiveItem, GItem* last);
// Extracts the member that item stands for and opens it; 1 when started.
int OpenArchiveMember(GItem* item);
