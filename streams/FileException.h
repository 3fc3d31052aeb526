#pragma once
// The exception every stream throws for a refused system call or misuse.
// It carries the Win32 error number and the name of the stream that failed,
// and for a refused system call the errno value it came from, whose words
// tell the user the cause (several errno values share one Win32 number).

#include <stdexcept>
#include <string>
#include <utility>

namespace StreamIO
{

class CFileException : public std::runtime_error
{
public:
    /// systemError: the errno value the failure came from, 0 when unknown.
    CFileException(int osError, std::wstring fileName, int systemError = 0);

    /// The Win32 error number (never 0).
    int GetOsError() const { return m_nOsError; }
    /// The errno value behind the error: the one the system reported, else
    /// the one the Win32 number stands for; 0 when there is none.
    int GetSystemError() const { return m_nSystemError; }
    /// The system's words for the cause; empty when there are none.
    std::wstring GetCause() const;
    /// The name of the stream that threw, as it was opened.
    const std::wstring& GetFileName() const { return m_strFileName; }
    /// Where the file's old content is kept when a failed save could not
    /// put it back into the file; empty otherwise.
    const std::wstring& GetKeptCopy() const { return m_strKeptCopy; }
    void SetKeptCopy(std::wstring path) { m_strKeptCopy = std::move(path); }
    /// Whether the failure is that no copy of the file's old content could
    /// be kept before writing into it, and the folder it was to go to last
    /// (empty: the user has no folder for it).
    bool IsCopyNotKept() const { return m_bCopyNotKept; }
    /// The copy kept of the old content was taken by another program while
    /// the new content was written: the file may hold a mix of both.
    bool IsCopyTaken() const { return m_bCopyTaken; }
    void SetCopyTaken() { m_bCopyTaken = true; }
    const std::wstring& GetCopyPlace() const { return m_strCopyPlace; }
    void SetCopyNotKept(std::wstring place)
    {
        m_bCopyNotKept = true;
        m_strCopyPlace = std::move(place);
    }

    /// Throws a CFileException for osError; an osError of 0 throws nothing.
    static void ThrowOsError(int osError, const std::wstring& fileName, int systemError = 0);

private:
    int m_nOsError;
    int m_nSystemError;
    std::wstring m_strFileName;
    std::wstring m_strKeptCopy;
    bool m_bCopyNotKept = false;
    bool m_bCopyTaken = false;
    std::wstring m_strCopyPlace;
};

} // namespace StreamIO
