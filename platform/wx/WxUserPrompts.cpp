/*
 * Turns a kind of message box into wx style flags, relabels buttons that lack stock labels, and
 * maps the pressed button back to the core's answer through that same kind. File choosing wraps a
 * wxFileDialog, then completes a save name with the default extension and asks again about
 * replacing the completed file.
 */
#include "platform/wx/WxUserPrompts.h"

#include "platform/wx/MessageFit.h"
#include "resources/StringIds.h"
#include "resources/TextFormat.h"
#include "resources/wx/WxText.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

using Resources::CTextFormat;
using Resources::WxText;

// Sets the button flags first, then adds one icon flag; an icon outside the four cases leaves the
// buttons alone.
long CWxUserPrompts::Style(NButtons buttons, NIcon icon)
{
    long style = 0;
    switch (buttons)
    {
    case buttonsOk:
        style = wxOK;
        break;
    case buttonsOkCancel:
    case buttonsRetryCancel:
        style = wxOK | wxCANCEL;
        break;
    case buttonsYesNo:
        style = wxYES_NO;
        break;
    case buttonsYesNoCancel:
        style = wxYES_NO | wxCANCEL;
        break;
    case buttonsAbortRetryIgnore:
        // Abort is the box's first button and its default, as on Windows.
        style = wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT;
        break;
    }
    switch (icon)
    {
    case iconInformation:
        return style | wxICON_INFORMATION;
    case iconExclamation:
        return style | wxICON_EXCLAMATION;
    case iconQuestion:
        return style | wxICON_QUESTION;
    case iconError:
        return style | wxICON_ERROR;
    }
    return style;
}

// Must read result against the same layout Style chose, so the two switches change together. For
// example, wxID_NO from a Yes/No/Cancel box gives answerNo, and any other non-Yes result gives
// answerCancel.
CUserPrompts::NAnswer CWxUserPrompts::AnswerOf(NButtons buttons, int result)
{
    switch (buttons)
    {
    // An OK-only box answers OK however it was closed.
    case buttonsOk:
        return answerOk;
    case buttonsOkCancel:
        return result == wxID_OK ? answerOk : answerCancel;
    case buttonsRetryCancel:
        return result == wxID_OK ? answerRetry : answerCancel;
    case buttonsYesNo:
        return result == wxID_YES ? answerYes : answerNo;
    case buttonsYesNoCancel:
        return result == wxID_YES ? answerYes : (result == wxID_NO ? answerNo : answerCancel);
    case buttonsAbortRetryIgnore:
        // Cancel reads Abort, No Retry and Yes Ignore; Escape and the close
        // box give Cancel, so they abort as well.
        if (result == wxID_NO)
            return answerRetry;
        return result == wxID_YES ? answerIgnore : answerAbort;
    }
    return answerCancel;
}

CUserPrompts::NAnswer CWxUserPrompts::ShowMessage(wxWindow* owner, const SMessage& message)
{
    // The text is set after construction because fitting it needs the dialog's own font.
    wxMessageDialog dialog(owner, wxString(), message.caption, Style(message.buttons, message.icon));
    dialog.SetMessage(CMessageFit::ForScreen(message.text, owner, dialog.GetFont()));
    // Buttons other than OK, Cancel, Yes and No have no stock label in a wx
    // box: they get texts, and the answer follows what each button reads.
    if (message.buttons == buttonsRetryCancel)
        dialog.SetOKCancelLabels(WxText(Resources::Ids::kButtonRetry), WxText(Resources::Ids::kButtonCancel));
    else if (message.buttons == buttonsAbortRetryIgnore)
        dialog.SetYesNoCancelLabels(WxText(Resources::Ids::kButtonIgnore),
                                    WxText(Resources::Ids::kButtonRetry),
                                    WxText(Resources::Ids::kButtonAbort));
    return AnswerOf(message.buttons, dialog.ShowModal());
}

bool CWxUserPrompts::ChooseFile(wxWindow* owner, const SFileRequest& request, wxString* path)
{
    wxString chosen;
    if (!ShowFileDialog(owner, request, &chosen))
        return false;
    // Only the part after the last slash is searched for a dot, so a dotted folder does not count
    // as an extension. With extension vnr, "/a.b/report" becomes "/a.b/report.vnr".
    if (request.save && !request.defaultExtension.empty() && chosen.AfterLast(L'/').Find(L'.') == wxNOT_FOUND)
    {
        chosen += L"." + request.defaultExtension;
        // Any answer but Yes returns false and leaves path untouched.
        if (request.overwritePrompt && wxFileExists(chosen) &&
            Ask(owner,
                wxString(CTextFormat::Format(Resources::Ids::kExportReplaceFile, {chosen.ToStdWstring()})),
                buttonsYesNo, iconQuestion) != answerYes)
            return false;
    }
    *path = chosen;
    return true;
}

bool CWxUserPrompts::ShowFileDialog(wxWindow* owner, const SFileRequest& request, wxString* path)
{
    // Opening demands an existing file, while saving lets the dialog prompt about overwriting only
    // when the request asks for it.
    long style = request.save ? wxFD_SAVE : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (request.save && request.overwritePrompt)
        style |= wxFD_OVERWRITE_PROMPT;
    wxFileDialog dialog(owner, wxFileSelectorPromptStr, wxEmptyString, request.initialName, request.wildcard,
                        style);
    // Any result but OK leaves path unwritten.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *path = dialog.GetPath();
    return true;
}
