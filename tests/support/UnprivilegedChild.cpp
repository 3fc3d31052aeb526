/*
 * Forks a child that drops root to the nobody user before running the work, and sends the outcome
 * back through a pipe. The message is a tag byte followed by either the raw wchar_t bytes of the
 * result or a reason text. The parent reads the pipe to its end, reaps the child, and tells
 * refusal, a bad exit and success apart by the tag and the exit status.
 */
#include "tests/support/UnprivilegedChild.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TerrionTest
{
namespace
{

// The user and group "nobody" of Debian.
constexpr uid_t kNobody = 65534;
// Tag bytes that open the pipe's message: a result follows, or a refusal reason follows.
constexpr char kResult = 'R';
constexpr char kRefused = 'E';

void WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        // A write interrupted by a signal is retried; any other failure, or a write of zero bytes,
        // abandons the rest of the data.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

[[noreturn]] void ChildMain(int fd, const std::function<std::wstring()>& work)
{
    // The final geteuid check catches a setuid that reported success yet left root in place. A
    // child that is not root runs the work unchanged.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                             ::setuid(kNobody) != 0 || ::geteuid() == 0))
    {
        const std::string reason = std::string("root cannot become nobody here: ") + std::strerror(errno);
        WriteAll(fd, &kRefused, 1);
        WriteAll(fd, reason.data(), reason.size());
        ::_exit(2);
    }
    const std::wstring text = work();
    WriteAll(fd, &kResult, 1);
    WriteAll(fd, text.data(), text.size() * sizeof(wchar_t));
    ::close(fd);
    ::_exit(0); // no exit handlers of the parent's test program
}

} // namespace

bool CUnprivilegedChild::Run(const std::function<std::wstring()>& work, std::wstring* result,
                             std::string* why)
{
    int pipeFds[2] = {-1, -1};
    if (::pipe(pipeFds) != 0)
    {
        *why = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0)
    {
        *why = std::string("fork: ") + std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (pid == 0)
    {
        ::close(pipeFds[0]);
        ChildMain(pipeFds[1], work);
    }
    ::close(pipeFds[1]);
    std::string bytes;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    // The child is reaped only after the pipe reaches end of file, which comes once the child has
    // closed or lost its write end.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!bytes.empty() && bytes[0] == kRefused)
    {
        *why = bytes.substr(1);
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.empty() || bytes[0] != kResult)
    {
        *why = "the child did not end well (status " + std::to_string(status) + ")";
        return false;
    }
    // Trailing bytes short of a whole wchar_t are dropped. For example, 9 bytes with a 4-byte
    // wchar_t give (9 - 1) / 4 = 2 units.
    const std::size_t units = (bytes.size() - 1) / sizeof(wchar_t);
    result->assign(units, L'\0');
    std::memcpy(result->data(), bytes.data() + 1, units * sizeof(wchar_t));
    return true;
}

} // namespace TerrionTest
