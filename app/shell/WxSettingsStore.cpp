#include "app/shell/WxSettingsStore.h"

#include "platform/wx/WxPath.h"
#include "streams/AtomicFileWriter.h"
#include "streams/TextCodec.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

wxString Key(const std::wstring& group, const std::wstring& name)
{
    return wxString(L"/") + wxString(group) + L"/" + wxString(name);
}

// The file's bytes; none for a missing or unreadable file (the defaults).
std::vector<char> ReadBytes(const std::wstring& file)
{
    std::ifstream in(StreamIO::CTextCodec::ToFileName(file), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

std::wstring CWxSettingsStore::FileOf(const std::wstring& application)
{
    std::wstring base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        base = StreamIO::CTextCodec::FromFileName(xdg);
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = StreamIO::CTextCodec::FromFileName(home) + L"/.config";
    else
        base = L"/tmp";
    return base + L"/Varnel/" + application + L".conf";
}

std::unique_ptr<CWxSettingsStore> CWxSettingsStore::ForApplication(const std::wstring& application)
{
    return std::make_unique<CWxSettingsStore>(FileOf(application));
}

CWxSettingsStore::CWxSettingsStore(const std::wstring& file) : m_file(file)
{
    // Read from a stream, wxFileConfig knows no file of its own to write:
    // its commit deletes the old file before the new one takes its name,
    // so that a crash between the two loses every setting. Flush writes the
    // file through the program's own writer instead.
    const std::vector<char> bytes = ReadBytes(file);
    wxMemoryInputStream in(bytes.data(), bytes.size());
    m_config = std::make_unique<wxFileConfig>(in);
    m_config->DisableAutoSave();
    // Values are stored as written: no environment variable expansion on read.
    m_config->SetExpandEnvVars(false);
}

CWxSettingsStore::~CWxSettingsStore()
{
    // What was written and not flushed reaches the file at the end, as
    // wxFileConfig's own save on destruction did.
    if (m_dirty)
        Flush();
}

bool CWxSettingsStore::ReadString(const std::wstring& group, const std::wstring& name,
                                  std::wstring& value) const
{
    wxString text;
    if (!m_config->Read(Key(group, name), &text))
        return false;
    value = text.ToStdWstring();
    return true;
}

bool CWxSettingsStore::ReadNumber(const std::wstring& group, const std::wstring& name,
                                  std::uint32_t& value) const
{
    wxString text;
    if (!m_config->Read(Key(group, name), &text))
        return false;
    unsigned long number = 0;
    if (!text.ToULong(&number) || number > 0xFFFFFFFFul)
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

bool CWxSettingsStore::WriteString(const std::wstring& group, const std::wstring& name,
                                   const std::wstring& value)
{
    const bool written = m_config->Write(Key(group, name), wxString(value));
    m_dirty = m_dirty || written;
    return written;
}

bool CWxSettingsStore::WriteNumber(const std::wstring& group, const std::wstring& name, std::uint32_t value)
{
    const bool written = m_config->Write(Key(group, name), wxString::Format(L"%u", value));
    m_dirty = m_dirty || written;
    return written;
}

bool CWxSettingsStore::Flush()
{
    // wxFileConfig does not create a missing folder for its file.
    const wxFileName file(CWxPath::FromCore(m_file));
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    if (!m_dirty)
        return true;
    // Always the old file or the new one, whatever happens while it is written.
    wxMemoryOutputStream out;
    if (!m_config->Save(out))
        return false;
    std::vector<std::uint8_t> bytes(out.GetLength());
    if (!bytes.empty() && out.CopyTo(bytes.data(), bytes.size()) != bytes.size())
        return false;
    if (StreamIO::CAtomicFileWriter::WriteFile(m_file, bytes) != 0)
        return false;
    m_dirty = false;
    return true;
}
