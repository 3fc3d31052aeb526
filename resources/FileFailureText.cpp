#include "resources/FileFailureText.h"

#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "resources/TextFormat.h"

#include <sys/stat.h>

namespace Resources
{

std::wstring CFileFailureText::Format(unsigned headingId, const std::wstring& path, int error,
                                      const std::wstring& cause)
{
    std::wstring text =
        CStringTable::Text(headingId) + L"\n" + path + L" (error " + std::to_wstring(error) + L")";
    if (!cause.empty())
        text += L"\n" + cause;
    return text;
}

std::wstring CFileFailureText::ForWrite(unsigned headingId, unsigned damagedId, const std::wstring& path,
                                        const SWriteFailure& failure)
{
    // A named pipe is refused as access denied, whose own words would
    // speak of a permission the user has.
    const unsigned reason = NoFileReason(failure.found);
    std::wstring text = Format(headingId, path, failure.error,
                               reason != 0                                ? CStringTable::Text(reason)
                               : failure.copyNotKept || failure.copyTaken ? std::wstring()
                                                                          : failure.cause);
    // Writing into the file needed a copy of it first: where that copy was
    // to go, and why it could not.
    if (failure.copyNotKept)
    {
        text += L"\n" + CTextFormat::Format(Ids::kCopyNotKept, {failure.copyPlace.empty()
                                                                    ? CStringTable::Text(Ids::kNoStateFolder)
                                                                    : failure.copyPlace});
        if (!failure.copyPlace.empty() && !failure.cause.empty())
            text += L"\n" + failure.cause;
    }
    // The old bytes could not be written back: the file is torn, and the
    // user must learn where its whole old content is.
    if (!failure.keptCopy.empty())
        text += L"\n\n" + CTextFormat::Format(damagedId, {failure.keptCopy});
    if (failure.copyTaken)
        text += L"\n\n" + CStringTable::Text(Ids::kCopyTaken);
    return text;
}

unsigned CFileFailureText::NoFileReason(mode_t found)
{
    switch (found)
    {
    case S_IFIFO:
        return Ids::kFileIsNamedPipe;
    case S_IFSOCK:
        return Ids::kFileIsSocket;
    case S_IFBLK:
        return Ids::kFileIsBlockDevice;
    case S_IFCHR:
        return Ids::kFileIsCharDevice;
    default:
        return 0;
    }
}

} // namespace Resources
