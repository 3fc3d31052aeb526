#pragma once
// Where the file writer keeps a file's old content while it writes the new
// content into the file itself, and how the copies that interrupted saves
// left are found again. A copy stands beside the file as
// ".<name>.XXXXXX.tlkeep" where the folder takes a new file, else in the
// user's state folder ($XDG_STATE_HOME/TerrionLink, by default
// ~/.local/state/TerrionLink) as "<name>.<hash of the path>.XXXXXX.tlkeep".
// A copy takes such a name only once it is whole and on the disk; until then
// it is unnamed, or named as a temporary file: beside the file as the file
// writer names its own, in the state folder as
// "<name>.<hash of the path>.XXXXXX.tlsave". Its record (CKeptCopyRecord)
// ties it to one file and one save. The save that made a copy holds a lock
// on it until it removes it: nothing else touches a copy so held.
//
// A copy is of no more use (stale) when its file holds exactly the copy's
// bytes or those its save wrote: wherever it is found, it is removed. One
// is offered for putting back only when it is a whole copy made by a save
// of this very file (the whole name; the path with its folders' links
// resolved, for one in the state folder; the inode, where the file system
// keeps inode numbers), by a user who may write the file, the file exists
// and the user may write it. Whether the file still reads as what it should
// be is the caller's to ask. A later successful save of the file removes
// its copies; copies in the state folder whose file is gone or another file
// go after a while; none is ever removed only because it is old.

#include "streams/KeptCopy.h"
#include "streams/SiblingName.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace StreamIO
{

class CKeptCopies
{
public:
    /// target: the file's path, links resolved (CKeptCopies::Canonical).
    explicit CKeptCopies(const std::string& target);

    const std::string& Target() const { return m_target; }
    /// Names for a new copy beside the target and in the state folder.
    const CSiblingName& Beside() const { return m_beside; }
    const CSiblingName& InStateFolder() const { return m_inState; }
    /// Names for a copy in the state folder while it is being written.
    const CSiblingName& UnfinishedInStateFolder() const { return m_unfinishedInState; }

    /// The copies that may be put back into the target, the newest first;
    /// stale copies of it go on the way.
    std::vector<CKeptCopy> Find() const;
    /// After a successful save of the target, whose inode was inode before
    /// it (inodes: whether its file system keeps inode numbers): removes
    /// the copies earlier saves of it left, and in the state folder the
    /// stale ones of every file, those whose file has been gone for a
    /// while, and the unfinished ones a killed save left.
    void RemoveSuperseded(ino_t inode, bool inodes) const;

    /// Removes a copy (closing *held where a share will not remove an open
    /// file). A copy this user may not remove but may write (another
    /// user's, in a sticky folder) is emptied instead: an empty copy keeps
    /// nothing. 0, or -1 and errno.
    static int Remove(const std::string& copy, int* held = nullptr);

    /// path with every link resolved, the last name's too.
    static std::string Canonical(const std::string& path);
    /// Whether the file system of fd keeps a file's inode number for good
    /// (not FUSE, shares or FAT, which make them up at each mount).
    static bool KeepsInodes(int fd);
    /// The state folder (not created); empty without a home folder.
    static std::string StateFolder();
    /// Creates the state folder where missing (mode 0700); false and errno
    /// when it cannot be made.
    static bool MakeStateFolder();

    static constexpr std::string_view kEnd = ".tlkeep";
    static constexpr std::string_view kUnfinishedEnd = ".tlsave";
    /// How long a copy whose file is gone stays in the state folder.
    static constexpr int kOrphanDays = 30;

private:
    std::string m_target;
    CSiblingName m_beside;
    CSiblingName m_inState;
    CSiblingName m_unfinishedInState;
};

} // namespace StreamIO
