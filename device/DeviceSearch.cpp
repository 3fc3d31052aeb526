/*
 * Runs one device search on the calling thread. Run creates a driver for the requested type and
 * passes control to the serial, USB or Ethernet search. Each candidate stream goes to IdentifyOn,
 * which attaches it to the driver and asks it to identify. HandOver gives a found instrument to
 * the callback and creates a fresh driver for the next candidate. Each port's status text grows by
 * one line per outcome, and the whole text is reported again each time. m_watchStream names the
 * stream the search is blocked on while identifying, and every report first asks the abort poll.
 */
#include "device/DeviceSearch.h"

#include "device/VnDevice.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "resources/TextFormat.h"
#include "streams/ComPortMap.h"
#include "streams/FileException.h"
#include "streams/Rs232Stream.h"
#include "streams/StreamFactory.h"
#include "streams/TextCodec.h"
#include "streams/UsbHostProbeControl.h"
#include "streams/UsbHostStream.h"

#include <cerrno>
#include <vector>

namespace Device
{
namespace
{

using Resources::CStringTable;
using Resources::CTextFormat;
namespace Ids = Resources::Ids;

// Separates the lines of one growing status text.
constexpr const wchar_t* kLineBreak = L"\r\n";

std::wstring FoundText(const SDeviceInfo& info)
{
    return CTextFormat::Format(Ids::kSearchFound, {info.typeName, info.serialNumber});
}

// Clears the watched stream when the probe is left, also by an exception, so
// an abort never reaches a stream that is gone.
class CStreamWatchGuard
{
public:
    // Holds a reference to the owner's m_watchStream member, which outlives every guard made in
    // IdentifyOn.
    explicit CStreamWatchGuard(const CDeviceSearch::TStreamWatch& watch) : m_watch(watch) {}
    ~CStreamWatchGuard() { m_watch(nullptr); }
    CStreamWatchGuard(const CStreamWatchGuard&) = delete;
    CStreamWatchGuard& operator=(const CStreamWatchGuard&) = delete;

private:
    const CDeviceSearch::TStreamWatch& m_watch;
};

} // namespace

CDeviceSearch::CDeviceSearch(CCallback& callback, TAbortTest isAborted, TStreamWatch watchStream)
    : m_callback(callback), m_isAborted(std::move(isAborted)), m_watchStream(std::move(watchStream))
{
}

std::wstring CDeviceSearch::SerialPortText(int port)
{
    return CStringTable::Text(Ids::kSearchSerial) + L" COM" + std::to_wstring(port) + L":";
}

// Chooses the text by the system error of the failed open: EACCES and EPERM give the no-permission
// text, EBUSY the in-use text, and every other error gives no line at all.
std::wstring CDeviceSearch::RefusedPortText(int port, const StreamIO::CFileException& error)
{
    unsigned id = 0;
    switch (error.GetSystemError())
    {
    case EACCES:
    case EPERM:
        id = Ids::kPortRefusedNoPermission; // a node of the "dialout" group, the user not in it
        break;
    case EBUSY:
        id = Ids::kPortRefusedInUse; // held exclusively (flock, TIOCEXCL) by another program
        break;
    default:
        return std::wstring();
    }
    // The device path that the COM number maps to, shown after the COM name so the user can find
    // the node.
    const std::string path = StreamIO::CComPortMap::ResolvePath(port);
    return CTextFormat::Format(id,
                               {L"COM" + std::to_wstring(port), StreamIO::CTextCodec::FromFileName(path)});
}

void CDeviceSearch::Run(const SSearchParams& params)
{
    // Kept so that HandOver can create a new driver of the same type after each instrument found.
    m_nType = params.nType;
    m_pDevice = CreateDevice(params.nType);
    if (!m_pDevice)
    {
        // No driver for that type: nothing to search with.
        ReportEnd();
        return;
    }
    switch (params.nPort)
    {
    case portSerial:
        SearchSerial(params);
        break;
    case portUsb:
        SearchUsb();
        break;
    case portEthernet:
        SearchEthernet(params);
        break;
    default:
        break;
    }
    ReportEnd();
    // The driver goes only after the end report, so no stream stays attached once Run returns.
    m_pDevice.reset();
}

void CDeviceSearch::SearchSerial(const SSearchParams& params)
{
    // Starts at 0 and is increased before each probe, so a scan covers COM1 through kLastComPort.
    // With nSkipPort 3 it tries 1, 2, 4, 5 and so on, wherever a port is present.
    int port = 0;
    bool found = false;
    for (;;)
    {
        if (params.bScanAll)
        {
            ++port;
            // Port numbers with no serial port behind them are not candidates.
            if (port != params.nSkipPort && StreamIO::CComPortMap::IsPresent(port))
                found = ProbeSerialPort(port) || found;
        }
        else
        {
            port = params.nComPort;
            found = ProbeSerialPort(port);
        }
        // In single-port mode the loop always ends after one pass. m_pDevice is null when HandOver
        // could not create a new driver, and there is nothing left to probe with.
        if (m_isAborted() || port >= kLastComPort || !params.bScanAll || (params.bStopAfterFirst && found) ||
            !m_pDevice)
            break;
    }
}

bool CDeviceSearch::ProbeSerialPort(int port)
{
    std::wstring status = SearchText(SerialPortText(port));
    ReportStatus(status);

    std::unique_ptr<StreamIO::CIoStream> stream = OpenOrReport(
        [&]
        {
            // Opened for reading and writing with the serial settings that the driver asks for.
            return std::make_unique<StreamIO::CRs232Stream>(port, StreamIO::ofRead | StreamIO::ofWrite,
                                                            &m_pDevice->GetSerialSettings());
        },
        status, port);
    if (!stream)
        return false;
    return IdentifyOn(std::move(stream), portSerial, status);
}

void CDeviceSearch::SearchUsb()
{
    // One status text for the whole search; each path that cannot be opened adds a line.
    std::wstring status = SearchText(CStringTable::Text(Ids::kSearchUsb));
    ReportStatus(status);
    // A Brivonta2 is looked for among HID probe devices, every other type among bulk USB host
    // devices. A failed enumeration (non-zero result) ends the USB search with only the first
    // status line.
    const bool probe = m_nType == typeBrivonta2;
    std::vector<std::wstring> paths;
    if ((probe ? StreamIO::EnumProbeDevices(paths) : StreamIO::EnumUsbHostDevices(paths)) != 0)
        return;
    for (const std::wstring& path : paths)
    {
        if (m_isAborted() || !m_pDevice)
            break;
        std::unique_ptr<StreamIO::CIoStream> stream;
        try
        {
            if (probe)
                stream = std::make_unique<StreamIO::CUsbHostProbeControl>();
            else
                stream = std::make_unique<StreamIO::CUsbHostStream>();
            // An open that returns false and one that throws are handled alike: the path is added
            // to the status text and the next path is tried.
            if (!stream->Open(path, StreamIO::ofRead | StreamIO::ofWrite))
                stream.reset();
        }
        catch (const StreamIO::CFileException&)
        {
            stream.reset();
        }
        if (!stream)
        {
            status += kLineBreak;
            status += path;
            ReportStatus(status);
            continue;
        }
        // The result is not used: USB always tries every enumerated path, whatever bStopAfterFirst
        // says.
        IdentifyOn(std::move(stream), portUsb, status);
    }
}

void CDeviceSearch::SearchEthernet(const SSearchParams& params)
{
    std::wstring status = SearchText(CStringTable::Text(Ids::kSearchEthernet) + L" " + params.strIpAddress);
    ReportStatus(status);

    std::unique_ptr<StreamIO::CIoStream> stream = OpenOrReport(
        [&]
        {
            // The address becomes a stream name of the form "IP:<address>:3728".
            return StreamIO::CreateStream(L"IP:" + params.strIpAddress + L":" + std::to_wstring(kNetworkPort),
                                          StreamIO::ofRead | StreamIO::ofWrite);
        },
        status);
    if (!stream)
        return;
    IdentifyOn(std::move(stream), portEthernet, status);
}

std::unique_ptr<StreamIO::CIoStream>
CDeviceSearch::OpenOrReport(const std::function<std::unique_ptr<StreamIO::CIoStream>()>& open,
                            std::wstring& status, int serialPort)
{
    std::unique_ptr<StreamIO::CIoStream> stream;
    std::wstring refused;
    try
    {
        // The open either throws, returns null, or returns a stream that is not open. All three
        // end in the "cannot open" line below.
        stream = open();
    }
    catch (const StreamIO::CFileException& error)
    {
        stream.reset();
        // Kept, not swallowed: a port the user may not open is no missing instrument.
        if (serialPort != 0)
            refused = RefusedPortText(serialPort, error);
    }
    if (!stream || !stream->IsOpen())
    {
        status += kLineBreak;
        status += CStringTable::Text(Ids::kSearchCannotOpen);
        if (!refused.empty())
        {
            status += kLineBreak;
            status += refused;
        }
        ReportStatus(status);
        // Sent after the status, so the receiver has already seen the line; an abort suppresses it
        // like every other report.
        if (!refused.empty() && !m_isAborted())
            m_callback.OnPortRefused(refused);
        return nullptr;
    }
    return stream;
}

bool CDeviceSearch::IdentifyOn(std::unique_ptr<StreamIO::CIoStream> stream, NPorts portType,
                               std::wstring& status)
{
    // A stream that cannot be attached is freed at once, so only an attached
    // one is ever watched.
    StreamIO::CIoStream* const port = stream.get();
    const bool attached = m_pDevice->Attach(std::move(stream), portType);
    if (attached)
        m_watchStream(port);
    // Clears the watched stream on every way out, including an exception from Identify.
    const CStreamWatchGuard watchGuard(m_watchStream);

    SDeviceInfo info;
    // Identify runs only on an attached stream; a refused attach counts as no device.
    const bool identified = attached && m_pDevice->Identify(info);
    status += kLineBreak;
    status += identified ? FoundText(info) : CStringTable::Text(Ids::kSearchNoDevice);
    ReportStatus(status);

    // The stream is about to be closed or to change hands: no abort may reach it.
    m_watchStream(nullptr);
    if (!identified)
    {
        // An unattached stream was already freed by Attach, so only an attached one needs
        // detaching.
        if (attached)
            m_pDevice->Detach(); // closes the port
        return false;
    }
    HandOver();
    return true;
}

void CDeviceSearch::ReportStatus(const std::wstring& text)
{
    if (!m_isAborted())
        m_callback.OnStatusText(text);
}

void CDeviceSearch::HandOver()
{
    // After an abort the instrument is deleted here instead of being reported.
    if (m_isAborted())
        m_pDevice.reset();
    else
        m_callback.OnDeviceFound(std::move(m_pDevice));
    // May be null; both serial and USB loops test m_pDevice and stop then.
    m_pDevice = CreateDevice(m_nType);
}

void CDeviceSearch::ReportEnd()
{
    if (!m_isAborted())
        m_callback.OnDeviceFound(nullptr);
}

std::wstring CDeviceSearch::SearchText(const std::wstring& portText) const
{
    // Dereferences m_pDevice. Run returns before any search without a driver, and both loops stop
    // once HandOver leaves it null, so it is set whenever this is reached.
    return CTextFormat::Format(Ids::kSearchDevice, {m_pDevice->GetDisplayName(), portText});
}

} // namespace Device
