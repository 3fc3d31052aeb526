#include "update/wizard/DesktopOpener.h"

#include <wx/process.h>
#include <wx/utils.h>

#include <string>

/// The opener's process: reports its exit status to the opener that started
/// it, if that still listens, and deletes itself.
class CDesktopOpener::CProcess : public wxProcess
{
public:
    CProcess(CDesktopOpener* owner, TDone done) : m_pOwner(owner), m_done(std::move(done)) {}

    void Forget()
    {
        m_pOwner = nullptr;
        m_done = nullptr;
    }

    void OnTerminate(int /*pid*/, int status) override
    {
        TDone done = std::move(m_done);
        if (m_pOwner != nullptr)
            m_pOwner->m_pProcess = nullptr;
        delete this;
        if (done)
            done(status == 0);
    }

private:
    CDesktopOpener* m_pOwner;
    TDone m_done;
};

CDesktopOpener::CDesktopOpener(const wxString& command) : m_command(command)
{
}

CDesktopOpener::~CDesktopOpener()
{
    Forget();
}

void CDesktopOpener::Forget()
{
    if (m_pProcess != nullptr)
        m_pProcess->Forget();
    m_pProcess = nullptr;
}

bool CDesktopOpener::Open(const std::filesystem::path& path, TDone done)
{
    if (m_pProcess != nullptr)
        return false;
    // The path goes as its own bytes: no locale conversion on the way.
    const std::string command(m_command.utf8_string());
    const std::string& file = path.native();
    const char* const argv[] = {command.c_str(), file.c_str(), nullptr};
    auto* process = new CProcess(this, std::move(done));
    m_pProcess = process;
    if (wxExecute(argv, wxEXEC_ASYNC, process) <= 0)
    {
        m_pProcess = nullptr;
        delete process;
        return false;
    }
    return true;
}
