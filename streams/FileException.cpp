/*
 * Builds the exception's message and errno from a Win32 number and a stream name. An errno the
 * caller gives wins; otherwise the one mapped from the Win32 number is used. The message adds the
 * system's words for that errno when there are any.
 */
#include "streams/FileException.h"

#include "streams/TextCodec.h"
#include "streams/Win32Error.h"

#include <string>

namespace StreamIO
{
namespace
{

int SystemErrorOf(int osError, int systemError)
{
    return systemError != 0 ? systemError : ErrnoFromWin32Error(osError);
}

std::string Describe(int osError, const std::wstring& fileName, int systemError)
{
    std::string name;
    name.reserve(fileName.size());
    // Characters outside ASCII become '?', so the message stays single-byte text: a name "café"
    // appears as "caf?".
    for (wchar_t ch : fileName)
        name.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    std::string text = "stream error " + std::to_string(osError) + " on '" + name + "'";
    const std::wstring cause = SystemErrorText(systemError);
    if (!cause.empty())
        text += ": " + CTextCodec::ToUtf8(cause);
    return text;
}

} // namespace

CFileException::CFileException(int osError, std::wstring fileName, int systemError)
    : std::runtime_error(Describe(osError, fileName, SystemErrorOf(osError, systemError))),
      m_nOsError(osError), m_nSystemError(SystemErrorOf(osError, systemError)),
      m_strFileName(std::move(fileName))
{
}

std::wstring CFileException::GetCause() const
{
    return SystemErrorText(m_nSystemError);
}

void CFileException::ThrowOsError(int osError, const std::wstring& fileName, int systemError)
{
    // An osError of 0 means no failure, so nothing is thrown.
    if (osError != 0)
        throw CFileException(osError, fileName, systemError);
}

} // namespace StreamIO
