/*
 * Builds the full path of the upgrade tool from the program folder and checks that it can be
 * started. NotStartedMessage puts that path into the missing-tool message.
 */
#include "app/connection/UpgradeToolPath.h"

#include "app/connection/TextPattern.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "streams/TextCodec.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

// Adds a separator only when the folder lacks one. An empty folder leaves a bare name, which
// IsRunnable refuses.
CUpgradeToolPath::CUpgradeToolPath(const std::wstring& programFolder)
{
    if (programFolder.empty())
        m_path = kFileName;
    else if (programFolder.back() == L'/')
        m_path = programFolder + kFileName;
    else
        m_path = programFolder + L'/' + kFileName;
}

bool CUpgradeToolPath::IsRunnable() const
{
    // A bare name would be looked up on the search path, where another program of that name may lie.
    if (m_path.empty() || m_path.front() != L'/')
        return false;
    const std::string path = StreamIO::CTextCodec::ToFileName(m_path);
    std::error_code error;
    // Needs a regular file that this process may execute; a file-system error counts as not
    // runnable.
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::wstring CUpgradeToolPath::NotStartedMessage() const
{
    return CTextPattern::Format(Resources::CStringTable::Text(Resources::Ids::kUpgradeToolMissing), {m_path});
}
