/*
 * Finds the upgrade tool from a program folder, runs it with its path as the only argument while
 * blocking the caller, and reports a failed start through the prompts.
 */
#include "app/connection/wx/UpgradeTool.h"

#include "platform/wx/UserPrompts.h"
#include "platform/wx/WxPath.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace
{

wxString RunningProgramFolder()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

} // namespace

// Delegates to the folder constructor with the folder of the running executable.
CUpgradeTool::CUpgradeTool() : CUpgradeTool(RunningProgramFolder())
{
}

CUpgradeTool::CUpgradeTool(const wxString& programFolder) : m_path(CWxPath::ToCore(programFolder))
{
}

wxString CUpgradeTool::GetPath() const
{
    return CWxPath::FromCore(m_path.Get());
}

bool CUpgradeTool::Run() const
{
    if (!m_path.IsRunnable())
        return false;
    // The path as one argument: no shell, no splitting at blanks or quotes.
    const wxString path = GetPath();
    const wchar_t* const argv[] = {path.wc_str(), nullptr};
    // With wxEXEC_BLOCK, wxExecute returns the tool's exit code, or -1 when it could not be run,
    // so any exit code counts as started, even a non-zero one.
    return wxExecute(argv, wxEXEC_BLOCK) != -1;
}

void CUpgradeTool::ShowNotStarted(CUserPrompts& prompts, wxWindow* parent) const
{
    prompts.Ask(parent, wxString(m_path.NotStartedMessage()), CUserPrompts::buttonsOk,
                CUserPrompts::iconExclamation);
}
