/*
 * Runs wl-copy in the foreground as a child that reads the bytes on its standard input from a
 * temporary file, so it holds the clipboard under the given type until the destructor stops it
 * with SIGTERM and reaps it.
 */
#include "tests/platform_wayland/WlCopy.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace TerrionTest
{

CWlCopy::CWlCopy(const std::vector<std::uint8_t>& bytes, const std::string& type)
{
    char path[] = "/tmp/terrion-wl-copy-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0)
        return;
    // Unlinked at once; the child's descriptor keeps the content readable.
    unlink(path);
    const bool written = write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                         lseek(file, 0, SEEK_SET) == 0;
    if (written)
    {
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(file, STDIN_FILENO);
            execlp("wl-copy", "wl-copy", "--foreground", "--type", type.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    close(file);
}

CWlCopy::~CWlCopy()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR)
    {
    }
}

} // namespace TerrionTest
