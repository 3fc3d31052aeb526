#pragma once
// Tells, from a file's own bytes, what a save that kept a copy of it left
// there: the copy's bytes (the save never wrote, or they were put back),
// the save's own (it ended), or a mix of the two that only the save cut off
// leaves. Each 4 KiB block of the file is the copy's block at that place,
// the save's block there (the record holds each one's CRC-32), or zeros (a
// block a power cut left unwritten), and its length one the save could
// have left: the old length, the new one, or a whole number of blocks
// between (a growing file as it is written; a shrunk one as a failed save
// writes the old bytes back). A file with any other block, or of another
// length, was written by someone else after the save, whether or not it
// reads as a project.

#include "streams/KeptCopyRecord.h"

namespace StreamIO
{

class CTearCheck
{
public:
    enum class NVerdict
    {
        Old,        ///< exactly the copy's bytes
        New,        ///< exactly what the save wrote
        Torn,       ///< the save cut off: the copy is the way back
        Other,      ///< written by someone else since
        Unproven,   ///< neither, from a copy without blocks: cannot tell
        Unreadable, ///< the file or the copy could not be read
    };

    /// The file of fileFd against the copy of copyFd and its record. Reads
    /// at most the file's length from each, a few blocks at a time.
    static NVerdict Judge(int fileFd, int copyFd, const CKeptCopyRecord& record);
};

} // namespace StreamIO
