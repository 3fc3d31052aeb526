#include "resources/FileFailureText.h"

#include "resources/StringTable.h"

namespace Resources
{

std::wstring CFileFailureText::Format(unsigned headingId, const std::wstring& path, int error,
                                      const std::wstring& cause)
{
    std::wstring text =
        CStringTable::Text(headingId) + L"\n" + path + L" (error " + std::to_wstring(error) + L")";
    if (!cause.empty())
        text += L"\n" + cause;
    return text;
}

} // namespace Resources
