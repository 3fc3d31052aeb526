/*
 * Makes special filesystem entries for tests with POSIX calls: a named pipe, and a Unix socket
 * that is bound and then closed so that its name stays behind. Also searches /dev for a block
 * device this process may read. FreeNamedPipe opens a pipe for reading and writing at once, then
 * closes it, to release anyone waiting to open it.
 */
#include "tests/support/NonFiles.h"

#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace TerrionTest
{

void MakeNamedPipe(const std::filesystem::path& path)
{
    // The 0666 mode is still reduced by the umask, and a name that already exists makes this fail.
    if (::mkfifo(path.c_str(), 0666) != 0)
        throw std::runtime_error("cannot make a named pipe at " + path.string());
}

void FreeNamedPipe(const std::filesystem::path& path)
{
    // Reading and writing at once, the open never waits itself.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

void MakeSocketFile(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // sun_path needs room for the closing null, so a name exactly its size is refused too.
    if (name.size() >= sizeof address.sun_path)
        throw std::runtime_error("a socket's name is too long: " + name);
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding creates the socket file; closing the descriptor leaves the file on disk.
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("cannot make a socket at " + name);
}

std::optional<std::filesystem::path> ReadableBlockDevice()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error))
    {
        // Errors from the listing or from a file-type check end the search quietly; the first
        // readable device found is returned.
        if (entry.is_block_file(error) && ::access(entry.path().c_str(), R_OK) == 0)
            return entry.path();
    }
    return std::nullopt;
}

} // namespace TerrionTest
