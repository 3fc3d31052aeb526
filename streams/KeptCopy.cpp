/*
 * Reads back what a kept copy keeps and writes it into the copy's file. ReadContent reopens the
 * copy without following a link and takes its bytes only when it is the inode found, its record
 * reads as found, its size is the record's length plus the kept bytes, and those bytes match the
 * record's CRC-32. PutBack reopens the target the same way, waits on LockWhenFree, checks the file
 * is unchanged, writes and syncs the content, and only then removes the copy.
 */
#include "streams/KeptCopy.h"

#include "streams/FileSystemCalls.h"
#include "streams/KeptCopies.h"
#include "streams/TextCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <unistd.h>

namespace StreamIO
{
namespace
{

// O_NOFOLLOW fails the open on a link in the last name, O_NONBLOCK keeps it from waiting on a
// FIFO, O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
// descriptor from child processes.
constexpr int kCopyOpenFlags = O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file with the same inode counts as changed when its size or its modification time, to the
// nanosecond, has moved.
bool Unchanged(const struct stat& now, const struct stat& found)
{
    return SameFile(now, found) && now.st_size == found.st_size &&
           now.st_mtim.tv_sec == found.st_mtim.tv_sec && now.st_mtim.tv_nsec == found.st_mtim.tv_nsec;
}

// Writes content into fd from its start, cuts it there and syncs it; 0 or
// the errno value. written tells whether any write was made.
int WriteWhole(int fd, const std::vector<std::uint8_t>& content, bool& written)
{
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    if (lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    // Set only once the seek has passed: from here on the file may no longer hold what it held.
    written = true;
    if (const int error = CFileSystemCalls::WriteAll(fd, content.data(), content.size()); error != 0)
        return error;
    // Cuts off the old bytes beyond the new end: a file of 10 000 bytes given 6 000 ends at 6 000.
    if (calls.Truncate(fd, static_cast<off_t>(content.size())) != 0 || calls.Sync(fd) != 0)
        return errno;
    return 0;
}

} // namespace

CKeptCopy::CKeptCopy(std::string path, const struct stat& copy, CKeptCopyRecord record, std::string target,
                     const struct stat& file, bool proven)
    : m_path(std::move(path)), m_copy(copy), m_record(std::move(record)), m_target(std::move(target)),
      m_file(file), m_proven(proven)
{
}

std::wstring CKeptCopy::GetPath() const
{
    return CTextCodec::FromFileName(m_path);
}

std::wstring CKeptCopy::GetTargetPath() const
{
    return CTextCodec::FromFileName(m_target);
}

int CKeptCopy::ReadContent(std::vector<std::uint8_t>& content) const
{
    content.clear();
    const int fd = open(m_path.c_str(), O_RDONLY | kCopyOpenFlags);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat now
    {
    };
    const std::optional<CKeptCopyRecord> record = CKeptCopyRecord::Read(fd);
    // The size ties record and kept bytes together: a record of 120 bytes keeping 5 000 bytes
    // needs a copy of exactly 5 120 bytes.
    if (fstat(fd, &now) != 0)
        error = errno;
    else if (!SameFile(now, m_copy) || !record || *record != m_record ||
             static_cast<std::uint64_t>(now.st_size) != m_record.Length() + m_record.keptSize)
        error = ESTALE;
    else
    {
        try
        {
            content.resize(static_cast<std::size_t>(m_record.keptSize));
        }
        catch (const std::bad_alloc&)
        {
            error = ENOMEM;
        }
        std::uint32_t crc = 0;
        for (std::size_t done = 0; error == 0 && done < content.size();)
        {
            // The kept bytes start right after the record; a short read carries on from where it
            // stopped.
            const ssize_t n = pread(fd, content.data() + done, content.size() - done,
                                    static_cast<off_t>(m_record.Length() + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                error = n < 0 ? errno : ESTALE; // emptied while it was read
            else
            {
                crc = CKeptCopyRecord::ExtendCrc(crc, content.data() + done, static_cast<std::size_t>(n));
                done += static_cast<std::size_t>(n);
            }
        }
        if (error == 0 && crc != m_record.keptCrc)
            error = ESTALE;
    }
    close(fd);
    // No partial bytes reach the caller.
    if (error != 0)
        content.clear();
    return error;
}

int CKeptCopy::PutBack(const std::vector<std::uint8_t>& content, bool& changed) const
{
    changed = false;
    // Content of any other length is refused before the file is touched.
    if (content.size() != m_record.keptSize)
        return ESTALE;
    // The file itself, never a link put in its place, never created anew.
    const int fd =
        CFileSystemCalls::Current().OpenWithoutWaiting(m_target.c_str(), O_RDWR | kCopyOpenFlags, 0);
    if (fd < 0)
        return errno;
    // A lock failure skips both checks below and keeps its own error.
    int error = CFileSystemCalls::LockWhenFree(fd);
    struct stat now
    {
    };
    if (error == 0 && fstat(fd, &now) != 0)
        error = errno;
    else if (error == 0 && (!S_ISREG(now.st_mode) || !Unchanged(now, m_file)))
        error = ESTALE;
    if (error == 0)
        error = WriteWhole(fd, content, changed);
    close(fd);
    if (error != 0)
        return error;
    // The file is on the disk: should the removal be lost (a power cut, a
    // share that holds the copy open), the copy holds what the file holds
    // and goes the next time it is found.
    int held = open(m_path.c_str(), O_RDONLY | kCopyOpenFlags);
    // Removed only if the name still leads to the copy that was found; the removal's result is not
    // looked at, since the file already holds the content.
    if (struct stat copy{}; held >= 0 && fstat(held, &copy) == 0 && SameFile(copy, m_copy))
        CKeptCopies::Remove(m_path, &held);
    if (held >= 0)
        close(held);
    return 0;
}

} // namespace StreamIO
