#pragma once
// The CSV/text export of series reports in the forms that need no window:
// one file for all chosen series, one numbered file per series, and the text
// for the clipboard. Files are UTF-16LE with byte-order mark and replace an
// existing file only once they are complete.

#include "data/TerrionData.h"
#include "export/ExportTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class CTerrionDoc;
class CReportExportUi;
namespace Platform
{
class CClipboardData;
}
namespace StreamIO
{
class CFileException;
}

class CReportExport
{
public:
    /// included holds one flag per project series in grid order (missing
    /// entries count as false).
    using TIncluded = std::vector<bool>;

    /// The whole export to one target, as the page runs it after its
    /// dialog: progress from 0 with the preparing text to 1000. The clipboard
    /// target hands the text to ui->PutOnClipboard. A file target with no
    /// series included says so and touches no file. False when nothing was
    /// exported, a file could not be written or the clipboard not be set.
    static bool Export(const CTerrionDoc& doc, NExportTarget target, const TIncluded& included,
                       const std::wstring& path, CReportExportUi* ui);
    /// Copy: the marked series in the private format and the text of the
    /// included (selected) series, put on the clipboard in one write. The
    /// bar moves with the text and its bytes; the document's hand-over is
    /// its last step.
    static bool Copy(CTerrionDoc& doc, const CTerrionData::TSelection& marked, const TIncluded& included,
                     CReportExportUi* ui);

    /// Writes the byte-order mark and the joined reports to path. A file that
    /// cannot be written is reported through ui; false then.
    static bool WriteOneFile(const CTerrionDoc& doc, const TIncluded& included, const std::wstring& path,
                             CReportExportUi* ui);
    /// Writes each included series into its own numbered file (see
    /// CExportFileName::Numbered); returns the number of files written.
    static int WriteSeparateFiles(const CTerrionDoc& doc, const TIncluded& included, const std::wstring& path,
                                  CReportExportUi* ui);
    /// The clipboard text: the joined reports with every ';' turned into a
    /// TAB; the bar from 0 to 900 with the copy's words.
    static std::wstring ClipboardText(const CTerrionDoc& doc, const TIncluded& included, CReportExportUi* ui);
    /// The clipboard's bytes: UTF-16LE code units and one 16-bit zero; the
    /// bar from 900 towards 950 as they are made.
    static std::vector<std::uint8_t> ClipboardBytes(const std::wstring& text, CReportExportUi* ui = nullptr);
    /// Adds the clipboard text to data as Unicode text, beside what a copy
    /// puts there in other formats.
    static void PutClipboardText(const std::wstring& text, Platform::CClipboardData& data,
                                 CReportExportUi* ui = nullptr);

    /// The message of an export file that cannot be written, as a project's
    /// says it: the heading, path, the error number and the system's words
    /// for the cause, or what the name is where it is no file (found: what
    /// the writer found there, its S_IFMT bits); where the old content could
    /// not be put back, that the file may be damaged and where it is kept.
    static std::wstring FileFailedMessage(const std::wstring& path, const StreamIO::CFileException& failure,
                                          mode_t found);
    /// Writes bytes as the whole new content of path (through a temporary
    /// file beside it); throws CFileException, and then path is as it was
    /// (see CAtomicFileWriter). found gets what was found at path.
    static void WriteWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes, mode_t& found);
    /// UTF-16LE code units of text (characters past U+FFFF as surrogate
    /// pairs; a lone surrogate stays, as the project archive keeps it).
    static void AppendUtf16Le(std::wstring_view text, std::vector<std::uint8_t>& out);
};
