#pragma once
// Writes a file so that after a failure the old file is there as it was,
// and the new one only whole. Where replacing the file by another keeps
// everything the file was (one name, its owner and group, its permissions,
// its ACL and extended attributes), and on a share (where a lock may not
// reach another mount) whatever it keeps, the data goes into a temporary
// file in the target's folder, unnamed where the file system allows it, and
// Commit syncs it, renames it over the target and syncs the folder: after a
// crash either the old or the new file is there, never a piece. Otherwise
// (a second hard link, another user's file, a folder that takes no new
// file, attributes that cannot be copied), where the file system lets the
// file be written into (a read-write open and a cut to its own length,
// tried before any byte changes; else the rename it is), the data is
// collected first and Commit writes it into the existing file, after
// reserving the room it needs and only once the old content is on the disk
// under a name of its own (a kept copy, see CKeptCopies; for a file on a
// share, beside it only), which goes once the new content is on the disk:
// a crash mid-write leaves the file torn but its old content kept, with the
// sums of the new content's blocks that prove the tear. One such write into
// a file at a time: another waits for it, and a save that finds its copy
// taken (by a save on another mount, whose lock it cannot see) fails saying
// the file may be damaged. A failed write puts the old bytes back; a
// refused one gives back the room it reserved. A link is followed: the file
// it names is written and the link stays. A file the user may not write is
// refused, whoever owns its folder, and one a share shows read-only; so is
// a name that is no regular file. A new file gets the permissions any new
// file gets. Whatever goes wrong, no temporary file is left; one a crash
// left beside the target is removed by the next writer of that target,
// unless another writer still holds it (or it was touched a moment ago),
// and every successful Commit removes the kept copies earlier saves of its
// target left. The calls that change files go through CFileSystemCalls,
// where // tests make them fail.

#include "streams/KeptCopies.h"
#include "streams/SiblingName.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace StreamIO
{

class CAtomicFileWriter
{
public:
    /// Prepares the writing. Throws CFileException (with the target's
    /// name) when the target cannot be written: a missing or read-only
    /// folder for a new file, a file the user may not write, a name that is
    /// no regular file. foundType, if given, gets the kind of file found at
    /// the target (its S_IFMT bits, 0 for none), also when this throws.
    explicit CAtomicFileWriter(const std::wstring& target, mode_t* foundType = nullptr);
    /// Drops what was written unless Commit succeeded.
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    /// The file Commit writes: the target with its links resolved.
    const std::wstring& GetTargetPath() const { return m_targetName; }
    /// Whether Commit writes into the existing file rather than renaming a
    /// new one over it.
    bool WritesInPlace() const { return m_inPlace; }

    /// Appends bytes to the new content; throws CFileException.
    void Write(std::span<const std::uint8_t> bytes);
    /// Makes the new content the target's; throws CFileException, and then
    /// the target is as it was (see the file's note) and no temporary file
    /// is left; where the old bytes could not be put back into the file, the
    /// exception names the kept copy that holds them (GetKeptCopy), and
    /// where no copy could be kept first, where it was to go
    /// (IsCopyNotKept).
    void Commit();

    /// Writes bytes as the whole new content of target. Returns 0, or the
    /// Win32 code of the failure (the target then is as it was).
    static int WriteFile(const std::wstring& target, std::span<const std::uint8_t> bytes);

private:
    int MakeTemporary();
    /// Whether a new file renamed over the target keeps what the target
    /// was; wholenessFirst: it is renamed over it anyway, and gets what it
    /// can keep.
    bool KeepsIdentity(const struct stat& old, bool wholenessFirst);
    /// 0 where the target can be written into, else why not (errno).
    int RefusesInPlace(off_t size) const;
    bool CopyAttributes();
    void MakeStaging();
    void SumBlocks(std::span<const std::uint8_t> bytes);
    /// Whether the kept copy is still the one this save made, whole.
    bool KeptCopyIsOurs() const;
    void CommitByRename();
    void CommitInPlace();
    /// Writes the old content to a kept copy; 0 or the errno value.
    int KeepOldContent();
    /// Gives back the room reserved past the old end.
    void ReleaseRoom();
    /// Discards everything and throws the error of keeping no copy.
    [[noreturn]] void FailKeeping(int posixError);
    int MakeKeptCopy(const CSiblingName& names, const CSiblingName& unfinished);
    void RemoveKeptCopy();
    /// Copies the new content into the target; 0 or the errno value.
    int WriteIntoTarget();
    /// Puts the old content back from the kept copy; 0 or the errno value.
    int RestoreTarget();
    /// Removes the kept copies that earlier saves of the target left.
    void RemoveEarlierCopies();
    void Discard();
    /// Discards everything and throws the error.
    [[noreturn]] void Fail(int posixError);

    std::wstring m_targetName;
    std::string m_target; ///< UTF-8 paths for the system calls
    std::string m_folder;
    std::optional<CSiblingName> m_temporaries; ///< names of this target's temporary files
    std::optional<CKeptCopies> m_copies;       ///< names of its kept copies
    std::string m_temp;                        ///< a named temporary file of ours, if any
    int m_fd = -1;                             ///< the new content (a temporary file), or -1
    bool m_unnamed = false;
    std::vector<std::uint8_t> m_memory; ///< the new content where no file could hold it
    bool m_inMemory = false;
    off_t m_size = 0;                       ///< bytes written
    bool m_sumsBlocks = false;              ///< whether a kept copy will need their blocks' sums
    std::vector<std::uint32_t> m_blockCrcs; ///< the CRC-32 of each whole block written
    std::uint32_t m_blockCrc = 0;           ///< and of the block begun
    std::size_t m_blockFill = 0;
    bool m_exists = false;     ///< whether the target was there
    int m_targetFd = -1;       ///< the existing target while it is needed, or -1
    ino_t m_oldInode = 0;      ///< the target's before the save (0: none)
    bool m_keepsInodes = true; ///< whether its file system keeps inode numbers
    bool m_reserved = false;   ///< room reserved past the old end
    off_t m_oldSize = 0;
    mode_t m_oldMode = 0;
    gid_t m_oldGroup = 0;
    int m_readError = 0;      ///< why the old content cannot be read, 0 if it can
    int m_inPlaceRefused = 0; ///< why the target cannot be written into, 0 if it can
    std::string m_copyPlace;  ///< where the copy was to go last
    std::string m_keptCopy;   ///< the old content while it is overwritten
    int m_keptFd = -1;        ///< held (flock) until the copy is removed
    off_t m_keptOffset = 0;   ///< where the old bytes start in it
    bool m_onShare = false;   ///< the target is on a share: a lock may not reach another mount
    bool m_inPlace = false;
    bool m_committed = false;
};

} // namespace StreamIO
