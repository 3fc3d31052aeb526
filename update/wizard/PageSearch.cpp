/*
 * Searches the server for a newer installer. Activate resets the lines and starts the program's
 * search with the page's relay. The worker's two reports are copied into CallAfter so that
 * Connected and Finished run on the user-interface thread. Finished either stores the installer in
 * the sheet and enables Next, or shows that there is no update and offers Finish. m_bFound gates
 * GetNext, so without an installer the wizard finishes instead of moving to the download page.
 */
#include "update/wizard/PageSearch.h"

#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "resources/wx/WxText.h"
#include "update/wizard/AutoUpdate.h"

#include <wx/sizer.h>

namespace Update
{
namespace
{

/// A text of the table with its Windows line ends made plain.
wxString Text(unsigned id)
{
    wxString text(Resources::WxText(id));
    // Each break becomes a single "\n" before the text reaches CWrappedText.
    text.Replace("\r\n", "\n");
    return text;
}

} // namespace

CPageSearch::CPageSearch(CAutoUpdate* sheet)
    : wxWizardPageSimple(sheet), m_pSheet(sheet), m_relay(std::make_shared<CUpdateRelay>(this))
{
    m_pTitle = new CWrappedText(this, 22013);
    m_pStatus = new CWrappedText(this, 22003);
    m_pResult = new CWrappedText(this, 22006);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTitle, 0, wxEXPAND | wxBOTTOM, 10);
    sizer->Add(m_pStatus, 0, wxEXPAND | wxBOTTOM, 10);
    // The result text gets the stretch share and takes the page's remaining height.
    sizer->Add(m_pResult, 1, wxEXPAND);
    sizer->SetMinSize(FromDIP(wxSize(480, 170)));
    SetSizer(sizer);
    // The result stays hidden until a search finishes.
    m_pResult->Hide();
}

CPageSearch::~CPageSearch()
{
    // After detaching, reports still coming from the worker are not forwarded to this page.
    m_relay->Detach();
}

void CPageSearch::StopSearch()
{
    m_pSheet->Program().StopSearch();
}

void CPageSearch::Activate()
{
    // Reset so that GetNext returns null until this search finds an installer.
    m_bFound = false;
    m_pSheet->SetButtons(false, false, false);
    m_pTitle->SetText(wxString::Format(Text(Resources::Ids::kUpdateSearchingFor),
                                       wxString(m_pSheet->Program().ProductName())));
    m_pTitle->Show();
    m_pStatus->SetText(Text(Resources::Ids::kUpdateConnecting));
    m_pStatus->Show();
    m_pResult->Hide();
    Layout();
    // If the search cannot start, the page shows the no-connection text.
    if (!m_pSheet->Program().StartSearch(m_relay))
        ShowError(Resources::CStringTable::Text(Resources::Ids::kUpdateFtpNoConnection));
}

wxWizardPage* CPageSearch::GetNext() const
{
    // Null makes the forward button finish the wizard instead of moving on.
    return m_bFound ? wxWizardPageSimple::GetNext() : nullptr;
}

void CPageSearch::OnSearchConnected(bool connected, const std::wstring& errorText)
{
    // Called on the worker thread; errorText is copied into the deferred call.
    CallAfter([this, connected, errorText]() { Connected(connected, errorText); });
}

void CPageSearch::OnSearchFinished(bool listed, bool found, const SInstaller& installer)
{
    CallAfter([this, listed, found, installer]() { Finished(listed, found, installer); });
}

void CPageSearch::Connected(bool connected, const std::wstring& errorText)
{
    if (connected)
    {
        m_pStatus->SetText(Text(Resources::Ids::kUpdateReceivingInfo));
        Layout();
        return;
    }
    ShowError(errorText);
}

void CPageSearch::Finished(bool listed, bool found, const SInstaller& installer)
{
    if (!listed)
    {
        StopSearch(); // the worker has reported; its client is ours again
        // The error text is read from the client after the search is stopped.
        ShowError(m_pSheet->Program().Client()->GetLastErrorText());
        return;
    }
    const CProgramUpdate& program = m_pSheet->Program();
    m_pTitle->Hide();
    m_pStatus->Hide();
    if (found)
    {
        // The sheet keeps the installer for the download page.
        m_pSheet->SetInstaller(installer);
        m_bFound = true;
        // Both versions are shown to three parts.
        m_pResult->SetText(wxString::Format(
            Text(Resources::Ids::kUpdateFoundNewer), wxString(program.ProductName()),
            wxString(installer.version.ToString(3)), wxString(program.OwnVersion().ToString(3))));
        m_pSheet->SetButtons(false, true, false);
    }
    else
    {
        m_pResult->SetText(
            wxString::Format(Text(Resources::Ids::kUpdateNoUpdate), wxString(program.ProductName())));
        // With no update, Finish is the only way on.
        m_pSheet->SetButtons(false, false, true);
    }
    m_pResult->Show();
    Layout();
}

void CPageSearch::ShowError(const std::wstring& text)
{
    // Clearing the flag keeps an error from leading on to the download page.
    m_bFound = false;
    m_pTitle->Hide();
    // Never an empty error display.
    m_pStatus->SetText(text.empty() ? Text(Resources::Ids::kUpdateFtpNoConnection) : wxString(text));
    m_pStatus->Show();
    m_pSheet->SetButtons(false, false, true);
    Layout();
}

} // namespace Update
