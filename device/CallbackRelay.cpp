/*
 * Passes each job callback on to a target while holding a mutex, so another thread can cut the
 * link with Detach(). Once detached, every call is dropped, and a found instrument is destroyed
 * instead.
 */
#include "device/CallbackRelay.h"

#include "device/VnDevice.h"

namespace Device
{

// The detailed-progress flag is copied from the target only here, so later changes on the target
// are not seen.
CCallbackRelay::CCallbackRelay(CCallback* target) : m_pTarget(target)
{
    if (target != nullptr)
        SetDetailedProgress(target->IsDetailedProgress());
}

void CCallbackRelay::Detach()
{
    // Every forwarding call holds this lock while it calls the target, so Detach() waits for a
    // call already running and no call reaches the target after it returns.
    std::lock_guard guard(m_lock);
    m_pTarget = nullptr;
}

bool CCallbackRelay::IsAttached() const
{
    std::lock_guard guard(m_lock);
    return m_pTarget != nullptr;
}

void CCallbackRelay::OnDeviceFound(std::unique_ptr<CVnDevice> device)
{
    {
        std::lock_guard guard(m_lock);
        if (m_pTarget != nullptr)
        {
            m_pTarget->OnDeviceFound(std::move(device));
            return;
        }
    }
    // Nobody listens any more: the instrument (and its port) goes away here,
    // outside the lock, so a slow close never holds up Detach().
    device.reset();
}

void CCallbackRelay::OnStatusText(const std::wstring& text)
{
    std::lock_guard guard(m_lock);
    if (m_pTarget != nullptr)
        m_pTarget->OnStatusText(text);
}

void CCallbackRelay::OnFinished(const std::wstring& text, int code)
{
    std::lock_guard guard(m_lock);
    if (m_pTarget != nullptr)
        m_pTarget->OnFinished(text, code);
}

void CCallbackRelay::OnProgress(int value, int bar, std::uint32_t durationMs)
{
    std::lock_guard guard(m_lock);
    if (m_pTarget != nullptr)
        m_pTarget->OnProgress(value, bar, durationMs);
}

void CCallbackRelay::OnPortRefused(const std::wstring& text)
{
    std::lock_guard guard(m_lock);
    if (m_pTarget != nullptr)
        m_pTarget->OnPortRefused(text);
}

} // namespace Device
