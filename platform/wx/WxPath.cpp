#include "platform/wx/WxPath.h"

#include "streams/TextCodec.h"

#include <wx/strconv.h>

#include <filesystem>
#include <system_error>

std::wstring CWxPath::ToCore(const wxString& path)
{
    return StreamIO::CTextCodec::FromFileName(ToBytes(path));
}

std::wstring CWxPath::ToCoreAbsolute(const wxString& path)
{
    std::string bytes = ToBytes(path);
    if (bytes.empty() || bytes.front() == '/')
        return StreamIO::CTextCodec::FromFileName(bytes);
    // The folder's bytes as the system names it: narrow, without any locale.
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).native();
    if (error || folder.empty())
        return StreamIO::CTextCodec::FromFileName(bytes); // a folder that is gone reads no file either
    if (folder.back() != '/')
        folder.push_back('/');
    // "./p.vnr" is p.vnr in the folder, and so the title reads.
    while (bytes.size() > 2 && bytes.compare(0, 2, "./") == 0)
        bytes.erase(0, bytes.find_first_not_of('/', 1));
    return StreamIO::CTextCodec::FromFileName(folder + bytes);
}

wxString CWxPath::FromCore(const std::wstring& path)
{
    return FromBytes(StreamIO::CTextCodec::ToFileName(path));
}

std::string CWxPath::ToBytes(const wxString& path)
{
    if (path.empty())
        return std::string();
    const wxScopedCharBuffer bytes = path.fn_str();
    if (bytes.length() > 0)
        return std::string(bytes.data(), bytes.length());
    // A character the file-name encoding cannot write (a legacy encoding):
    // the core's own bytes for it.
    return StreamIO::CTextCodec::ToFileName(path.ToStdWstring());
}

wxString CWxPath::FromBytes(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    const wxString path(bytes.data(), *wxConvFileName, bytes.size());
    if (!path.empty())
        return path;
    // Bytes the file-name encoding cannot read: kept as the core keeps them.
    return wxString(StreamIO::CTextCodec::FromFileName(bytes));
}
