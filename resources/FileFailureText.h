#pragma once
#include <string>
#include <sys/types.h>

namespace Resources
{

/// The message of a file the program could not read or write: a heading from
/// the string table, the path with the error number the program has always
/// shown, and the system's words for the cause, which say more to a user.
/// Projects and exports report their files alike through it.
class CFileFailureText
{
public:
    /// What a failed write tells.
    struct SWriteFailure
    {
        int error = 0;         ///< the Win32 number
        std::wstring cause;    ///< the system's words, may be empty
        mode_t found = 0;      ///< what was at the path (its S_IFMT bits), 0 for nothing
        std::wstring keptCopy; ///< where the old content is kept when it could not be put back
        /// No copy of the old content could be kept before writing into the
        /// file: the folder it was to go to last (empty: the user has none).
        bool copyNotKept = false;
        std::wstring copyPlace;
        /// Another program took that copy while the file was written.
        bool copyTaken = false;
    };

    /// "<heading>\n<path> (error <error>)[\n<cause>]"; an empty cause is left out.
    static std::wstring Format(unsigned headingId, const std::wstring& path, int error,
                               const std::wstring& cause);
    /// As Format; a name that is no file is said to be what it is, in the
    /// words opening uses, rather than by the refusal's cause; and where the
    /// old content could not be put back, damagedId's paragraph (a "%s" for
    /// the copy) says that the file may be damaged and where that content is;
    /// where no copy of it could be kept first, where it was to go and why.
    static std::wstring ForWrite(unsigned headingId, unsigned damagedId, const std::wstring& path,
                                 const SWriteFailure& failure);
    /// The words for a name that is no file (found: its S_IFMT bits); 0 for
    /// a file, a folder (whose system words say it) or nothing.
    static unsigned NoFileReason(mode_t found);
};

} // namespace Resources
