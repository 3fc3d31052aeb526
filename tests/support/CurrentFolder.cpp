/*
 * Switches the current folder for a scope and restores the previous one on destruction.
 */
#include "tests/support/CurrentFolder.h"

#include <system_error>

namespace TerrionTest
{

CCurrentFolder::CCurrentFolder(const std::filesystem::path& folder)
    : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

CCurrentFolder::~CCurrentFolder()
{
    std::error_code ignored;
    // Errors are ignored so that the destructor cannot throw.
    std::filesystem::current_path(m_previous, ignored);
}

} // namespace TerrionTest
