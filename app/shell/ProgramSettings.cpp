/*
 * Reads the program's settings from a settings store, writes back a default for any value that is
 * missing or too long, and then checks the "Pfad" folder. Each write is flushed at once, and a
 * failed write or flush, like a bad folder, is passed to the report callback as a string id. Read
 * must run before the getters return stored values. The setters write through to the store
 * immediately.
 */
#include "app/shell/ProgramSettings.h"

#include "platform/SettingsStore.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "streams/TextCodec.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <system_error>

namespace
{

std::string ToNative(const std::wstring& path)
{
    return StreamIO::CTextCodec::ToFileName(path);
}

} // namespace

CProgramSettings::CProgramSettings(Platform::CSettingsStore& store, std::wstring programPath, FReport report)
    : m_store(store), m_programPath(std::move(programPath)), m_report(std::move(report))
{
}

std::wstring CProgramSettings::RunningProgramPath()
{
    std::error_code error;
    // A failed link read, for example when /proc is not mounted, gives an empty path and no
    // exception.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::wstring() : StreamIO::CTextCodec::FromFileName(path.string());
}

std::wstring CProgramSettings::ProgramFolder() const
{
    // "/usr/bin/prog" gives "/usr/bin", "/prog" gives "/", and a bare "prog" gives an empty
    // string.
    const auto slash = m_programPath.rfind(L'/');
    if (slash == std::wstring::npos)
        return std::wstring();
    return slash == 0 ? std::wstring(L"/") : m_programPath.substr(0, slash);
}

std::wstring CProgramSettings::JoinPath(const std::wstring& folder, const std::wstring& name)
{
    // ("/a/", "x") and ("/a", "x") both give "/a/x", so the result never has a doubled separator.
    if (folder.empty())
        return name;
    if (folder.back() == L'/')
        return folder + name;
    return folder + L'/' + name;
}

bool CProgramSettings::ReadString(const wchar_t* name, std::wstring& value) const
{
    std::wstring text;
    // An over-long value is treated as absent, so Read writes its default back over it; on
    // failure, value is left unchanged.
    if (!m_store.ReadString(kGroup, name, text) || text.size() > kMaxText)
        return false;
    value = std::move(text);
    return true;
}

void CProgramSettings::WriteString(Platform::CSettingsStore& store, const wchar_t* name,
                                   const std::wstring& value) const
{
    if (!store.WriteString(kGroup, name, value) || !store.Flush())
        m_report(Resources::Ids::kAppSettingsWriteFailed);
}

void CProgramSettings::WriteNumber(const wchar_t* name, std::uint32_t value)
{
    if (!m_store.WriteNumber(kGroup, name, value) || !m_store.Flush())
        m_report(Resources::Ids::kAppSettingsWriteFailed);
}

void CProgramSettings::Read()
{
    if (!ReadString(kLanguageFile, m_languageFile))
    {
        m_languageFile = m_programPath;
        WriteString(m_store, kLanguageFile, m_languageFile);
    }
    if (!ReadString(kDataFolder, m_dataFolder))
        WriteString(m_store, kDataFolder, m_dataFolder);
    if (!m_store.ReadNumber(kGroup, kGridCheck, m_gridCheck))
    {
        m_gridCheck = 0;
        WriteNumber(kGridCheck, m_gridCheck);
    }
    if (!m_store.ReadNumber(kGroup, kDtFormat, m_dtFormat))
    {
        m_dtFormat = 0;
        WriteNumber(kDtFormat, m_dtFormat);
    }
    if (!ReadString(kPfad, m_pfad))
    {
        // When the program path has no '/', ProgramFolder is empty, and CheckPfad below then
        // reports the folder.
        m_pfad = m_programPath.empty() ? Resources::CStringTable::Text(Resources::Ids::kAppDefaultFolder)
                                       : ProgramFolder();
        WriteString(m_store, kPfad, m_pfad);
    }
    // Runs even after a default was just written, so an unusable default is still reported.
    CheckPfad();
}

void CProgramSettings::CheckPfad() const
{
    struct stat status
    {
    };
    const std::string folder = ToNative(m_pfad);
    // At most one message is reported: a missing or non-folder path is never also tested for
    // read-only.
    if (m_pfad.empty() || ::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        m_report(Resources::Ids::kAppDataFolderIncorrect);
    // What the read-only attribute of a folder means here. Write permission is
    // no test: an installed program's folder never gives it to an ordinary
    // user, who would get the box at every start.
    else if (m_isReadOnly && m_isReadOnly(folder))
        m_report(Resources::Ids::kAppDataFolderReadOnly);
}

bool CProgramSettings::IsOnReadOnlyFileSystem(const std::string& folder)
{
    struct statvfs info
    {
    };
    // A failed statvfs counts as writable.
    return ::statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

void CProgramSettings::SetLanguageFile(const std::wstring& path)
{
    m_languageFile = path;
    WriteString(m_store, kLanguageFile, m_languageFile);
}

std::wstring CProgramSettings::GetLanguageFile(bool fullPath)
{
    // Even a read can write to the store: an empty value is first replaced by the program path.
    if (m_languageFile.empty())
        SetLanguageFile(m_programPath);
    if (fullPath)
        return m_languageFile;
    const auto slash = m_languageFile.rfind(L'/');
    // "/opt/app/lang.dat" without fullPath gives "lang.dat".
    return slash == std::wstring::npos ? m_languageFile : m_languageFile.substr(slash + 1);
}

void CProgramSettings::SetDtFormat(std::uint32_t value)
{
    m_dtFormat = value;
    WriteNumber(kDtFormat, m_dtFormat);
}

void CProgramSettings::WriteUpgradeToolSettings(Platform::CSettingsStore& upgradeStore) const
{
    WriteString(upgradeStore, kPfad, m_pfad);
    // The tool's language file is a name inside Pfad, not this program's own language file.
    WriteString(upgradeStore, kLanguageFile,
                JoinPath(m_pfad, Resources::CStringTable::Text(Resources::Ids::kAppUpgradeToolLanguageFile)));
}
