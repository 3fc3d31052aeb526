#pragma once
// Makes a folder the process's current one for a scope and goes back to the
// one before when the object goes.

#include <filesystem>

namespace TerrionTest
{

class CCurrentFolder
{
public:
    explicit CCurrentFolder(const std::filesystem::path& folder);
    ~CCurrentFolder();
    CCurrentFolder(const CCurrentFolder&) = delete;
    CCurrentFolder& operator=(const CCurrentFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace TerrionTest
