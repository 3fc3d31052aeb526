/*
 * Wraps the set of file system calls that was installed before it. Each counted call first passes
 * through Stop, which decides whether to fail it with the chosen errno, end the process, or hand
 * it to the previous set or to a static system set. The constructor installs this object through
 * Use and the destructor reinstates the previous one, so instances must end in the reverse order
 * of their creation. Calls that only read bypass the count.
 */
#include "tests/support/StoppingFileSystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace TerrionTest
{
namespace
{

int FailWith(int error)
{
    errno = error;
    return -1;
}

} // namespace

CStoppingFileSystemCalls::CStoppingFileSystemCalls(int stopAt, int error, bool unnamedFiles, bool staysBroken)
    : m_stopAt(stopAt), m_error(error), m_unnamed(unnamedFiles), m_broken(staysBroken), m_previous(Use(this))
{
}

CStoppingFileSystemCalls::~CStoppingFileSystemCalls()
{
    Use(m_previous);
}

const StreamIO::CFileSystemCalls& CStoppingFileSystemCalls::Next() const
{
    static const StreamIO::CFileSystemCalls system;
    // A null previous set means none was installed, so calls go to a default-constructed
    // CFileSystemCalls.
    return m_previous != nullptr ? *m_previous : system;
}

bool CStoppingFileSystemCalls::Stop() const
{
    // For example, with stopAt 3 and staysBroken, calls 1 and 2 pass, call 3 is the stop, and
    // calls 4 onward fail too. Counts start at 1, so stopAt 0 never matches, and the m_stopAt > 0
    // test keeps it from failing every call.
    if (++m_calls != m_stopAt)
        return m_broken && m_stopAt > 0 && m_calls > m_stopAt;
    // With error 0, _exit skips destructors and exit handlers, so files stay exactly as they were
    // in the middle of the save.
    if (m_error == 0)
        _exit(0);
    return true;
}

int CStoppingFileSystemCalls::Open(const char* path, int flags, mode_t mode) const
{
    // This refusal is checked before Stop, so it does not count as a call.
    if (!m_unnamed && (flags & O_TMPFILE) == O_TMPFILE)
        return FailWith(EOPNOTSUPP);
    return Stop() ? FailWith(m_error) : Next().Open(path, flags, mode);
}

ssize_t CStoppingFileSystemCalls::Write(int fd, const void* data, std::size_t size) const
{
    return Stop() ? FailWith(m_error) : Next().Write(fd, data, size);
}

int CStoppingFileSystemCalls::Sync(int fd) const
{
    return Stop() ? FailWith(m_error) : Next().Sync(fd);
}

int CStoppingFileSystemCalls::ChangeMode(int fd, mode_t mode) const
{
    return Stop() ? FailWith(m_error) : Next().ChangeMode(fd, mode);
}

int CStoppingFileSystemCalls::ChangeOwner(int fd, uid_t owner, gid_t group) const
{
    return Stop() ? FailWith(m_error) : Next().ChangeOwner(fd, owner, group);
}

int CStoppingFileSystemCalls::SetAttribute(int fd, const char* name, const void* value,
                                           std::size_t size) const
{
    return Stop() ? FailWith(m_error) : Next().SetAttribute(fd, name, value, size);
}

int CStoppingFileSystemCalls::Truncate(int fd, off_t size) const
{
    return Stop() ? FailWith(m_error) : Next().Truncate(fd, size);
}

int CStoppingFileSystemCalls::Rename(const char* from, const char* to) const
{
    return Stop() ? FailWith(m_error) : Next().Rename(from, to);
}

int CStoppingFileSystemCalls::Reserve(int fd, off_t length) const
{
    return Stop() ? FailWith(m_error) : Next().Reserve(fd, length);
}

int CStoppingFileSystemCalls::Link(int fd, const char* path) const
{
    return Stop() ? FailWith(m_error) : Next().Link(fd, path);
}

int CStoppingFileSystemCalls::Unlink(const char* path) const
{
    // A crash may come before a removal too; a failing removal only leaves
    // what the next save removes, so it is no stop of its own.
    if (m_error == 0)
        Stop();
    return Next().Unlink(path);
}

ssize_t CStoppingFileSystemCalls::ListAttributes(int fd, char* list, std::size_t size) const
{
    return Next().ListAttributes(fd, list, size);
}

ssize_t CStoppingFileSystemCalls::GetAttribute(int fd, const char* name, void* value, std::size_t size) const
{
    return Next().GetAttribute(fd, name, value, size);
}

long CStoppingFileSystemCalls::NameMax(const char* folder) const
{
    return Next().NameMax(folder);
}

} // namespace TerrionTest
