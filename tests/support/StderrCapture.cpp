/*
 * Points file descriptor 2 at an unnamed temporary file while the object lives, and reads that
 * file back on demand. On destruction it restores the saved descriptor and replays the captured
 * text onto the real stderr.
 */
#include "tests/support/StderrCapture.h"

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace TerrionTest
{

CStderrCapture::CStderrCapture()
{
    std::fflush(stderr);
    // An unnamed file: a pipe would fill up and block a writer that writes much.
    std::FILE* file = std::tmpfile();
    if (!file)
        throw std::runtime_error("no temporary file for stderr");
    // The duplicate keeps the file open after fclose has dropped the stream.
    m_file = dup(fileno(file));
    std::fclose(file);
    m_saved = dup(STDERR_FILENO);
    if (m_file < 0 || m_saved < 0 || dup2(m_file, STDERR_FILENO) < 0)
        throw std::runtime_error("stderr cannot be captured");
}

CStderrCapture::~CStderrCapture()
{
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    const std::string text = Text();
    if (!text.empty() && write(STDERR_FILENO, text.data(), text.size()) < 0)
        std::perror("stderr");
    close(m_file);
}

std::string CStderrCapture::Text() const
{
    std::fflush(stderr);
    std::string text;
    char block[4096];
    for (off_t at = 0;;)
    {
        // pread from an explicit offset leaves the shared file position alone, so writers to
        // stderr keep appending where they were.
        const ssize_t got = pread(m_file, block, sizeof block, at);
        if (got <= 0)
            break;
        text.append(block, static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

} // namespace TerrionTest
