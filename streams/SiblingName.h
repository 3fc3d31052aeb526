#pragma once
// The names the file writer gives the files it keeps beside or for a file:
// "<lead><name><tag>.XXXXXX<end>", XXXXXX six random letters or digits. The
// file's name is cut, where no UTF-8 character is split, so that the whole
// fits the folder's name limit and never more than 255 bytes: a file system
// may report a larger limit than it keeps (vfat reports 1530 bytes and keeps
// 255 UTF-16 units, which 255 bytes of UTF-8 never exceed).

#include <string>
#include <string_view>

namespace StreamIO
{

class CSiblingName
{
public:
    /// Names in folder for the file called name (no folder part). lead and
    /// tag stand before and after the name; end closes every name and keeps
    /// a user's own files from being taken for ours.
    CSiblingName(std::string folder, const std::string& name, std::string_view lead, std::string_view tag,
                 std::string_view end);

    /// A new name, with its folder, that is unlikely to be taken.
    std::string New() const;
    /// Whether entry, a name in the folder, is one of these names.
    bool Matches(std::string_view entry) const;
    const std::string& Folder() const { return m_folder; }

    /// The folder of path ("." for a bare name) and its last name.
    static std::string FolderOf(const std::string& path);
    static std::string NameOf(const std::string& path);

    /// The longest name any file system the program writes to keeps.
    static constexpr std::size_t kNameLimit = 255;
    static constexpr std::size_t kRandomLength = 6;
    /// How long a temporary file of ours that no lock holds may still be a
    /// running save's: one on another mount of a share holds no lock that
    /// this mount sees, and writes it, or syncs it, for seconds at most.
    static constexpr long kUnheldLiveSeconds = 10 * 60;

private:
    std::string m_folder;
    std::string m_stem; ///< everything before the random part
    std::string m_end;
};

} // namespace StreamIO
