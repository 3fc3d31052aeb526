#pragma once
// Hands a file to the desktop's opener (xdg-open, as found on the search
// path) and tells whether the desktop opened it. wxLaunchDefaultApplication
// only says that xdg-open was started, while xdg-open itself exits 0 only
// when a handler took the file (3 when it has none). The opener runs on its
// own; its exit status arrives from the event loop, so nothing waits for it.

#include <wx/string.h>

#include <filesystem>
#include <functional>

class CDesktopOpener
{
public:
    /// opened: the opener exited 0.
    using TDone = std::function<void(bool opened)>;

    explicit CDesktopOpener(const wxString& command = wxS("xdg-open"));
    /// A running opener is left to finish on its own; done is not called.
    ~CDesktopOpener();
    CDesktopOpener(const CDesktopOpener&) = delete;
    CDesktopOpener& operator=(const CDesktopOpener&) = delete;

    /// Starts the opener for path; done follows on the user-interface thread
    /// once it has exited. False, without a call of done, when the opener
    /// could not be started or one still runs.
    bool Open(const std::filesystem::path& path, TDone done);
    bool IsRunning() const { return m_pProcess != nullptr; }
    /// Drops the answer of a running opener: done is not called.
    void Forget();

private:
    class CProcess;

    wxString m_command;
    CProcess* m_pProcess = nullptr;
};
