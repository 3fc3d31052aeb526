#pragma once
// File system calls that fail as a full, a read-only or a FAT disk, or a
// share, does, in use for as long as the object lives (then the set before
// it is back). A call given an errno value fails with it every time; the
// others are those of the set it replaced, so that a set stacked on it (one
// that stops at a chosen call) sees the same disk. Open fails only where it
// would write: a read-only disk still reads; create fails only the opens
// that make a new file (O_CREAT, O_TMPFILE), as a folder that takes no new
// file does; unnamed only the opens of an unnamed file, as on FAT or a
// share; intoExisting only those that would write into a file there.

#include "streams/FileSystemCalls.h"

#include <cstddef>
#include <map>
#include <sys/types.h>

namespace TerrionTest
{

class CFailingFileSystemCalls : public StreamIO::CFileSystemCalls
{
public:
    /// The errno value each call fails with, 0 where it does not fail.
    struct SFailures
    {
        int open = 0;
        int write = 0;
        int sync = 0;
        int create = 0;
        int changeMode = 0;
        int changeOwner = 0;
        int setAttribute = 0;
        int truncate = 0;
        int rename = 0;
        int reserve = 0;
        int link = 0;
        int unlink = 0;
        int listAttributes = 0;
        int getAttribute = 0;
        int unnamed = 0;
        /// Opens that would write into an existing file (no O_CREAT, no
        /// O_TRUNC) fail with it, as a share reached through GNOME's gvfs
        /// refuses them while it makes and replaces files.
        int intoExisting = 0;
        /// create fails only for files in this folder (null: in every one).
        const char* createIn = nullptr;
        /// write fails only for the file at this path when the set is made
        /// (null: for every file), as a disk that gives up on the file a
        /// save writes into, and then takes no old byte back either.
        const char* writeInto = nullptr;
        /// The name limit the folders report (0: what they report).
        long nameMax = 0;
        /// Names longer than this many bytes are refused as FAT refuses
        /// them (ENAMETOOLONG); 0: no limit beyond the system's.
        std::size_t nameLimit = 0;
        /// A rename or unlink of a file this process holds open is refused
        /// (EBUSY), as a share with Windows semantics refuses it, and so are
        /// that many tries after it was closed, as a FUSE mount releases a
        /// closed file a moment later.
        bool busyWhileOpen = false;
        int busyAfterClose = 0;
        /// A chmod succeeds and changes nothing, as on a share whose modes
        /// are made up from DOS flags.
        bool modeNotKept = false;
        /// A chmod sets these bits as well, as a share whose modes are
        /// made up from DOS flags shows the hidden flag a dot name gives
        /// (o+x), and drops these, as setgid goes for a group not the
        /// user's.
        mode_t modeAdded = 0;
        mode_t modeDropped = 0;
    };

    explicit CFailingFileSystemCalls(const SFailures& failures);
    ~CFailingFileSystemCalls() override;

    int Open(const char* path, int flags, mode_t mode) const override;
    ssize_t Write(int fd, const void* data, std::size_t size) const override;
    int Sync(int fd) const override;
    int ChangeMode(int fd, mode_t mode) const override;
    int ChangeOwner(int fd, uid_t owner, gid_t group) const override;
    int SetAttribute(int fd, const char* name, const void* value, std::size_t size) const override;
    int Truncate(int fd, off_t size) const override;
    int Rename(const char* from, const char* to) const override;
    int Reserve(int fd, off_t length) const override;
    int Link(int fd, const char* path) const override;
    int Unlink(const char* path) const override;
    ssize_t ListAttributes(int fd, char* list, std::size_t size) const override;
    ssize_t GetAttribute(int fd, const char* name, void* value, std::size_t size) const override;
    long NameMax(const char* folder) const override;

    /// The calls of ListAttributes so far.
    int AttributeListings() const { return m_listings; }
    /// The renames and unlinks refused as busy so far.
    int BusyRefusals() const { return m_refusals; }

private:
    const StreamIO::CFileSystemCalls& Next() const;
    /// Whether a name this long is refused.
    bool TooLong(const char* path) const;
    /// Whether a share would refuse to rename or remove path now.
    bool Busy(const char* path) const;

    SFailures m_failures;
    dev_t m_writeDevice = 0; ///< the file writeInto named
    ino_t m_writeInode = 0;
    const StreamIO::CFileSystemCalls* m_previous;
    mutable int m_listings = 0;
    mutable int m_refusals = 0;
    mutable std::map<ino_t, int> m_closedRefusals; ///< refusals after close, by file
};

} // namespace TerrionTest
