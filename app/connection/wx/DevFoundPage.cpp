/*
 * A wizard page that searches for instruments and lets the user pick one. Activate clears earlier
 * results and queues a search start. StartSearch posts the job with a fresh CCallbackRelay. The
 * search callbacks (OnDeviceFound, OnStatusText, OnPortRefused) only queue events, so OnFound,
 * OnStatus and OnRefused update the page from the event loop. A found event carrying no device
 * marks the end of the search and leads to SearchEnded, which enables selection or offers a retry.
 * m_found and the choice list are appended and erased together, so a list index is also an index
 * into m_found; LeaveForward relies on this to hand the chosen device to the sheet.
 */
#include "app/connection/wx/DevFoundPage.h"

#include "app/connection/TextPattern.h"
#include "app/connection/wx/DevSelectSheet.h"
#include "app/connection/wx/DeviceInfoPanel.h"
#include "app/connection/wx/RemoteLoginDlg.h"
#include "device/DeviceThread.h"
#include "platform/wx/UserPrompts.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "resources/TextFormat.h"
#include "resources/wx/WxText.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using Resources::WxText;

namespace
{

namespace Ids = Resources::Ids;

// A prefix longer than the text compares unequal, so the result is false.
bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

CDevFoundPage::CDevFoundPage(CDevSelectSheet* sheet) : wxWizardPageSimple(sheet), m_pSheet(sheet)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(this, wxID_ANY, WxText(Ids::kFoundPageTitle));
    title->SetFont(title->GetFont().Bold());
    column->Add(title, 0, wxBOTTOM, 10);
    m_pStatus = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(420, 80),
                               wxTE_MULTILINE | wxTE_READONLY);
    m_pStatus->SetToolTip(WxText(Ids::kFoundStatusTip));
    column->Add(m_pStatus, 0, wxEXPAND | wxBOTTOM, 10);
    column->Add(new wxStaticText(this, wxID_ANY, WxText(Ids::kFoundSelectLabel)), 0, wxBOTTOM, 4);
    m_pList = new wxChoice(this, wxID_ANY);
    m_pList->SetToolTip(WxText(Ids::kFoundListTip));
    column->Add(m_pList, 0, wxEXPAND | wxBOTTOM, 10);
    m_pInfo = new CDeviceInfoPanel(this, wxSize(420, 100));
    m_pInfo->SetInfoToolTip(WxText(Ids::kWizardInfoTip));
    column->Add(m_pInfo, 1, wxEXPAND);
    SetSizerAndFit(column);

    Bind(WM_START_DEVICE_SEARCH, &CDevFoundPage::StartSearch, this);
    Bind(WM_DEVICE_FOUND, &CDevFoundPage::OnFound, this);
    Bind(WM_SEARCH_STATUS_TEXT, &CDevFoundPage::OnStatus, this);
    Bind(WM_SEARCH_PORT_REFUSED, &CDevFoundPage::OnRefused, this);
    m_pList->Bind(wxEVT_CHOICE, &CDevFoundPage::OnSelection, this);
}

CDevFoundPage::~CDevFoundPage()
{
    // A search still running reports into the void from now on; what it
    // finds later is deleted by the relay.
    DetachRelay();
}

void CDevFoundPage::DetachRelay()
{
    if (m_pRelay)
        m_pRelay->Detach();
    m_pRelay.reset();
}

// "\\.\COM12" gives "@ COM12". "IP:host:port" is cut at its last colon to "@ IP:host". Any other
// name gives empty text.
std::wstring CDevFoundPage::PortText(const std::wstring& portName)
{
    std::wstring text;
    if (StartsWith(portName, L"\\\\.\\COM"))
        text = L"COM" + portName.substr(7);
    else if (StartsWith(portName, L"IP:"))
        text = portName.substr(0, portName.rfind(L':'));
    else if (StartsWith(portName, L"COM"))
        text = portName;
    return text.empty() ? text : L"@ " + text;
}

void CDevFoundPage::Activate()
{
    m_pSheet->SetWizardButtons(true, false);
    DropFound();
    m_pList->Clear();
    m_pInfo->Clear();
    // Queued, so StartSearch runs from the event loop after Activate returns.
    wxQueueEvent(this, new wxCommandEvent(WM_START_DEVICE_SEARCH));
}

void CDevFoundPage::DropFound()
{
    m_found.clear();
}

void CDevFoundPage::StartSearch(wxCommandEvent&)
{
    m_pList->Enable(false);
    m_pSheet->SetWizardButtons(false, false);
    // The old relay is detached before a new one is made, as in the destructor, so an earlier
    // search can no longer report to this page.
    DetachRelay();
    m_pRelay = std::make_shared<Device::CCallbackRelay>(this);
    // Refused ports are collected afresh for each search and reported by SearchEnded.
    m_refused.clear();

    const CConnWizardSettings& settings = m_pSheet->Settings();
    Device::SSearchParams params;
    params.nType = m_pSheet->GetDevice() ? m_pSheet->GetDevice()->GetType() : Device::typeNone;
    params.nPort = static_cast<Device::NPorts>(settings.commPort);
    params.bScanAll = settings.scan > 0;
    params.bStopAfterFirst = settings.stopScan > 0;
    params.nComPort = settings.comPort;
    // -1 here skips no port.
    params.nSkipPort = -1;
    params.strIpAddress = settings.ipAddress;
    m_bSearching = true;
    if (!Device::PostSearchJob(m_pRelay, params))
    {
        // No worker to run it: the search ends at once, as one that found nothing.
        m_bSearching = false;
        SearchEnded();
    }
}

// Ownership of the device moves into the event. A null device is how the end of the search
// arrives.
void CDevFoundPage::OnDeviceFound(std::unique_ptr<Device::CVnDevice> device)
{
    wxQueueEvent(this, new CDeviceFoundEvent(WM_DEVICE_FOUND, std::move(device)));
}

void CDevFoundPage::OnStatusText(const std::wstring& text)
{
    auto* event = new wxThreadEvent(WM_SEARCH_STATUS_TEXT);
    event->SetString(wxString(text));
    wxQueueEvent(this, event);
}

void CDevFoundPage::OnStatus(wxThreadEvent& event)
{
    m_pStatus->SetValue(event.GetString());
}

void CDevFoundPage::OnPortRefused(const std::wstring& text)
{
    auto* event = new wxThreadEvent(WM_SEARCH_PORT_REFUSED);
    event->SetString(wxString(text));
    wxQueueEvent(this, event);
}

void CDevFoundPage::OnRefused(wxThreadEvent& event)
{
    m_refused.push_back(event.GetString().ToStdWstring());
}

void CDevFoundPage::OnFound(CDeviceFoundEvent& event)
{
    std::unique_ptr<Device::CVnDevice> device = event.TakeDevice();
    if (!device)
    {
        m_bSearching = false;
        SearchEnded();
        return;
    }
    Device::SDeviceInfo info;
    // A device whose ID query fails gets a message and is dropped when it goes out of scope.
    if (!device->QueryId(info))
    {
        m_pStatus->AppendText(WxText(Ids::kBadConnection));
        return; // the instrument is deleted here
    }
    const std::wstring line = CTextPattern::Format(
        Resources::CStringTable::Text(Ids::kFoundDeviceLine),
        {Device::GetTypeName(device->GetType()), info.serialNumber, PortText(device->GetPortName())});
    // The device and its line are added together so their indices match, and each new entry is
    // selected.
    m_found.push_back(std::move(device));
    m_pList->SetSelection(m_pList->Append(wxString(line)));
}

// When something was found, selection is enabled. Otherwise refused ports are listed under the
// status and the user may retry. A retry queues a new search and returns without notifying the
// sheet.
void CDevFoundPage::SearchEnded()
{
    if (!m_found.empty())
    {
        m_pStatus->SetValue(WxText(Ids::kSearchFinishedFound));
        m_pList->Enable(true);
        m_pSheet->SetWizardButtons(true, m_pList->GetSelection() != wxNOT_FOUND);
        ShowInfo();
    }
    else
    {
        // A refused port is most often the whole story (the user not in the
        // port's group): say so rather than only that nothing answered.
        std::wstring refused;
        for (const std::wstring& line : m_refused)
            refused += (refused.empty() ? L"" : L"\r\n") + line;
        std::wstring status = Resources::CStringTable::Text(Ids::kSearchFinishedNoDevice);
        if (!refused.empty())
            status += L"\r\n" + refused;
        m_pStatus->SetValue(wxString(status));
        const wxString question =
            refused.empty() ? WxText(Ids::kNoDeviceRetry)
                            : wxString(Resources::CTextFormat::Format(Ids::kNoDeviceRefusedRetry, {refused}));
        if (m_pSheet->Prompts().Ask(m_pSheet, question, CUserPrompts::buttonsRetryCancel,
                                    CUserPrompts::iconQuestion) == CUserPrompts::answerRetry)
        {
            wxQueueEvent(this, new wxCommandEvent(WM_START_DEVICE_SEARCH));
            return;
        }
        m_pSheet->SetWizardButtons(true, false);
    }
    m_pSheet->Notify(CDevSelectSheet::stepSearchEnded);
}

void CDevFoundPage::ShowInfo()
{
    const int selection = m_pList->GetSelection();
    // The bounds check guards against the list and m_found drifting apart.
    if (selection == wxNOT_FOUND || static_cast<std::size_t>(selection) >= m_found.size())
        return;
    m_pInfo->SetInfoText(m_found[static_cast<std::size_t>(selection)]->GetInfoText());
}

void CDevFoundPage::OnSelection(wxCommandEvent&)
{
    const bool selected = m_pList->GetSelection() != wxNOT_FOUND;
    m_pSheet->SetWizardButtons(true, selected);
    if (selected)
        ShowInfo();
}

// Refused while a search runs or without a valid selection. On success the device moves to the
// sheet, and its entry leaves both m_found and the list, keeping their indices aligned.
bool CDevFoundPage::LeaveForward()
{
    const int selection = m_pList->GetSelection();
    if (m_bSearching || selection == wxNOT_FOUND || static_cast<std::size_t>(selection) >= m_found.size())
        return false;
    const auto index = static_cast<std::size_t>(selection);
    if (!CheckLogin(*m_found[index]))
        return false;
    m_pSheet->SetDevice(std::move(m_found[index]));
    m_found.erase(m_found.begin() + static_cast<std::ptrdiff_t>(index));
    m_pList->Delete(static_cast<unsigned>(selection));
    return true;
}

void CDevFoundPage::LeaveBackward()
{
    DropFound();
    m_pList->Clear();
}

// Bit 2 of the required flags pairs with the super-user prompt and bit 1 with the password prompt.
// Each Retry queries the rights again. Example: required 3 and rights 1 give the super-user
// prompt; after Retry, (1 & 3) != 3, so the loop asks the device again.
bool CDevFoundPage::CheckLogin(Device::CVnDevice& device)
{
    const std::uint16_t required = m_pSheet->GetLoginFlags();
    if (required == 0)
        return true;
    for (;;)
    {
        Device::SLoginInfo info;
        if (!device.RemoteLogin(info))
        {
            // When login fails and rights lack bit 1, only an error is shown; otherwise the login
            // dialog's result decides.
            if (!(info.rights & 1))
            {
                m_pSheet->Prompts().Ask(m_pSheet, Ids::kLoginUnknownError, CUserPrompts::buttonsOk,
                                        CUserPrompts::iconError);
                return false;
            }
            CRemoteLoginDlg login(m_pSheet, &device, m_pSheet->Prompts());
            return login.ShowModal() == wxID_OK;
        }
        if ((required & 2) && !(info.rights & 2) &&
            m_pSheet->Prompts().Ask(m_pSheet, Ids::kLoginNeedsSuperUser, CUserPrompts::buttonsRetryCancel,
                                    CUserPrompts::iconExclamation) != CUserPrompts::answerRetry)
            return false;
        if ((required & 1) && !(info.rights & 1) &&
            m_pSheet->Prompts().Ask(m_pSheet, Ids::kLoginNeedsPassword, CUserPrompts::buttonsRetryCancel,
                                    CUserPrompts::iconExclamation) != CUserPrompts::answerRetry)
            return false;
        if ((info.rights & required) == required)
            return true;
    }
}
