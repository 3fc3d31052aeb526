#include "views/ReportExport.h"

#include "data/TerrionDoc.h"
#include "export/ExportFileName.h"
#include "export/ExportProgress.h"
#include "platform/ClipboardData.h"
#include "resources/FileFailureText.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "resources/TextFormat.h"
#include "streams/AtomicFileWriter.h"
#include "streams/FileException.h"
#include "streams/TextCodec.h"
#include "views/ReportExportUi.h"
#include "views/SeriesReport.h"

#include <algorithm>
#include <utility>

namespace
{
// The one-file export hands its bytes to the file in pieces of about this size.
constexpr std::size_t kWriteChunk = 256 * 1024;

// Where the clipboard text's stages lie on the bar: the reports' lengths up
// to kJoinFrom, the reports up to kEncodeFrom, their bytes up to kHandOver,
// then the hand-over to the clipboard. A copy of tens of thousands of series
// takes seconds in each, the last one included.
constexpr int kJoinFrom = 400;
constexpr int kEncodeFrom = 900;
constexpr int kHandOver = 950;
// The clipboard's bytes are made in pieces of this many characters, a step
// of the bar each.
constexpr std::size_t kEncodeChunk = 1 << 20;

bool IsIncluded(const CReportExport::TIncluded& included, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < included.size() && included[static_cast<std::size_t>(i)];
}

int CountIncluded(const CTerrionDoc& doc, const CReportExport::TIncluded& included)
{
    int n = 0;
    for (int i = 0; i < doc.GetSeriesCount(); ++i)
        n += IsIncluded(included, i) ? 1 : 0;
    return n;
}

std::wstring CreatingText(const std::wstring& name)
{
    return Resources::CTextFormat::Format(Resources::Ids::kCreatingFile, {name});
}

void Progress(CReportExportUi* ui, int position)
{
    if (ui)
        ui->SetProgress(position);
}

void ProgressText(CReportExportUi* ui, const std::wstring& text)
{
    if (ui)
        ui->SetProgressText(text);
}

void Begin(CReportExportUi* ui, unsigned textId)
{
    Progress(ui, 0);
    ProgressText(ui, Resources::CStringTable::Text(textId));
}

/// The bar where the clipboard text is handed over; with nothing to export
/// it stays at 0 until the end.
void HandOver(CReportExportUi* ui, const CTerrionDoc& doc, const CReportExport::TIncluded& included)
{
    Progress(ui, CountIncluded(doc, included) > 0 ? kHandOver : 0);
}

/// The reports of the included series with the separator between two and
/// every ';' turned into a TAB; the bar from 0 to kEncodeFrom. Two passes,
/// so that the text's storage is reserved once.
std::wstring ClipboardReports(const CTerrionDoc& doc, const CReportExport::TIncluded& included,
                              CReportExportUi* ui)
{
    const int n = CountIncluded(doc, included);
    std::size_t total = 0;
    int k = 0;
    for (int i = 0; i < doc.GetSeriesCount(); ++i)
    {
        if (!IsIncluded(included, i))
            continue;
        Progress(ui, CExportProgress::Position(k, n, kJoinFrom));
        std::wstring report;
        total += static_cast<std::size_t>(CSeriesReport::GetSeriesReport(doc, i, report));
        if (k > 0)
            total += CSeriesReport::Separator().size();
        ++k;
    }
    // The bar counts the series copied, not those passed over: a few copied
    // out of many would hold it at its end, where every step repaints.
    std::wstring text;
    text.reserve(total);
    int joined = 0;
    for (int i = 0; i < doc.GetSeriesCount(); ++i)
    {
        if (!IsIncluded(included, i))
            continue;
        Progress(ui, CExportProgress::Position(joined, n, kEncodeFrom - kJoinFrom, kJoinFrom));
        if (joined++ > 0)
            text += CSeriesReport::Separator();
        // Each report while it is at hand: a pass over the whole text would
        // hold the bar still.
        const std::size_t from = text.size();
        CSeriesReport::GetSeriesReport(doc, i, text);
        std::replace(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), L';', L'\t');
    }
    return text;
}
} // namespace

bool CReportExport::Export(const CTerrionDoc& doc, NExportTarget target, const TIncluded& included,
                           const std::wstring& path, CReportExportUi* ui)
{
    Begin(ui, Resources::Ids::kPreparingExport);
    // A file of nothing would replace what the chosen file held with a bare
    // byte-order mark; the clipboard takes its empty text as before.
    if (target != EXPORT_TARGET_CLIPBOARD && CountIncluded(doc, included) == 0)
    {
        if (ui)
            ui->ShowMessage(Resources::NMessageKind::Information,
                            Resources::CStringTable::Text(Resources::Ids::kExportNoSeriesSelected));
        Progress(ui, CExportProgress::kFull);
        return false;
    }
    bool done = false;
    switch (target)
    {
    case EXPORT_TARGET_ONE_FILE:
        done = WriteOneFile(doc, included, path, ui);
        break;
    case EXPORT_TARGET_SEPARATE_FILES:
        done = WriteSeparateFiles(doc, included, path, ui) == CountIncluded(doc, included);
        break;
    case EXPORT_TARGET_CLIPBOARD:
    {
        Platform::CClipboardData data;
        PutClipboardText(ClipboardText(doc, included, ui), data, ui);
        HandOver(ui, doc, included);
        done = ui && ui->PutOnClipboard(data);
        break;
    }
    }
    Progress(ui, CExportProgress::kFull);
    return done;
}

bool CReportExport::Copy(CTerrionDoc& doc, const CTerrionData::TSelection& marked, const TIncluded& included,
                         CReportExportUi* ui)
{
    Begin(ui, Resources::Ids::kCopyingSeries);
    Platform::CClipboardData data;
    PutClipboardText(ClipboardReports(doc, included, ui), data, ui);
    // The private format and the hand-over are the document's, one step.
    HandOver(ui, doc, included);
    const bool done = doc.CopyToClipboard(marked, std::move(data));
    Progress(ui, CExportProgress::kFull);
    return done;
}

bool CReportExport::WriteOneFile(const CTerrionDoc& doc, const TIncluded& included, const std::wstring& path,
                                 CReportExportUi* ui)
{
    const int n = CountIncluded(doc, included);
    mode_t found = 0;
    try
    {
        // The reports go to a temporary file beside the target piece by
        // piece; only the complete file replaces the target.
        StreamIO::CAtomicFileWriter file(path, &found);
        std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
        bytes.reserve(kWriteChunk + 64 * 1024);
        std::wstring report;
        bool first = true;
        const std::wstring creating = CreatingText(path);
        for (int i = 0; i < doc.GetSeriesCount(); ++i)
        {
            Progress(ui, CExportProgress::Position(i, n, 950));
            ProgressText(ui, creating);
            if (!IsIncluded(included, i))
                continue;
            report.clear();
            CSeriesReport::GetSeriesReport(doc, i, report);
            if (!first)
                AppendUtf16Le(CSeriesReport::Separator(), bytes);
            AppendUtf16Le(report, bytes);
            first = false;
            if (bytes.size() >= kWriteChunk)
            {
                file.Write(bytes);
                bytes.clear();
            }
        }
        file.Write(bytes);
        file.Commit();
    }
    catch (const StreamIO::CFileException& e)
    {
        if (ui)
            ui->ShowMessage(Resources::NMessageKind::Error, FileFailedMessage(path, e, found));
        return false;
    }
    return true;
}

int CReportExport::WriteSeparateFiles(const CTerrionDoc& doc, const TIncluded& included,
                                      const std::wstring& path, CReportExportUi* ui)
{
    const int n = CountIncluded(doc, included);
    int begun = 0;
    int written = 0;
    for (int i = 0; i < doc.GetSeriesCount(); ++i)
    {
        if (!IsIncluded(included, i))
            continue;
        for (;;)
        {
            const std::wstring name = CExportFileName::Numbered(path, begun + 1);
            Progress(ui, CExportProgress::Position(begun, n, 990));
            ProgressText(ui, CreatingText(name));
            std::wstring report;
            CSeriesReport::GetSeriesReport(doc, i, report);
            std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
            AppendUtf16Le(report, bytes);
            ++begun; // a failed file's number is not used again
            std::wstring message;
            mode_t found = 0;
            try
            {
                WriteWholeFile(name, bytes, found);
                ++written;
                break;
            }
            catch (const StreamIO::CFileException& e)
            {
                // the numbered file, which the cause is about
                message = FileFailedMessage(name, e, found);
            }
            const auto answer = ui ? ui->AskFileFailed(message) : CReportExportUi::FILE_ABORT;
            if (answer == CReportExportUi::FILE_ABORT)
                return written;
            if (answer == CReportExportUi::FILE_IGNORE)
                break;
        }
    }
    return written;
}

std::wstring CReportExport::ClipboardText(const CTerrionDoc& doc, const TIncluded& included,
                                          CReportExportUi* ui)
{
    Progress(ui, 0);
    // No file is made: the words are the copy's.
    ProgressText(ui, Resources::CStringTable::Text(Resources::Ids::kCopyingSeries));
    return ClipboardReports(doc, included, ui);
}

std::vector<std::uint8_t> CReportExport::ClipboardBytes(const std::wstring& text, CReportExportUi* ui)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * text.size() + 2);
    const std::wstring_view all(text);
    for (std::size_t at = 0; at < all.size(); at += kEncodeChunk)
    {
        Progress(ui, CExportProgress::Position(static_cast<long long>(at), static_cast<long long>(all.size()),
                                               kHandOver - kEncodeFrom, kEncodeFrom));
        AppendUtf16Le(all.substr(at, kEncodeChunk), bytes);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

void CReportExport::PutClipboardText(const std::wstring& text, Platform::CClipboardData& data,
                                     CReportExportUi* ui)
{
    data.Set(Platform::CClipboardData::kUnicodeText, ClipboardBytes(text, ui));
}

std::wstring CReportExport::FileFailedMessage(const std::wstring& path,
                                              const StreamIO::CFileException& failure, mode_t found)
{
    return Resources::CFileFailureText::ForWrite(
        Resources::Ids::kCannotCreateFile, Resources::Ids::kExportLeftDamaged, path,
        {failure.GetOsError(), failure.GetCause(), found, failure.GetKeptCopy(), failure.IsCopyNotKept(),
         failure.GetCopyPlace(), failure.IsCopyTaken()});
}

void CReportExport::AppendUtf16Le(std::wstring_view text, std::vector<std::uint8_t>& out)
{
    // The archive's encoder and rule (a lone surrogate is kept as it was
    // read), written straight into the bytes: a copy's text runs to hundreds
    // of megabytes.
    std::size_t units = text.size();
    for (const wchar_t ch : text)
        if (static_cast<std::uint32_t>(ch) >= 0x10000 && static_cast<std::uint32_t>(ch) <= 0x10FFFF)
            ++units;
    std::size_t at = out.size();
    out.resize(at + 2 * units);
    const auto put = [&out, &at](std::uint32_t unit)
    {
        out[at++] = static_cast<std::uint8_t>(unit & 0xFF);
        out[at++] = static_cast<std::uint8_t>(unit >> 8);
    };
    for (const wchar_t ch : text)
    {
        const auto cp = static_cast<std::uint32_t>(ch);
        if (cp < 0x10000)
        {
            put(cp);
        }
        else if (cp <= 0x10FFFF)
        {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        else
        {
            put(0xFFFD);
        }
    }
}

void CReportExport::WriteWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes,
                                   mode_t& found)
{
    // The writer itself, not its WriteFile, whose number alone loses the cause.
    StreamIO::CAtomicFileWriter file(path, &found);
    file.Write(bytes);
    file.Commit();
}
