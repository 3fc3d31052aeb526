#pragma once
// Paths between wxWidgets and the core. The core names a file by its bytes
// in UTF-8, a byte outside UTF-8 kept as U+100000 + byte
// (StreamIO::CTextCodec::ToFileName); wxWidgets converts names with its
// file-name conversion (wxConvFileName: GLib's file-name encoding, UTF-8
// unless G_FILENAME_ENCODING names another, with the same escapes). The two
// meet in the bytes, so a name crosses unchanged whatever the locale. Never
// through the C library's locale (mb_str, wxString of a char*, wcstombs),
// which knows only ASCII under LANG=C, nor through std::filesystem's wide
// strings, which convert with the C++ global locale ("C" here).

#include <wx/string.h>

#include <string>

class CWxPath
{
public:
    /// The core's path of a path wxWidgets gave (a file dialog, a drop, the command line).
    static std::wstring ToCore(const wxString& path);
    /// The same made absolute against the current folder, for a name typed
    /// relative to it (the command line). Only a name that starts at the root
    /// reaches the core: none can read there as a port, a RAM file or a
    /// network stream ("COM1:", "RAM:x", "IP:x").
    static std::wstring ToCoreAbsolute(const wxString& path);
    /// The wxWidgets path of a core path (a dialog's folder, a file to show).
    static wxString FromCore(const std::wstring& path);
    /// The file-name bytes of a wxWidgets path (std::filesystem, system calls).
    static std::string ToBytes(const wxString& path);
    /// The wxWidgets path of file-name bytes.
    static wxString FromBytes(const std::string& bytes);
};
