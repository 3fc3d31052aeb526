/*
 * Translates between POSIX errno values and the Win32-style codes streams keep, and turns an errno
 * value into the system's description for messages. Several errno values fall on one code, so the
 * round trip is not exact: ENXIO becomes errFileNotFound and comes back as ENOENT.
 */
#include "streams/Win32Error.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

namespace StreamIO
{

int Win32ErrorFromErrno(int posixError)
{
    switch (posixError)
    {
    case 0:
        return errNone;
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return errFileNotFound;
    case ENOTDIR:
        return errPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return errAccessDenied;
    case EBADF:
        return errInvalidHandle;
    case ENOMEM:
        return errOutOfMemory;
    case ESPIPE:
        return errSeek;
    case EBUSY:
    case EWOULDBLOCK:
        return errSharingViolation;
    case EEXIST:
        return errFileExists;
    case EINVAL:
        return errInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return errDiskFull;
    case ENAMETOOLONG:
        return errFilenameTooLong;
    case EINTR:
    case ECANCELED:
        return errOperationAborted;
    case ETIMEDOUT:
        return errTimeout;
    case EIO:
        return errIoDevice;
    // Any errno not listed becomes the general failure code 31.
    default:
        return errGenFailure;
    }
}

int ErrnoFromWin32Error(int win32Error)
{
    switch (win32Error)
    {
    case errFileNotFound:
        return ENOENT;
    case errPathNotFound:
        return ENOTDIR;
    case errAccessDenied:
        return EACCES;
    case errInvalidHandle:
        return EBADF;
    case errOutOfMemory:
        return ENOMEM;
    case errSeek:
        return ESPIPE;
    case errSharingViolation:
        return EBUSY;
    case errFileExists:
        return EEXIST;
    case errInvalidParameter:
        return EINVAL;
    case errDiskFull:
        return ENOSPC;
    case errFilenameTooLong:
        return ENAMETOOLONG;
    case errOperationAborted:
        return ECANCELED;
    case errTimeout:
        return ETIMEDOUT;
    case errIoDevice:
        return EIO;
    // Codes with no errno counterpart give 0, which SystemErrorText turns into an empty text.
    default:
        return 0;
    }
}

namespace
{

// strerror_r comes in two forms (GNU and POSIX); either gives the text.
[[maybe_unused]] const char* ErrorTextOf(const char* result, const char*)
{
    return result;
}

// The POSIX form returns 0 and fills the buffer; any other result gives null and so an empty text.
// Overload resolution on strerror_r's return type picks the helper that fits.
[[maybe_unused]] const char* ErrorTextOf(int result, const char* buffer)
{
    return result == 0 ? buffer : nullptr;
}

} // namespace

std::wstring SystemErrorText(int posixError)
{
    if (posixError == 0)
        return std::wstring();
    char buffer[256] = {};
    const char* text = ErrorTextOf(strerror_r(posixError, buffer, sizeof buffer), buffer);
    if (text == nullptr)
        return std::wstring();
    // In the character set of the user's locale, as the system wrote it.
    std::mbstate_t state{};
    const char* from = text;
    // A null destination only counts wide characters; -1 means the text is not valid in the
    // locale's character set, and then ASCII is kept and every other byte becomes '?'.
    const std::size_t length = std::mbsrtowcs(nullptr, &from, 0, &state);
    std::wstring wide;
    if (length == static_cast<std::size_t>(-1))
    {
        for (const char* c = text; *c != '\0'; ++c)
            wide.push_back(static_cast<unsigned char>(*c) < 0x80 ? static_cast<wchar_t>(*c) : L'?');
        return wide;
    }
    wide.resize(length);
    // A fresh state and start point for the converting pass.
    state = std::mbstate_t{};
    from = text;
    std::mbsrtowcs(wide.data(), &from, length, &state);
    return wide;
}

} // namespace StreamIO
