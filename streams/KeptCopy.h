#pragma once
// One kept copy found for a file: what it keeps, of which file, and the way
// back. Putting it back writes its bytes straight into the file, which
// must still be the one it was found beside (no link swapped in, the same
// size and time), keeps no copy of what the file holds now (this copy is
// the way back), and removes the copy only once the file is on the disk:
// cut off at any point, the file is torn again and the copy still there.

#include "streams/KeptCopyRecord.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace StreamIO
{

class CKeptCopy
{
public:
    /// path: the copy, found as copy; target: its file, found as file;
    /// proven: whether the file's bytes prove the copy's save cut off.
    CKeptCopy(std::string path, const struct stat& copy, CKeptCopyRecord record, std::string target,
              const struct stat& file, bool proven);

    const std::string& Path() const { return m_path; }
    std::wstring GetPath() const;
    std::wstring GetTargetPath() const;
    /// The bytes it keeps, and when it was made (seconds since 1970).
    std::uint64_t GetSize() const { return m_record.keptSize; }
    std::int64_t GetTime() const { return m_copy.st_mtim.tv_sec; }
    /// The file as it was found.
    std::uint64_t GetTargetSize() const { return static_cast<std::uint64_t>(m_file.st_size); }
    std::int64_t GetTargetTime() const { return m_file.st_mtim.tv_sec; }
    /// Whether the file is proven torn by the copy's save; a copy of the
    /// version before, which cannot tell, is only worth offering for a file
    /// that does not read as what it should be.
    bool IsProven() const { return m_proven; }

    /// The kept bytes, read from the copy as it was found and checked
    /// against its record. 0, or the errno value (ESTALE: the copy is no
    /// longer what was found, or does not hold what its record says;
    /// ENOMEM: more than memory takes).
    int ReadContent(std::vector<std::uint8_t>& content) const;
    /// Makes content (ReadContent's) the file's content and then removes
    /// the copy. 0, or the errno value (ESTALE: the file is no longer the
    /// one found); changed tells whether the file was written to.
    int PutBack(const std::vector<std::uint8_t>& content, bool& changed) const;

private:
    std::string m_path;
    struct stat m_copy;
    CKeptCopyRecord m_record;
    std::string m_target;
    struct stat m_file;
    bool m_proven = false;
};

} // namespace StreamIO
