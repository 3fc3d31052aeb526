// The device search finds a simulated Terrion on its COM port, and the driver
// it hands over downloads without further ado: the road of a first download.

#include "device/DeviceSearch.h"
#include "device/VnDevice.h"
#include "streams/ComPortMap.h"
#include "streams/FileException.h"
#include "tests/device/TerrionEndToEnd.h"
#include "tests/simulator/TerrionTcpSimulator.h"
#include "tests/support/FailingFileSystemCalls.h"
#include "tests/support/PtyPair.h"
#include "tests/support/UnprivilegedChild.h"

#include <cerrno>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace TerrionTest
{
namespace
{

class CRecordingCallback : public Device::CCallback
{
public:
    void OnDeviceFound(std::unique_ptr<Device::CVnDevice> device) override
    {
        if (device)
            found.push_back(std::move(device));
        else
            ++ends;
    }
    void OnStatusText(const std::wstring& text) override { texts.push_back(text); }
    void OnFinished(const std::wstring&, int) override {}
    void OnProgress(int, int, std::uint32_t) override {}
    void OnPortRefused(const std::wstring& text) override { refused.push_back(text); }

    std::vector<std::unique_ptr<Device::CVnDevice>> found;
    std::vector<std::wstring> texts;
    std::vector<std::wstring> refused;
    int ends = 0;
};

/// Searches serial port n alone, as the wizard does for a port typed in.
void SearchPort(int port, CRecordingCallback& callback)
{
    Device::CDeviceSearch search(
        callback, [] { return false; }, [](StreamIO::CIoStream*) {});
    Device::SSearchParams params;
    params.nType = Device::typeTerrion;
    params.nPort = Device::portSerial;
    params.nComPort = port;
    search.Run(params);
}

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::wstring NoPermissionLine(int port, const std::string& path)
{
    return L"COM" + std::to_wstring(port) + L" (" + Wide(path) +
           L"): no permission to open the port. The user must be in the group \"dialout\", then log in "
           L"again.";
}

std::wstring InUseLine(int port, const std::string& path)
{
    return L"COM" + std::to_wstring(port) + L" (" + Wide(path) + L"): the port is in use by another program.";
}

std::wstring CannotOpenText(int port)
{
    return L"Search Terrion device on Serial COM" + std::to_wstring(port) + L":...\r\ncould not open port.";
}

TEST(SearchEndToEnd, FindsTheSimulatedTerrionAndHandsOverAWorkingDriver)
{
    constexpr int kPort = 212;
    CTerrionSimulator sim(CTerrionScenario().AddSeries(9, {{123, true, 2, 0x10}}));
    sim.Map(kPort);

    CRecordingCallback callback;
    Device::CDeviceSearch search(
        callback, [] { return false; }, [](StreamIO::CIoStream*) {});
    Device::SSearchParams params;
    params.nType = Device::typeTerrion;
    params.nPort = Device::portSerial;
    params.nComPort = kPort;
    search.Run(params);

    ASSERT_EQ(callback.found.size(), 1u);
    EXPECT_EQ(callback.ends, 1);
    ASSERT_FALSE(callback.texts.empty());
    EXPECT_EQ(callback.texts.back(),
              L"Search Terrion device on Serial COM212:...\r\n Terrion   Serial: TN12-345-6789");

    auto* terrion = dynamic_cast<Device::CTerrionDevice*>(callback.found[0].get());
    ASSERT_NE(terrion, nullptr);
    std::vector<Device::CTerrionDevice::TTerrionObject> objects;
    ASSERT_TRUE(terrion->ReadAllObjects(objects));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].objectNumber, 9);
    EXPECT_EQ(objects[0].ident.firmwareVersion, L"2.0.1");
    ASSERT_EQ(objects[0].readings.size(), 1u);
    EXPECT_DOUBLE_EQ(objects[0].readings[0].value, 12.3);
    EXPECT_EQ(objects[0].readings[0].current, 20);
    callback.found.clear(); // the driver closes its port before the simulator goes
}

/// A simulated Terrion on the instrument's port of the first loopback address
/// where that port is free (in a chroot another program of the machine may
/// hold it on 127.0.0.1); null when it is taken on all that were tried.
std::unique_ptr<CTerrionTcpSimulator> OnAFreeLoopbackAddress(const CTerrionScenario& scenario,
                                                             std::string& address)
{
    for (int host = 1; host <= 32; ++host)
    {
        address = "127.0.0." + std::to_string(host);
        try
        {
            return std::make_unique<CTerrionTcpSimulator>(scenario, address);
        }
        catch (const std::runtime_error&)
        {
        }
    }
    return nullptr;
}

TEST(SearchEndToEnd, FindsTheInstrumentListeningOnTheNetworkPort)
{
    std::string address;
    const auto sim = OnAFreeLoopbackAddress(CTerrionScenario().AddSeries(4, {{80, false, 1, 0x10}}), address);
    ASSERT_NE(sim, nullptr) << "the instrument's port is taken on every loopback address tried";
    const std::wstring ip(address.begin(), address.end());

    CRecordingCallback callback;
    Device::CDeviceSearch search(
        callback, [] { return false; }, [](StreamIO::CIoStream*) {});
    Device::SSearchParams params;
    params.nType = Device::typeTerrion;
    params.nPort = Device::portEthernet;
    params.strIpAddress = ip;
    search.Run(params);

    ASSERT_EQ(callback.found.size(), 1u);
    EXPECT_EQ(callback.ends, 1);
    const std::wstring searching = L"Search Terrion device on Ethernet " + ip + L"...";
    EXPECT_EQ(callback.texts,
              (std::vector<std::wstring>{searching, searching + L"\r\n Terrion   Serial: TN12-345-6789"}));
    Device::CVnDevice& device = *callback.found[0];
    EXPECT_EQ(device.GetPortType(), Device::portEthernet);
    EXPECT_EQ(device.GetPortName(), L"IP:" + ip + L":3728");
    const std::vector<std::uint8_t> received = sim->Received();
    EXPECT_EQ(std::string(received.begin(), received.end()), "\x10@ID@\r");

    // The driver it hands over works over the network as over a serial line.
    auto* terrion = dynamic_cast<Device::CTerrionDevice*>(&device);
    ASSERT_NE(terrion, nullptr);
    std::vector<Device::CTerrionDevice::TTerrionObject> objects;
    ASSERT_TRUE(terrion->ReadAllObjects(objects));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].objectNumber, 4);
    callback.found.clear();
}

// A port the open refuses for a reason the user can mend is named with that
// reason: in the port's status text, below "could not open port.", and once
// to OnPortRefused before the search ends. A port that is not there says no
// more than before.
TEST(SearchEndToEnd, ARefusedPortIsNamedWithItsReason)
{
    constexpr int kPort = 213;
    struct SCase
    {
        const char* what;
        int openError;     ///< the open call fails with it; 0: the system's open
        bool heldByOther;  ///< another opener holds the port (flock, TIOCEXCL)
        bool missing;      ///< the port maps to nothing
        std::wstring line; ///< filled below: the refusal line, empty for none
    };
    CPtyPair pty;
    pty.Map(kPort);
    const std::string path = pty.SlavePath();
    SCase cases[] = {
        {"no permission", EACCES, false, false, NoPermissionLine(kPort, path)},
        {"not permitted", EPERM, false, false, NoPermissionLine(kPort, path)},
        {"held in exclusive mode", EBUSY, false, false, InUseLine(kPort, path)},
        {"held by another program", 0, true, false, InUseLine(kPort, path)},
        {"no such port", 0, false, true, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<StreamIO::CRs232Stream> holder;
        if (c.heldByOther)
            holder = std::make_unique<StreamIO::CRs232Stream>(kPort, StreamIO::ofRead | StreamIO::ofWrite);
        if (c.missing)
            StreamIO::CComPortMap::SetMapping(kPort, "/nonexistent/terrion-test-com213");
        std::optional<CFailingFileSystemCalls> failing;
        if (c.openError != 0)
            failing.emplace(CFailingFileSystemCalls::SFailures{.open = c.openError});

        CRecordingCallback callback;
        SearchPort(kPort, callback);

        failing.reset();
        if (c.missing)
            pty.Map(kPort);
        EXPECT_EQ(callback.ends, 1);
        EXPECT_TRUE(callback.found.empty());
        ASSERT_FALSE(callback.texts.empty());
        EXPECT_EQ(callback.texts.back(), CannotOpenText(kPort) + (c.line.empty() ? L"" : L"\r\n" + c.line));
        EXPECT_EQ(callback.refused, c.line.empty() ? std::vector<std::wstring>{} : std::vector{c.line});
    }
}

// The real thing: a pseudo-terminal the test user may not open (mode 000),
// searched by an ordinary user (as root the search runs in a child process
// that has given root up).
TEST(SearchEndToEnd, APortTheUserMayNotOpenNamesTheDialoutGroup)
{
    constexpr int kPort = 214;
    CPtyPair pty;
    pty.Map(kPort);
    const std::string path = pty.SlavePath();
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    std::wstring result;
    std::string why;
    const bool ran = CUnprivilegedChild::Run(
        [&]
        {
            CRecordingCallback callback;
            SearchPort(kPort, callback);
            std::wstring text = callback.texts.empty() ? L"" : callback.texts.back();
            for (const std::wstring& line : callback.refused)
                text += L"\n" + line;
            return text + L"\n" + std::to_wstring(callback.ends) + L" " +
                   std::to_wstring(callback.found.size());
        },
        &result, &why);
    ::chmod(path.c_str(), before.st_mode & 07777);
    if (!ran && why.rfind("root cannot become nobody", 0) == 0)
    {
        // A user namespace that maps root alone: the open call's refusal
        // (the case above) stands for the system's here.
        std::cout << "Left out the unprivileged search: " << why << std::endl;
        return;
    }
    ASSERT_TRUE(ran) << why;
    const std::wstring line = NoPermissionLine(kPort, path);
    EXPECT_EQ(result, CannotOpenText(kPort) + L"\r\n" + line + L"\n" + line + L"\n1 0");
}

} // namespace
} // namespace TerrionTest
