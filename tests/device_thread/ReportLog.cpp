/*
 * Records the reports of a device job in lists and counters under one mutex, and wakes every
 * waiter through one condition variable after each change. The Add methods run on whichever thread
 * sends the report. WaitForTexts and WaitForEnd block the test thread until their condition holds,
 * or return false once the timeout passes. The readers return copies taken under the lock, so a
 * test can inspect them while reports keep arriving.
 */
#include "tests/device_thread/ReportLog.h"

#include <chrono>

namespace TerrionTest
{

void CReportLog::AddText(const std::wstring& text)
{
    std::lock_guard guard(m_lock);
    m_texts.push_back(text);
    m_changed.notify_all();
}

void CReportLog::AddFound(std::unique_ptr<Device::CVnDevice> device)
{
    std::lock_guard guard(m_lock);
    // A null device is the end-of-search signal, so it is counted in m_nEnds instead of being
    // stored.
    if (device)
        m_found.push_back(std::move(device));
    else
        ++m_nEnds;
    m_changed.notify_all();
}

void CReportLog::AddFinished(const std::wstring&, int)
{
    std::lock_guard guard(m_lock);
    ++m_nFinished;
    m_changed.notify_all();
}

void CReportLog::AddRefused(const std::wstring& text)
{
    std::lock_guard guard(m_lock);
    m_refused.push_back(text);
    m_changed.notify_all();
}

bool CReportLog::WaitForTexts(std::size_t count, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    // The condition is checked before any waiting, so texts that arrived before the call satisfy
    // it at once.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_texts.size() >= count; });
}

bool CReportLog::WaitForEnd(int timeoutMs)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_nEnds > 0; });
}

std::vector<std::wstring> CReportLog::Texts() const
{
    std::lock_guard guard(m_lock);
    return m_texts;
}

std::vector<std::wstring> CReportLog::Refused() const
{
    std::lock_guard guard(m_lock);
    return m_refused;
}

int CReportLog::Ends() const
{
    std::lock_guard guard(m_lock);
    return m_nEnds;
}

std::size_t CReportLog::FoundCount() const
{
    std::lock_guard guard(m_lock);
    return m_found.size();
}

std::vector<std::wstring> CReportLog::FoundSerials() const
{
    std::lock_guard guard(m_lock);
    std::vector<std::wstring> serials;
    for (const auto& device : m_found)
        serials.push_back(device->GetSerialNumber());
    return serials;
}

std::vector<std::wstring> CReportLog::FoundPorts() const
{
    std::lock_guard guard(m_lock);
    std::vector<std::wstring> ports;
    for (const auto& device : m_found)
        ports.push_back(device->GetPortName());
    return ports;
}

void CReportLog::ReleaseFound()
{
    std::vector<std::unique_ptr<Device::CVnDevice>> found;
    {
        std::lock_guard guard(m_lock);
        // The devices are swapped out under the lock but destroyed when found goes out of scope,
        // after the lock is released. Their destructors, which close ports, therefore never run
        // while m_lock is held.
        found.swap(m_found);
    }
}

} // namespace TerrionTest
