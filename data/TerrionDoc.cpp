/*
 * Keeps a project's measurement series in three parts: the working project data, the original data
 * as read or added, and the summary of series marked for it. It reads and writes them as archives
 * to files and to the clipboard, and asks the user through an optional CDocumentUi; without one,
 * the save question counts as Cancel and errors are dropped. Open reads a whole file into a
 * CProjectArchive before touching the document, may first offer a copy kept from a cut-off save,
 * and then Commit moves the loaded parts in and RebuildSummary derives the summary from the
 * series' flags. SaveFile writes through an atomic writer, so a failure leaves the old file as it
 * was. Changes to the series end with NotifyViews, which posts a hint to every registered view
 * except the sender.
 */
#include "data/TerrionDoc.h"

#include "data/NumberFormat.h"

#include "data/DocumentUi.h"
#include "data/DocumentView.h"
#include "data/ProjectArchive.h"
#include "platform/DatePicture.h"
#include "resources/FileFailureText.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "resources/TextFormat.h"
#include "streams/AtomicFileWriter.h"
#include "streams/AtomicWriterStream.h"
#include "streams/FileException.h"
#include "streams/FileStream.h"
#include "streams/FileVersionInfo.h"
#include "streams/KeptCopies.h"
#include "streams/StreamFactory.h"
#include "streams/TextCodec.h"
#include "streams/VNArchive.h"
#include "streams/Win32Error.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <new>
#include <stdexcept>
#include <sys/stat.h>

namespace
{
using Resources::CStringTable;
namespace Ids = Resources::Ids;

// Buffer for archives over RAM streams, used by ReadsAsProject, AddToClipboardData and Paste.
constexpr unsigned kArchiveBuffer = 1024;
// Project files move in large blocks; the clipboard and copies stay small.
constexpr unsigned kFileBuffer = 64 * 1024;
// Create-always gives a fresh, empty RAM stream each time; it is written first and then read back
// from position 0.
constexpr std::uint32_t kRamFlags = StreamIO::ofRead | StreamIO::ofWrite | StreamIO::ofCreateAlways;
// The "RAM:" prefix makes the stream factory create a RAM stream; the name also appears in the
// errors that Paste throws.
constexpr const wchar_t* kClipStream = L"RAM:ClipRamStream";
// Label and pattern pairs ending in "||", the form SFileDialog expects.
constexpr const wchar_t* kFilter = L"TerrionLink Project (*.vnr)|*.vnr|All Files (*.*)|*.*||";

// Shared by every document: each Commit overwrites it with the format version of the archive just
// loaded, pasted ones included. Until then it holds a default-constructed CVersion.
CVersion g_projectFormatVersion;

std::wstring FormatTenths(std::uint16_t tenths)
{
    // Settings are stored in tenths of a millimetre: 380 is shown as 38 with one decimal, followed
    // by " mm".
    return CNumberFormat::Fixed(tenths / 10.0, 1) + L" mm";
}

std::wstring FileFailureText(unsigned heading, const std::wstring& path, int error, const std::wstring& cause)
{
    return Resources::CFileFailureText::Format(heading, path, error, cause);
}

using NFileType = StreamIO::CFileStream::NFileType;

// A project is a plain file whatever its name: never the port, RAM file or
// network stream the stream factory makes of "COM1:", "RAM:x" or "IP:x", nor
// (relative) the serial port the file stream makes of "\\.\COMn". type, if
// given, tells what the name was found to be, also when the open fails.
std::unique_ptr<StreamIO::CIoStream> OpenProjectFile(const std::wstring& path, std::uint16_t archiveMode,
                                                     NFileType* type)
{
    auto file = std::make_unique<StreamIO::CFileStream>();
    try
    {
        // Only a leading '/' counts as absolute. Any other name, including an empty one, gets "./"
        // in front, so "COM1:" is opened as "./COM1:".
        file->Open(!path.empty() && path.front() == L'/' ? path : L"./" + path,
                   StreamIO::CVNArchive::StreamFlags(archiveMode));
    }
    catch (const StreamIO::CFileException&)
    {
        // The type is also reported when the open throws, so the caller can still name a FIFO or a
        // socket in its message.
        if (type != nullptr)
            *type = file->GetFileType();
        throw;
    }
    if (type != nullptr)
        *type = file->GetFileType();
    return file;
}

// The reason for a name that is no file at all; 0 for a file or a device,
// whose reading tells.
unsigned NoFileReason(NFileType type)
{
    // Every other type, regular files and folders included, gives 0, so the caller goes by the
    // system error instead.
    switch (type)
    {
    case StreamIO::CFileStream::ftFifo:
        return Ids::kFileIsNamedPipe;
    case StreamIO::CFileStream::ftSocket:
        return Ids::kFileIsSocket;
    case StreamIO::CFileStream::ftBlockDevice:
        return Ids::kFileIsBlockDevice;
    default:
        return 0;
    }
}

// "last changed 2026-12-12 21:03:45, 1234 bytes": a date no locale or
// setting makes ambiguous.
std::wstring DateAndSize(unsigned id, std::int64_t seconds, std::uint64_t size)
{
    std::tm local{};
    const std::time_t time = static_cast<std::time_t>(seconds);
    localtime_r(&time, &local);
    // id chooses the wording for the file or for the copy; its two placeholders are the local date
    // and the size in bytes.
    return Resources::CTextFormat::Format(
        id, {CDatePicture::Format(L"yyyy-MM-dd HH:mm:ss", local), std::to_wstring(size)});
}

// Whether bytes read as a project file.
bool ReadsAsProject(const std::vector<std::uint8_t>& bytes)
{
    // The bytes are written into a fresh RAM stream and read back in full as a project. Only
    // stream errors and a lack of memory turn into false; any other exception propagates. Empty
    // bytes skip the write and are read as they are.
    try
    {
        auto stream = StreamIO::CreateStream(L"RAM:KeptCopyStream", kRamFlags);
        if (!bytes.empty() &&
            stream->Write(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()))
            return false;
        stream->SetPosition(0);
        // The archive reads through the stream's handle, while the unique_ptr above keeps the
        // stream alive until the archive is closed.
        StreamIO::CVNArchive archive(stream->GetHandle(), StreamIO::CVNArchive::amLoad, kArchiveBuffer);
        CProjectArchive loaded;
        loaded.Read(archive);
        archive.Close();
        return true;
    }
    catch (const StreamIO::CFileException&)
    {
        return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}
} // namespace

// ui may be null. The project and the summary get a pointer back to this document.
CTerrionDoc::CTerrionDoc(CDocumentUi* ui) : m_pUi(ui)
{
    m_project.SetDocument(this);
    m_summary.SetDocument(this);
}

CTerrionDoc::~CTerrionDoc() = default;

void CTerrionDoc::AddView(CDocumentView* view)
{
    m_views.push_back(view);
}

bool CTerrionDoc::RemoveView(CDocumentView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return false;
    m_views.erase(it);
    return true;
}

void CTerrionDoc::NotifyViews(CDocumentView* sender, int hint)
{
    const auto views = m_views; // a view may unsubscribe while being told
    for (CDocumentView* view : views)
        if (view != sender)
            view->PostDocumentChanged(hint);
}

bool CTerrionDoc::SetModified()
{
    // Returns the flag as it was before, so a caller can tell whether this is the first change.
    const bool previous = m_bModified;
    m_bModified = true;
    return previous;
}

void CTerrionDoc::ReportError(const std::wstring& text) const
{
    if (m_pUi)
        m_pUi->ShowMessage(Resources::NMessageKind::Error, text);
}

bool CTerrionDoc::CanPaste() const
{
    // Only checks that the format is available; the data is not fetched.
    return m_pUi && m_pUi->IsClipboardFormatAvailable(kClipboardFormat);
}

std::wstring CTerrionDoc::GetTitle(bool nameOnly) const
{
    // Without a path, the unnamed title is given only when there are series; an empty document
    // gives an empty title.
    if (m_strPath.empty())
        return m_project.HasSeries() ? CStringTable::Text(Ids::kProjectUnnamed) : std::wstring();
    if (!nameOnly)
        return m_strPath;
    // Linux paths: a backslash is an ordinary character of a file name
    const auto slash = m_strPath.rfind(L'/');
    std::wstring name = slash == std::wstring::npos ? m_strPath : m_strPath.substr(slash + 1);
    // only the file name's own extension goes, never text after a dot in a folder name
    const auto dot = name.rfind(L'.');
    // A dot at position 0 is kept, so ".vnr" stays whole, while "/data.v2/run.vnr" gives "run"
    // because only the last part is searched.
    if (dot != std::wstring::npos && dot > 0)
        name.erase(dot);
    return name;
}

bool CTerrionDoc::QuerySave()
{
    // True means the caller may go on. An unmodified or empty document passes without a question;
    // without a UI the answer is Cancel, so the result is false.
    if (!m_bModified || !HasAnySeries())
        return true;
    const auto answer = m_pUi ? m_pUi->AskSaveChanges(CStringTable::Text(Ids::kProjectSaveQuestion))
                              : CDocumentUi::AnswerCancel;
    if (answer == CDocumentUi::AnswerYes)
        return Save();
    return answer == CDocumentUi::AnswerNo;
}

bool CTerrionDoc::Close()
{
    if (!QuerySave())
        return false;
    // Taken before the clearing below, so views are notified only when something visible actually
    // goes.
    const bool hadSeries = m_project.HasSeries();
    m_project.RemoveAll();
    m_original.RemoveAll();
    m_summary.RemoveAll();
    m_strPath.clear();
    m_bModified = false;
    if (hadSeries)
        NotifyViews(nullptr, -1);
    return true;
}

bool CTerrionDoc::Open(std::wstring path, bool add)
{
    if (path.empty())
    {
        CDocumentUi::SFileDialog dialog{L"vnr", L"*.vnr", kFilter, true};
        // The dialog may return an empty path, which the next check refuses.
        if (!m_pUi || !m_pUi->ChooseOpenPath(dialog, &path))
            return false;
    }
    if (path.empty())
        return false;
    // Opening asks to save first, as closing does; the project itself is
    // replaced only once the whole file has been read.
    if (!add && !QuerySave())
        return false;

    // (read again from scratch after a put-back)
    auto loaded = std::make_unique<CProjectArchive>();
    // At most two reads. After a kept copy is put back, offered is already true, so the second
    // read is never offered a copy again.
    for (bool offered = false;;)
    {
        bool notAProject = false;
        const std::wstring failure = ReadProjectFile(path, *loaded, notAProject);
        // A save cut off leaves the file torn, whether or not it still
        // reads: the copy kept from before that save is offered, once. A
        // file a save still writes into is not read as whole, not even
        // into the project.
        if (!offered && (failure.empty() || notAProject))
        {
            offered = true;
            const NKeptCopyOffer offer = OfferKeptCopy(path, failure.empty(), add);
            if (offer == NKeptCopyOffer::PutBack)
            {
                loaded = std::make_unique<CProjectArchive>();
                continue;
            }
            // OfferKeptCopy has already reported the reason, so nothing more is shown here.
            if (offer == NKeptCopyOffer::Failed)
                return false;
        }
        if (failure.empty())
            break;
        ReportError(failure);
        return false;
    }

    // Commit appends the loaded series, and Sort then brings the whole list back into the order
    // the project had. The path stays, and the project becomes modified.
    if (add)
    {
        const std::uint8_t order = m_project.GetSortOrder();
        Commit(*loaded, true, false);
        m_project.Sort(order);
        m_bModified = true;
    }
    else
    {
        // All three parts are emptied only now, after the whole file has been read, so a failed
        // read leaves the document as it was.
        m_project.RemoveAll();
        m_original.RemoveAll();
        m_summary.RemoveAll();
        Commit(*loaded, true, true);
        m_strPath = path;
        m_bModified = false;
    }
    NotifyViews(nullptr, -1);
    return true;
}

std::wstring CTerrionDoc::ReadProjectFile(const std::wstring& path, CProjectArchive& loaded,
                                          bool& notAProject) const
{
    // Stays ftUnknown when OpenProjectFile throws before it can learn the type.
    NFileType type = StreamIO::CFileStream::ftUnknown;
    try
    {
        StreamIO::CVNArchive archive(OpenProjectFile(path, StreamIO::CVNArchive::amLoad, &type),
                                     StreamIO::CVNArchive::amLoad, kFileBuffer);
        loaded.Read(archive);
        archive.Close();
        return {};
    }
    catch (const StreamIO::CFileException& e)
    {
        // A file the system did not let us read (missing, a folder, no
        // permission) says nothing about what the file holds, nor does a
        // name that is no file at all.
        if (const unsigned reason = NoFileReason(type); reason != 0)
            return FileFailureText(Ids::kProjectNotOpened, path, e.GetOsError(), CStringTable::Text(reason));
        // A non-zero system error means the system refused the file. A zero one means the content
        // could not be read, which falls through to not readable below.
        if (e.GetSystemError() != 0)
            return FileFailureText(Ids::kProjectNotOpened, path, e.GetOsError(), e.GetCause());
    }
    catch (const std::bad_alloc&)
    {
    }
    // Reached for unreadable content and for running out of memory; only then may Open offer a
    // kept copy for a file that does not read.
    notAProject = true;
    return CStringTable::Text(Ids::kProjectNotReadable);
}

CTerrionDoc::NKeptCopyOffer CTerrionDoc::OfferKeptCopy(const std::wstring& path, bool fileReads,
                                                       bool runningOnly)
{
    const std::string file = StreamIO::CTextCodec::ToFileName(path);
    // Without a UI, or for a path that gives no file name, nothing is checked and the file is read
    // as it is.
    if (!m_pUi || file.empty())
        return NKeptCopyOffer::None;
    // Only a copy made by a save of this very file, of a user who may write
    // it, whose bytes prove that save cut off (a copy of the version before
    // cannot tell: only for a file that does not read), and that itself
    // reads as a project; the newest such. A file a save may still be
    // writing into (its copy held, or too young to tell on a share) is not
    // opened at all.
    const StreamIO::CKeptCopies copies(StreamIO::CKeptCopies::Canonical(file));
    bool running = false;
    const std::vector<StreamIO::CKeptCopy> found = copies.Find(&running);
    // A save that may still be writing blocks both opening and adding; the reason is reported
    // here, so Open just returns false.
    if (running)
    {
        ReportError(Resources::CTextFormat::Format(Ids::kSaveMayBeRunning, {path}));
        return NKeptCopyOffer::Failed;
    }
    // When adding, only the running save is checked; no copy is offered.
    if (runningOnly)
        return NKeptCopyOffer::None;
    for (const StreamIO::CKeptCopy& copy : found)
    {
        // When the file does read, only a copy whose bytes prove that the save was cut off is
        // offered.
        if (fileReads && !copy.IsProven())
            continue;
        std::vector<std::uint8_t> content;
        // Copies that cannot be read, or that do not read as a project, are skipped and the next
        // one is tried.
        if (copy.ReadContent(content) != 0 || !ReadsAsProject(content))
            continue;
        const std::wstring question = Resources::CTextFormat::Format(
            Ids::kProjectSaveInterrupted,
            {path, DateAndSize(Ids::kFileDateAndSize, copy.GetTargetTime(), copy.GetTargetSize()),
             copy.GetPath(), DateAndSize(Ids::kCopyDateAndSize, copy.GetTime(), copy.GetSize())});
        // No leaves the file as it is; Open then uses what it read or reports its failure.
        if (!m_pUi->AskYesNo(question))
            return NKeptCopyOffer::None;
        bool changed = false;
        // changed tells whether the file had already been altered when putting back failed, which
        // picks the closing sentence of the message.
        const int error = copy.PutBack(content, changed);
        if (error == 0)
            return NKeptCopyOffer::PutBack;
        const std::wstring cause =
            error == ESTALE ? CStringTable::Text(Ids::kChangedSinceAsked) : StreamIO::SystemErrorText(error);
        ReportError(
            FileFailureText(Ids::kKeptCopyNotPutBack, path, StreamIO::Win32ErrorFromErrno(error), cause) +
            L"\n\n" +
            Resources::CTextFormat::Format(changed ? Ids::kPutBackChangedFile : Ids::kPutBackLeftFile,
                                           {copy.GetPath()}));
        return NKeptCopyOffer::Failed;
    }
    return NKeptCopyOffer::None;
}

void CTerrionDoc::Commit(CProjectArchive& loaded, bool withOriginal, bool replaceComment)
{
    g_projectFormatVersion = CVersion(loaded.formatVersion, 0, 0, 0);
    // Pasting passes false, so pasted series never enter the original data.
    if (withOriginal && loaded.hasOriginal)
        m_original.AppendFrom(loaded.original);
    if (loaded.hasProject)
        m_project.AppendFrom(loaded.project);
    // When adding, the loaded comment is taken only if the project has none yet.
    if (replaceComment || m_summary.GetComment().empty())
        m_summary.LoadComment(loaded.comment);
    // RebuildSummary also notifies the views.
    RebuildSummary();
}

void CTerrionDoc::Load(StreamIO::CVNArchive& archive)
{
    CProjectArchive loaded;
    loaded.Read(archive);
    // Appends like adding a file: the path and the modified flag stay as they are.
    Commit(loaded, true, false);
}

bool CTerrionDoc::Save()
{
    // A document that has never been saved goes through the Save As dialog.
    return m_strPath.empty() ? SaveAs() : SaveFile(m_strPath);
}

bool CTerrionDoc::SaveAs()
{
    // The dialog starts from the file name without its extension, or from the unnamed title.
    CDocumentUi::SFileDialog dialog{L"vnr", GetTitle(true), kFilter, true};
    std::wstring path;
    if (!m_pUi || !m_pUi->ChooseSavePath(dialog, &path) || path.empty())
        return false;
    if (!SaveFile(path))
        return false;
    // The path is taken only after a successful save, so a failed Save As keeps the old name.
    m_strPath = path;
    return true;
}

bool CTerrionDoc::SaveFile(const std::wstring& path)
{
    // SaveFile never changes the path; it clears the modified flag only on success.
    if (path.empty())
        return false;
    // The writer keeps the old file as it was when anything fails; a name
    // that is no file is refused in the words opening uses.
    std::wstring failure;
    // Filled by the writer with the mode of any existing file it found, for the failure text.
    mode_t found = 0;
    try
    {
        StreamIO::CAtomicFileWriter writer(path, &found);
        StreamIO::CVNArchive archive(std::make_unique<StreamIO::CAtomicWriterStream>(writer),
                                     StreamIO::CVNArchive::amStore, kFileBuffer);
        Write(archive, nullptr);
        archive.Close(); // flushes the last bytes into the writer
        // Runs only after Close has flushed everything; an exception before this point leaves the
        // old file in place.
        writer.Commit();
    }
    catch (const StreamIO::CFileException& e)
    {
        failure = SaveFailureText(path, e, found);
    }
    catch (const std::bad_alloc&)
    {
        // The out-of-memory code is turned into an errno value so the system's wording can
        // describe it.
        const int error = StreamIO::errOutOfMemory;
        failure = FileFailureText(Ids::kProjectNotSaved, path, error,
                                  StreamIO::SystemErrorText(StreamIO::ErrnoFromWin32Error(error)));
    }
    catch (const std::exception&)
    {
        // a series that cannot be written: keep the old file
        failure = FileFailureText(Ids::kProjectNotSaved, path, StreamIO::errInvalidData, std::wstring());
    }
    if (!failure.empty())
    {
        ReportError(failure);
        return false;
    }
    m_bModified = false;
    return true;
}

std::wstring CTerrionDoc::SaveFailureText(const std::wstring& path, const StreamIO::CFileException& failure,
                                          mode_t found)
{
    // Hands on every detail the exception carries about the kept copy, so the text can say where
    // the old data is.
    return Resources::CFileFailureText::ForWrite(Ids::kProjectNotSaved, Ids::kProjectLeftDamaged, path,
                                                 {failure.GetOsError(), failure.GetCause(), found,
                                                  failure.GetKeptCopy(), failure.IsCopyNotKept(),
                                                  failure.GetCopyPlace(), failure.IsCopyTaken()});
}

CVersion CTerrionDoc::WriterVersion() const
{
    // An override in m_writerVersion wins; otherwise the static below is computed once per process
    // and shared by all documents.
    if (m_writerVersion)
        return *m_writerVersion;
    // The running program's version record, read once; a build without one
    // (a test program) writes the version it was compiled as.
    static const CVersion program = []
    {
        CFileVersionInfo info;
        if (info.Create(static_cast<void*>(nullptr)))
            return CVersion(info.GetFileVersionPart(3), info.GetFileVersionPart(2),
                            info.GetFileVersionPart(1), info.GetFileVersionPart(0));
        return CVersion(TERRION_VERSION_MAJOR, TERRION_VERSION_MINOR, TERRION_VERSION_BUILD,
                        TERRION_VERSION_REVISION);
    }();
    return program;
}

bool CTerrionDoc::Write(StreamIO::CVNArchive& archive, const CTerrionData::TSelection* selection) const
{
    // Layout: the header; a flag and the original data; a flag and the project data; then the
    // summary. A selection writes flag 0 and no original data, and stores only the selected
    // series.
    CProjectArchive::WriteHeader(archive, WriterVersion());
    if (!selection)
    {
        archive.WriteDWord(1);
        m_original.Store(archive, nullptr);
    }
    else
        archive.WriteDWord(0);
    archive.WriteDWord(1);
    m_project.Store(archive, selection);
    m_summary.Store(archive);
    // Always true; failures come as exceptions from the archive.
    return true;
}

bool CTerrionDoc::AddSeries(const CTerrionData::TObjects& objects, bool append)
{
    // When replacing, the summary is cleared first, because its entries point at series that are
    // about to be removed.
    if (!append)
        m_summary.RemoveAll(); // its entries stood for series that go now
    m_project.AddSeries(objects, append);
    // The project and the original data receive the same objects, so the original starts equal to
    // the project.
    m_original.AddSeries(objects, append);
    m_bModified = true;
    NotifyViews(nullptr, -1);
    return true;
}

bool CTerrionDoc::RestoreOriginalData()
{
    CTerrionData copy;
    try
    {
        // The copy is made before anything is cleared, so a failed copy leaves the project
        // untouched.
        copy.CopyFrom(m_original);
    }
    catch (const std::exception&) // stream errors and series that cannot be copied alike
    {
        return false;
    }
    m_summary.RemoveAll();
    m_project.RemoveAll();
    m_project.AppendFrom(copy);
    RebuildSummary();
    m_bModified = true;
    NotifyViews(nullptr, -1);
    return true;
}

bool CTerrionDoc::AddToClipboardData(const CTerrionData::TSelection& selection,
                                     Platform::CClipboardData& data) const
{
    std::vector<std::uint8_t> block;
    try
    {
        auto stream = StreamIO::CreateStream(kClipStream, kRamFlags);
        StreamIO::CVNArchive archive(stream->GetHandle(), StreamIO::CVNArchive::amStore, kArchiveBuffer);
        Write(archive, &selection);
        // Flushed first so that GetLength counts the bytes still held in the archive's buffer.
        archive.Flush();
        // The length word, then the archive's bytes read straight behind it.
        const int length = stream->GetLength();
        block.resize(4 + static_cast<std::size_t>(length));
        // Little-endian length word: a length of 0x00012345 is stored as the bytes 45 23 01 00.
        for (int shift = 0; shift < 32; shift += 8)
            block[static_cast<std::size_t>(shift / 8)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(length) >> shift);
        stream->SetPosition(0);
        if (length > 0 && stream->Read(block.data() + 4, length) != length)
            StreamIO::CFileException::ThrowOsError(StreamIO::errHandleEof, stream->GetName());
        archive.Close();
    }
    catch (const StreamIO::CFileException&)
    {
        // On failure data is left without this format.
        return false;
    }
    catch (const std::invalid_argument&)
    {
        return false;
    }
    data.Set(kClipboardFormat, std::move(block));
    return true;
}

bool CTerrionDoc::CopyToClipboard(const CTerrionData::TSelection& selection, Platform::CClipboardData data)
{
    // data is taken by value, so the caller's formats plus this one are written together. Without
    // a UI the result is false.
    return AddToClipboardData(selection, data) && m_pUi && m_pUi->WriteClipboard(data);
}

bool CTerrionDoc::Paste()
{
    Platform::CClipboardData clipboard;
    // With no UI, or no data of this format, the clipboard stays empty and the paste below changes
    // nothing.
    if (std::vector<std::uint8_t> block; m_pUi && m_pUi->ReadClipboard(kClipboardFormat, &block))
        clipboard.Set(kClipboardFormat, std::move(block));
    return Paste(clipboard);
}

bool CTerrionDoc::Paste(const Platform::CClipboardData& clipboard)
{
    const std::vector<std::uint8_t>* found = clipboard.Find(kClipboardFormat);
    // Nothing to paste counts as success; damaged data is thrown as a file exception instead of
    // returning false.
    if (!found)
        return true;
    const std::vector<std::uint8_t>& block = *found;
    // The length word must not promise more than the block holds.
    if (block.size() < 4)
        StreamIO::CFileException::ThrowOsError(StreamIO::errInvalidData, kClipStream);
    const std::uint32_t length =
        static_cast<std::uint32_t>(block[0]) | static_cast<std::uint32_t>(block[1]) << 8 |
        static_cast<std::uint32_t>(block[2]) << 16 | static_cast<std::uint32_t>(block[3]) << 24;
    // block.size() - 4 cannot wrap because at least 4 bytes were checked. A 10-byte block that
    // claims 7 bytes is refused; bytes beyond the length are ignored. The INT32_MAX limit is there
    // because stream writes take an int.
    if (length > block.size() - 4 || length > static_cast<std::uint32_t>(INT32_MAX))
        StreamIO::CFileException::ThrowOsError(StreamIO::errInvalidData, kClipStream);

    CProjectArchive loaded;
    {
        auto stream = StreamIO::CreateStream(kClipStream, kRamFlags);
        if (length > 0 &&
            stream->Write(block.data() + 4, static_cast<int>(length)) != static_cast<int>(length))
            StreamIO::CFileException::ThrowOsError(StreamIO::errWriteFault, kClipStream);
        StreamIO::CVNArchive archive(stream->GetHandle(), StreamIO::CVNArchive::amLoad, kArchiveBuffer);
        loaded.Read(archive);
        archive.Close();
    }
    // Taken before Commit appends the pasted series, which Sort then brings back into this order.
    const std::uint8_t order = m_project.GetSortOrder();
    // pasted series join the project data only
    Commit(loaded, false, false);
    m_project.Sort(order);
    m_bModified = true;
    NotifyViews(nullptr, -1);
    return true;
}

void CTerrionDoc::RemoveSeries(int i)
{
    // The summary entry is removed while the series pointer is still valid. Neither the modified
    // flag nor the views are touched here.
    if (const TMeasSeries* series = m_project.GetSeries(i))
        m_summary.Remove(series);
    m_project.RemoveAt(i);
}

double CTerrionDoc::GetMean(int i) const
{
    // These getters return a neutral value, such as 0.0, None or an empty text, where GetSeries
    // gives null.
    const TMeasSeries* s = m_project.GetSeries(i);
    return s ? s->dMean : 0.0;
}

Device::NMeasurementMode CTerrionDoc::GetMeasurementMode(int i) const
{
    const TMeasSeries* s = m_project.GetSeries(i);
    return s ? s->object.settings.mode : Device::NMeasurementMode::None;
}

bool CTerrionDoc::IsDefaultContactSpacing(int i) const
{
    const TMeasSeries* s = m_project.GetSeries(i);
    // Default spacing also when there is no such series.
    return !s || !s->object.settings.customSpacing;
}

Device::NSpecimenShape CTerrionDoc::GetSpecimenShape(int i) const
{
    const TMeasSeries* s = m_project.GetSeries(i);
    return s ? s->object.settings.shape : Device::NSpecimenShape::None;
}

Device::NCorrectionKind CTerrionDoc::GetCorrectionKind(int i) const
{
    const TMeasSeries* s = m_project.GetSeries(i);
    return s ? s->object.settings.correctionKind : Device::NCorrectionKind::None;
}

std::wstring CTerrionDoc::FormatMeasurementMode(int i) const
{
    switch (GetMeasurementMode(i))
    {
    case Device::NMeasurementMode::Surface:
        return CStringTable::Text(Ids::kModeSurface);
    case Device::NMeasurementMode::Bulk:
        return CStringTable::Text(Ids::kModeBulk);
    default:
        // Any other mode, None included, is shown as "--".
        return L"--";
    }
}

std::wstring CTerrionDoc::FormatSpecimenShape(int i) const
{
    switch (GetSpecimenShape(i))
    {
    case Device::NSpecimenShape::Flat:
        return CStringTable::Text(Ids::kShapeFlat);
    case Device::NSpecimenShape::Cylinder:
        return CStringTable::Text(Ids::kShapeCylinder);
    case Device::NSpecimenShape::Prism:
        return CStringTable::Text(Ids::kShapePrism);
    default:
        return L"--";
    }
}

std::wstring CTerrionDoc::FormatLength(int i) const
{
    const TMeasSeries* s = m_project.GetSeries(i);
    return s ? FormatTenths(s->object.settings.length) : std::wstring();
}

std::wstring CTerrionDoc::FormatDiameter(int i) const
{
    const TMeasSeries* s = m_project.GetSeries(i);
    return s ? FormatTenths(s->object.settings.diameter) : std::wstring();
}

std::wstring CTerrionDoc::FormatDepth(int i) const
{
    const TMeasSeries* s = m_project.GetSeries(i);
    return s ? FormatTenths(s->object.settings.depth) : std::wstring();
}

std::wstring CTerrionDoc::FormatCorrection(int i) const
{
    const TMeasSeries* s = m_project.GetSeries(i);
    if (!s)
        return std::wstring();
    // Three decimals, so a factor of 1.25 becomes 1.250.
    return CNumberFormat::Fixed(static_cast<double>(s->object.settings.correctionFactor), 3);
}

std::wstring CTerrionDoc::GetResistivityUnit()
{
    // Kilo-ohm centimetres, written with Unicode's ohm sign.
    return L"k\u2126cm";
}

std::wstring CTerrionDoc::GetCurrentUnit()
{
    return L"\u00B5A";
}

bool CTerrionDoc::IsInSummary(int i) const
{
    const TMeasSeries* s = m_project.GetSeries(i);
    return s && s->bInSummary;
}

bool CTerrionDoc::ApplySummaryState(TMeasSeries& series, bool in)
{
    const bool before = series.bInSummary;
    // A series whose mean is exactly 0 never enters the summary: with in set and a mean of 0 it is
    // removed and its flag is cleared.
    if (!in || series.dMean == 0.0)
        m_summary.Remove(&series);
    else if (!series.bInSummary)
        m_summary.Add(&series);
    series.bInSummary = in && series.dMean != 0.0;
    // True only when the flag really changed, which lets callers avoid marking the document as
    // modified for nothing.
    return series.bInSummary != before;
}

void CTerrionDoc::SetInSummary(int i, bool in)
{
    TMeasSeries* s = m_project.GetSeries(i);
    if (!s)
        return;
    if (ApplySummaryState(*s, in))
        SetModified();
    // Views are told even without a change, with the series' index as the hint.
    NotifyViews(nullptr, i);
}

void CTerrionDoc::SetSelectedInSummary(bool in)
{
    bool changed = false;
    for (int i = 0; i < m_project.GetCount(); ++i)
        if (TMeasSeries* s = m_project.GetSeries(i); s->bSelected)
            changed = ApplySummaryState(*s, in) || changed;
    if (changed)
        SetModified();
    NotifyViews(nullptr, -1);
}

void CTerrionDoc::SetAllInSummary(bool in)
{
    bool changed = false;
    for (int i = 0; i < m_project.GetCount(); ++i)
        changed = ApplySummaryState(*m_project.GetSeries(i), in) || changed;
    if (changed)
        SetModified();
    NotifyViews(nullptr, -1);
}

void CTerrionDoc::RebuildSummary()
{
    // The summary is built anew from each series' bInSummary flag, in project order.
    m_summary.RemoveAll();
    for (int i = 0; i < m_project.GetCount(); ++i)
        if (const TMeasSeries* s = m_project.GetSeries(i); s->bInSummary)
            m_summary.Add(s);
    NotifyViews(nullptr, -1);
}

CVersion CTerrionDoc::GetProjectFormatVersion()
{
    return g_projectFormatVersion;
}

void CTerrionDoc::SetSeriesStamps(CTerrionData::FGuidSource guids, CTerrionData::FClock clock)
{
    // The project gets copies, so the same sources can then be moved into the original data.
    m_project.SetGuidSource(guids);
    m_project.SetClock(clock);
    m_original.SetGuidSource(std::move(guids));
    m_original.SetClock(std::move(clock));
}
