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
// on it until it removes it: nothing else changes or removes a copy so
// held, and an open reads it only to tell whether that save has begun to
// write into the file.
//
// A copy is of no more use (stale) when its file holds exactly the copy's
// bytes or those its save wrote, or when a later save of that very file
// succeeded: only then is it removed, without a question. It is offered for
// putting back only when its file's own bytes prove that save cut off
// (CTearCheck), and it is a whole copy made by a save of this very file
// (the whole name; the path with its folders' links resolved, for one in
// the state folder; the inode, where the file system keeps inode numbers),
// by a user who may write the file, and the user may write it. A file that
// cannot be reached proves nothing: no copy goes for its age. A save looks
// at its own file's copies only.
//
// A save holds its copy locked until it removes it. Where a lock may not
// reach another mount of the same share (FUSE, network file systems), a
// copy younger than a save can last counts as held too.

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

    /// The copies that may be put back into the target, the newest first:
    /// those its bytes prove torn by their save, and copies without blocks
    /// (of the version before) that are not stale, which say so
    /// (CKeptCopy::IsProven). Stale copies of it go on the way. running, if
    /// given, tells whether a save into the file may still run and has
    /// written into it: its copy is held, or on a share too young to tell.
    std::vector<CKeptCopy> Find(bool* running = nullptr) const;
    /// After a successful save of the target, whose inode was inode before
    /// it (inodes: whether its file system keeps inode numbers): removes
    /// the copies earlier saves of it left, and the unfinished ones a killed
    /// save of it left in the state folder. No other file's.
    void RemoveSuperseded(ino_t inode, bool inodes) const;

    /// Removes a copy (closing *held where a share will not remove an open
    /// file). A copy this user may not remove but may write (another
    /// user's, in a sticky folder) is emptied instead: an empty copy keeps
    /// nothing. 0, or -1 and errno.
    static int Remove(const std::string& copy, int* held = nullptr);

    /// path with every link resolved, the last name's too.
    static std::string Canonical(const std::string& path);
    /// Whether the file system of fd keeps a file's inode number for good
    /// (not FUSE, SMB shares or FAT, which make them up at each mount).
    static bool KeepsInodes(int fd);
    /// Whether a lock on a file of fd's file system may not be seen through
    /// another mount of it (FUSE, network file systems).
    static bool LocksMayNotReach(int fd);
    /// The state folder (not created); empty without a home folder.
    static std::string StateFolder();
    /// Creates the state folder where missing (mode 0700); false and errno
    /// when it cannot be made.
    static bool MakeStateFolder();

    static constexpr std::string_view kEnd = ".tlkeep";
    static constexpr std::string_view kUnfinishedEnd = ".tlsave";

private:
    std::string m_target;
    CSiblingName m_beside;
    CSiblingName m_inState;
    CSiblingName m_unfinishedInState;
};

} // namespace StreamIO
