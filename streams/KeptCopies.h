#pragma once
// Where the file writer keeps a file's old content while it writes the new
// content into the file itself, and how the copies that an interrupted save
// left are found again. A copy stands beside the file as
// ".<name>.XXXXXX.tlkeep" where the folder takes a new file, else in the
// user's state folder ($XDG_STATE_HOME/TerrionLink, by default
// ~/.local/state/TerrionLink) as "<name>.<hash of the path>.XXXXXX.tlkeep".
// A copy takes such a name only once it is whole and on the disk, so every
// name found holds the file's complete content from before that save. Until
// then it is unnamed, or named as a temporary file: beside the file as the
// file writer names its own, in the state folder as
// "<name>.<hash of the path>.XXXXXX.tlsave". An empty copy holds nothing
// to put back (an empty file needs no copy): it is one emptied because it
// could not be removed.

#include "streams/SiblingName.h"

#include <string>
#include <vector>

namespace StreamIO
{

class CKeptCopies
{
public:
    /// target: the file's path as the system calls take it, links resolved.
    explicit CKeptCopies(const std::string& target);

    /// Names for a new copy beside the target and in the state folder.
    const CSiblingName& Beside() const { return m_beside; }
    const CSiblingName& InStateFolder() const { return m_inState; }
    /// Names for a copy in the state folder while it is being written.
    const CSiblingName& UnfinishedInStateFolder() const { return m_unfinishedInState; }

    /// The copies of the target that exist, the newest first.
    std::vector<std::string> Find() const;
    /// Removes every copy of the target this user may remove; a later
    /// successful save of the file calls it.
    void RemoveAll() const;
    /// Removes one copy (closing *held where a share will not remove an
    /// open file). A copy this user may not remove but may write (another
    /// user's, in a sticky folder) is emptied instead: Find passes over
    /// empty copies, and the next save of the one who made it removes it.
    /// 0, or -1 and errno.
    static int Remove(const std::string& copy, int* held = nullptr);

    /// The state folder (not created); empty without a home folder.
    static std::string StateFolder();
    /// Creates the state folder where missing (mode 0700); false and errno
    /// when it cannot be made.
    static bool MakeStateFolder();

    static constexpr std::string_view kEnd = ".tlkeep";
    static constexpr std::string_view kUnfinishedEnd = ".tlsave";

private:
    CSiblingName m_beside;
    CSiblingName m_inState;
    CSiblingName m_unfinishedInState;
};

} // namespace StreamIO
