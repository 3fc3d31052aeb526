/*
 * Writes a shell script named xdg-open into a temporary folder and puts that folder at the front
 * of PATH. The script and the object talk only through files in that folder: the script appends
 * each argument to "opened", loops while "hold" exists, then creates "exited". The destructor
 * removes "hold" and restores PATH as it was, or unsets it.
 */
#include "tests/update/FakeDesktopOpener.h"

#include <cstdlib>
#include <fstream>

namespace TerrionTest
{

CFakeDesktopOpener::CFakeDesktopOpener(int exitStatus, NMode mode)
{
    const std::string dir = m_dir.Path().string();
    if (mode != missing)
    {
        const std::filesystem::path script = m_dir / "xdg-open";
        std::ofstream out(script);
        // A held opener gives up by itself after 30 s, so no test waits for ever.
        out << "#!/bin/sh\n"
            << "printf '%s\\n' \"$1\" >> '" << dir << "/opened'\n"
            << "i=0\n"
            << "while [ -e '" << dir << "/hold' ] && [ $i -lt 600 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
            << ": > '" << dir << "/exited'\n"
            << "exit " << exitStatus << "\n";
        out.close();
        // owner_all gives the script execute rights so it can run from the path; its wait loop
        // runs at most 600 turns of 0.05 s, which makes the 30 s bound.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        if (mode == holds)
            std::ofstream(m_dir / "hold").close();
    }
    if (const char* path = std::getenv("PATH"))
    {
        m_bHadPath = true;
        m_oldPath = path;
    }
    // In missing mode, PATH holds only the folder with no script in it, so no xdg-open is found
    // anywhere.
    const std::string searched = mode == missing || !m_bHadPath ? dir : dir + ":" + m_oldPath;
    ::setenv("PATH", searched.c_str(), 1);
}

CFakeDesktopOpener::~CFakeDesktopOpener()
{
    Release();
    if (m_bHadPath)
        ::setenv("PATH", m_oldPath.c_str(), 1);
    else
        ::unsetenv("PATH");
}

std::vector<std::string> CFakeDesktopOpener::Opened() const
{
    std::vector<std::string> files;
    std::ifstream in(m_dir / "opened");
    for (std::string line; std::getline(in, line);)
        files.push_back(line);
    return files;
}

bool CFakeDesktopOpener::IsHolding() const
{
    return std::filesystem::exists(m_dir / "opened") && std::filesystem::exists(m_dir / "hold");
}

void CFakeDesktopOpener::Release()
{
    std::error_code ignored;
    std::filesystem::remove(m_dir / "hold", ignored);
}

bool CFakeDesktopOpener::HasExited() const
{
    return std::filesystem::exists(m_dir / "exited");
}

} // namespace TerrionTest
