/*
 * Loads a translation from a shared library whose product version must match the program's. A
 * table reached through one exported entry point is then copied into a map that answers text
 * lookups, so later lookups read only that copy while the library stays loaded.
 */
#include "app/shell/LanguageLibrary.h"

#include "app/shell/LanguageTable.h"
#include "streams/FileVersionInfo.h"
#include "streams/TextCodec.h"

#include <dlfcn.h>

#include <string_view>
#include <unordered_map>

namespace
{

class CLibraryTexts : public Resources::CTextSource
{
public:
    explicit CLibraryTexts(const STerrionLanguageTable& table)
    {
        // Entries with a null text are skipped; for a repeated id, emplace keeps the first one.
        for (unsigned i = 0; i < table.count; ++i)
            if (table.entries[i].text)
                m_texts.emplace(table.entries[i].id, table.entries[i].text);
    }

    bool Find(unsigned id, std::wstring& text) const override
    {
        const auto it = m_texts.find(id);
        if (it == m_texts.end())
            return false;
        text = it->second;
        return true;
    }

private:
    std::unordered_map<unsigned, std::wstring> m_texts;
};

} // namespace

bool CLanguageLibrary::VersionMatches(const CFileVersionInfo& library, const CFileVersionInfo& program)
{
    // Only parts 2 and 3 of the product version are compared; the other parts may differ.
    return library.GetProductVersionPart(3) == program.GetProductVersionPart(3) &&
           library.GetProductVersionPart(2) == program.GetProductVersionPart(2);
}

bool CLanguageLibrary::IsLibraryName(const std::wstring& path)
{
    constexpr std::wstring_view prefix = L"TerrionLink_";
    constexpr std::wstring_view suffix = L".so";
    const auto slash = path.rfind(L'/');
    const std::wstring_view name =
        slash == std::wstring::npos ? std::wstring_view(path) : std::wstring_view(path).substr(slash + 1);
    // The name after the last slash must be longer than prefix plus suffix, so a name with nothing
    // between them is refused.
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}

std::shared_ptr<const Resources::CTextSource> CLanguageLibrary::Load(const std::wstring& path,
                                                                     const CFileVersionInfo& program)
{
    CFileVersionInfo library;
    // The version is read from the file before dlopen, so a mismatched library is never loaded.
    if (!library.Create(path) || !VersionMatches(library, program))
        return nullptr;
    // Never closed: the texts were copied, but a library's static state may
    // still be referenced by the loader; unloading buys nothing here.
    void* handle = ::dlopen(StreamIO::CTextCodec::ToFileName(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    const auto entry = reinterpret_cast<FTerrionLanguageTable>(::dlsym(handle, kTerrionLanguageSymbol));
    const STerrionLanguageTable* table = entry ? entry() : nullptr;
    // The table is refused on an ABI mismatch or when it claims entries but gives no array; a
    // count of 0 gives an empty source.
    if (!table || table->abi != kTerrionLanguageAbi || (table->count > 0 && !table->entries))
        return nullptr;
    return std::make_shared<CLibraryTexts>(*table);
}
