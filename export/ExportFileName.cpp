/*
 * Checks export file names by their ending in any letter case, completes a name that has no
 * extension, splits a path at its last '/', and builds the numbered names of separate export
 * files.
 */
#include "export/ExportFileName.h"

#include "streams/AsciiCase.h"

namespace
{
// A shorter path cannot hold a name besides the four-character ending.
constexpr std::size_t kShortestRefused = 5;

// The length test comes first: "x.csv" (5 characters) is refused and "xy.csv" (6) is accepted.
bool HasEnding(const std::wstring& path, const wchar_t* ending)
{
    return path.size() > kShortestRefused && StreamIO::CAsciiCase::EndsWithNoCase(path, ending);
}
} // namespace

std::wstring CExportFileName::Numbered(const std::wstring& path, int number)
{
    // Paths of four characters or fewer keep nothing in front, so the number is put before them:
    // "ab" and 2 give "2ab".
    const std::size_t keep = path.size() > 4 ? path.size() - 4 : 0;
    return path.substr(0, keep) + std::to_wstring(number) + path.substr(keep);
}

bool CExportFileName::AcceptGraphic(const std::wstring& path, NImageFormat* format)
{
    static constexpr struct
    {
        const wchar_t* ending;
        NImageFormat format;
    } kEndings[] = {
        {L".bmp", IMAGE_FORMAT_BMP},
        {L".png", IMAGE_FORMAT_PNG},
        {L".jpg", IMAGE_FORMAT_JPG},
    };
    // Entries are tried in table order and the first matching ending decides; format may be null
    // when only acceptance matters.
    for (const auto& entry : kEndings)
    {
        if (HasEnding(path, entry.ending))
        {
            if (format)
                *format = entry.format;
            return true;
        }
    }
    return false;
}

bool CExportFileName::AcceptCsv(const std::wstring& path)
{
    return HasEnding(path, L".csv");
}

std::wstring CExportFileName::WithExtension(const std::wstring& path, const std::wstring& extension)
{
    const std::wstring name = FileName(path);
    // Any dot in the file name counts as an extension, including a leading one as in ".data". A
    // path ending in '/' has an empty name and is returned as it stands.
    if (name.empty() || extension.empty() || name.find(L'.') != std::wstring::npos)
        return path;
    return path + L"." + extension;
}

std::wstring CExportFileName::FileName(const std::wstring& path)
{
    const std::size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring CExportFileName::Folder(const std::wstring& path)
{
    const std::size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos)
        return std::wstring();
    // "/run.csv" gives "/", "out/run.csv" gives "out".
    return slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}
