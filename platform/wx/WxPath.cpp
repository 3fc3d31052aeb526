#include "platform/wx/WxPath.h"

#include "streams/TextCodec.h"

#include <wx/strconv.h>

std::wstring CWxPath::ToCore(const wxString& path)
{
    return StreamIO::CTextCodec::FromFileName(ToBytes(path));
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
