#pragma once
#include <string>

namespace Resources
{

/// The message of a file the program could not read or write: a heading from
/// the string table, the path with the error number the program has always
/// shown, and the system's words for the cause, which say more to a user.
/// Projects and exports report their files alike through it.
class CFileFailureText
{
public:
    /// "<heading>\n<path> (error <error>)[\n<cause>]"; an empty cause is left out.
    static std::wstring Format(unsigned headingId, const std::wstring& path, int error,
                               const std::wstring& cause);
};

} // namespace Resources
