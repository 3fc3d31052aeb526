/*
 * Runs the other X client as a child process, sending it one command line and reading back one
 * answer line, and pumps the wx event loop so the test's own clipboard code keeps running while it
 * waits.
 */
#include "tests/platform_wx/XClipboardOwner.h"

#include <wx/app.h>

#include <thread>
#include <unistd.h>

namespace TerrionTest
{

std::string CXClipboardOwner::Send(const std::string& command)
{
    // A failed write gives an empty answer, which Requests turns into -1.
    if (!m_child.Write(command + "\n"))
        return {};
    std::string text = m_child.ReadLine();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

int CXClipboardOwner::Requests(const std::string& target)
{
    const std::string answer = Send(target.empty() ? "count" : "count " + target);
    // The command is "count" alone when no target is named.
    return answer.empty() ? -1 : std::stoi(answer);
}

bool PumpEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        // done() is checked before the deadline, so a condition that already holds returns true
        // even with a zero limit.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void PumpEventsFor(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        // Unlike PumpEventsUntil, idle handlers also run here.
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace TerrionTest
