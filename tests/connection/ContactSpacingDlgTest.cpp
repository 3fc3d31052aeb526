// The measurement-settings dialog: the k it shows while the user types, its
// checks on OK, and the shape read back by position whatever the language.

#include "app/connection/wx/ContactSpacingDlg.h"
#include "app/connection/wx/ProgressRepaint.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "tests/connection/ConnectionTestSupport.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/support/NativeWindows.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace ConnectionTest;
namespace Ids = Resources::Ids;
using Msg = CUserPrompts;
using TMeasSettings = Device::CTerrionDevice::TMeasSettings;

// The record each dialog fixture starts from: surface mode, flat shape, geometric correction, k of
// 1.0; spacings and lengths are held in tenths, so 380 shows as 38.0 and 500 stands for 50.
TMeasSettings SurfaceFlat()
{
    TMeasSettings record{};
    record.defaultSpacing = 500;
    record.spacingWord = 0xFFFF;
    record.format = 1;
    record.contactSpacing = 0xFFFF;
    record.correctionFactor = 1.0f;
    record.mode = Device::NMeasurementMode::Surface;
    record.shape = Device::NSpecimenShape::Flat;
    record.correctionKind = Device::NCorrectionKind::Geometric;
    return record;
}

// SetValue alone sends no wxEVT_RADIOBUTTON, so the event is built and processed by hand to run
// the dialog's handlers as a user click would.
void Click(wxRadioButton* button)
{
    button->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// SetSelection sends no wxEVT_CHOICE either; the event carries the position in its int as a real
// choice does.
void Choose(wxChoice* list, int position)
{
    list->SetSelection(position);
    wxCommandEvent event(wxEVT_CHOICE, list->GetId());
    event.SetEventObject(list);
    event.SetInt(position);
    list->GetEventHandler()->ProcessEvent(event);
}

// Sends OK's button event straight to its handler, so the dialog's checks run without a mouse and
// whether or not the dialog is shown modally.
void PressOk(CContactSpacingDlg& dialog)
{
    wxCommandEvent click(wxEVT_BUTTON, dialog.OkButton()->GetId());
    click.SetEventObject(dialog.OkButton());
    dialog.OkButton()->GetEventHandler()->ProcessEvent(click);
}

// Each test gets a fresh dialog with no parent; messages is declared before dialog so it is built
// first, as the dialog is handed it.
class ContactSpacingDialog : public ::testing::Test
{
protected:
    ContactSpacingDialog() : dialog(nullptr, messages) { dialog.SetRecord(SurfaceFlat()); }

    CScriptedPrompts messages;
    CContactSpacingDlg dialog;
};

// SetRecord shows the stored k of 1.25 as it is rather than working it out from the shape, and the
// custom factor shows -- while geometric correction is chosen.
TEST_F(ContactSpacingDialog, StartsFromTheRecordWithoutRecalculating)
{
    TMeasSettings record = SurfaceFlat();
    record.correctionFactor = 1.25f; // stored k, shown as it is
    record.customSpacing = true;
    record.contactSpacing = 380;
    dialog.SetRecord(record);
    EXPECT_TRUE(dialog.Surface()->GetValue());
    EXPECT_TRUE(dialog.CustomSpacing()->GetValue());
    EXPECT_EQ(dialog.SpacingEdit()->GetValue(), wxString(wxS("38.0")));
    EXPECT_EQ(dialog.TotalEdit()->GetValue(), wxString(wxS("1.250")));
    EXPECT_EQ(dialog.CustomFactorEdit()->GetValue(), wxString(wxS("--")));
    EXPECT_EQ(dialog.ShapeList()->GetStringSelection(), wxString(wxS("Flat")));
    EXPECT_FALSE(dialog.LengthEdit()->IsEnabled());
    EXPECT_FALSE(dialog.TotalEdit()->IsEnabled());
    EXPECT_TRUE(dialog.SpacingEdit()->IsEnabled());
}

TEST_F(ContactSpacingDialog, ShowsTheLiveFactorOfEachShape)
{
    // Every edit recomputes k at once: with spacing 50, a cylinder of length 300 and diameter 100
    // gives 2.336.
    Click(dialog.CustomSpacing());
    dialog.SpacingEdit()->SetValue(wxS("50"));
    Choose(dialog.ShapeList(), 1); // cylinder
    EXPECT_EQ(dialog.DiameterLabel()->GetLabel(), wxString(wxS("Diameter:")));
    dialog.LengthEdit()->SetValue(wxS("300"));
    dialog.DiameterEdit()->SetValue(wxS("100"));
    EXPECT_EQ(dialog.TotalEdit()->GetValue(), wxString(wxS("2.336")));
    dialog.DiameterEdit()->SetValue(wxS("250")); // d/a = 5: out of range
    EXPECT_EQ(dialog.TotalEdit()->GetValue(), wxString(wxS("--")));

    // Bulk clears the spacing to -- and disables custom correction; the shape list changes with
    // the mode, so position 1 is now the prism and Depth takes input.
    Click(dialog.Bulk());
    EXPECT_EQ(dialog.SpacingEdit()->GetValue(), wxString(wxS("--")));
    EXPECT_FALSE(dialog.CustomCorrection()->IsEnabled());
    Choose(dialog.ShapeList(), 1); // prism
    EXPECT_EQ(dialog.DiameterLabel()->GetLabel(), wxString(wxS("Width:")));
    EXPECT_TRUE(dialog.DepthEdit()->IsEnabled());
    dialog.LengthEdit()->SetValue(wxS("100"));
    dialog.DiameterEdit()->SetValue(wxS("50"));
    dialog.DepthEdit()->SetValue(wxS("200"));
    // This prism of 100 by 50 by 200 gives k of 10.000, the same factor the OK test below finds in
    // the record.
    EXPECT_EQ(dialog.TotalEdit()->GetValue(), wxString(wxS("10.000")));

    Click(dialog.Surface());
    Choose(dialog.ShapeList(), 0); // flat
    EXPECT_EQ(dialog.TotalEdit()->GetValue(), wxString(wxS("1.000")));
    // Custom correction takes the shape list out of use and takes k from the typed factor instead,
    // so 2.5 shows as 2.500.
    Click(dialog.CustomCorrection());
    EXPECT_FALSE(dialog.ShapeList()->IsEnabled());
    EXPECT_TRUE(dialog.CustomFactorEdit()->IsEnabled());
    dialog.CustomFactorEdit()->SetValue(wxS("0.05"));
    EXPECT_EQ(dialog.TotalEdit()->GetValue(), wxString(wxS("0.000")));
    dialog.CustomFactorEdit()->SetValue(wxS("2.5"));
    EXPECT_EQ(dialog.TotalEdit()->GetValue(), wxString(wxS("2.500")));

    // Bulk always corrects geometrically, and no custom factor shows.
    Click(dialog.Bulk());
    // Switching to bulk resets the correction to geometric even after a custom factor was chosen
    // and typed.
    EXPECT_TRUE(dialog.Geometric()->GetValue());
    EXPECT_EQ(dialog.CustomFactorEdit()->GetValue(), wxString(wxS("--")));
    EXPECT_FALSE(dialog.CustomFactorEdit()->IsEnabled());
}

/// What is wrong with the dialog's labels as they stand now: a label
/// narrower than its text with its font, or one that runs into another
/// window; empty when every label shows whole.
std::string CutLabels(const wxWindow& dialog)
{
    std::string faults;
    for (const wxWindow* child : dialog.GetChildren())
    {
        const auto* label = dynamic_cast<const wxStaticText*>(child);
        if (!label || !label->IsShown())
            continue;
        const std::string text = label->GetLabel().ToStdString();
        const wxRect at = label->GetRect();
        // A label counts as cut when its rectangle is narrower than its text's extent in its own
        // font; the height is not checked.
        if (at.width < label->GetTextExtent(label->GetLabel()).x)
            faults += "\"" + text + "\" is cut; ";
        // Every other shown child is tried against the label, other labels too, so an overlap of
        // two labels is reported once from each side.
        for (const wxWindow* other : dialog.GetChildren())
            if (other != child && other->IsShown() && other->GetRect().Intersects(at))
                faults += "\"" + text + "\" runs into a " +
                          wxString(other->GetClassInfo()->GetClassName()).ToStdString() + "; ";
    }
    return faults;
}

// Every label shows whole and clear of its field in every mode and shape,
// as the dialog starts and after each switch, at the default text size and
// at a 150 % desktop text scale.
TEST(ContactSpacingDialogLabels, EveryLabelShowsWholeInEveryModeAndShape)
{
    // The second starting record is bulk with a prism, so the steps run once from each mode.
    TMeasSettings bulk = SurfaceFlat();
    bulk.mode = Device::NMeasurementMode::Bulk;
    bulk.shape = Device::NSpecimenShape::Prism;
    struct SStep
    {
        const char* name;
        std::function<void(CContactSpacingDlg&)> act;
    };
    const std::vector<SStep> steps = {
        {"as it starts", [](CContactSpacingDlg&) {}},
        {"the other shape", [](CContactSpacingDlg& dialog) { Choose(dialog.ShapeList(), 1); }},
        {"the first shape", [](CContactSpacingDlg& dialog) { Choose(dialog.ShapeList(), 0); }},
        {"bulk", [](CContactSpacingDlg& dialog) { Click(dialog.Bulk()); }},
        {"bulk prism", [](CContactSpacingDlg& dialog) { Choose(dialog.ShapeList(), 1); }},
        {"bulk cylinder again", [](CContactSpacingDlg& dialog) { Choose(dialog.ShapeList(), 0); }},
        {"surface again", [](CContactSpacingDlg& dialog) { Click(dialog.Surface()); }},
        {"custom correction", [](CContactSpacingDlg& dialog) { Click(dialog.CustomCorrection()); }},
    };
    // 0.0 means the default text size; 144 dpi is the 150 % scale.
    for (const double dpi : {0.0, 144.0})
    {
        // SetTextResolution hands back the previous resolution, which is put back after both
        // records have run.
        const double resolution = dpi > 0 ? TerrionTest::SetTextResolution(dpi) : 0.0;
        for (const TMeasSettings& record : {SurfaceFlat(), bulk})
        {
            const bool startsBulk = record.mode == Device::NMeasurementMode::Bulk;
            SCOPED_TRACE(testing::Message() << (dpi > 0 ? "150 %" : "default") << " text, starting "
                                            << (startsBulk ? "bulk" : "surface"));
            CScriptedPrompts messages;
            CContactSpacingDlg dialog(nullptr, messages);
            dialog.SetRecord(record);
            // The steps run from inside ShowModal's loop, so the dialog is laid out and on screen;
            // each step is checked before and after a forced repaint, and EndModal lets ShowModal
            // return Cancel.
            wxTheApp->CallAfter(
                [&]
                {
                    for (const SStep& step : steps)
                    {
                        step.act(dialog);
                        EXPECT_EQ(CutLabels(dialog), "") << step.name;
                        CProgressRepaint::Now(&dialog);
                        EXPECT_EQ(CutLabels(dialog), "") << step.name << ", painted";
                        // Only one step per run is photographed, so each mode and text size leaves
                        // one picture.
                        if (std::string(step.name) == "bulk cylinder again")
                            SaveScreenshot(&dialog, std::string("contact_spacing_labels_") +
                                                        (dpi > 0 ? "150" : "100") +
                                                        (startsBulk ? "_bulk" : "_surface"));
                    }
                    dialog.EndModal(wxID_CANCEL);
                });
            EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        }
        if (dpi > 0)
            TerrionTest::SetTextResolution(resolution);
    }
}

/// The dialog's window that holds GTK's keyboard focus, or null.
wxWindow* Focused(wxWindow* dialog)
{
    // Asks GTK about each top-level child, so a control built from inner native widgets still
    // counts as focused; the first such child in child order wins.
    for (wxWindow* child : dialog->GetChildren())
        if (TerrionTest::HasKeyboardFocusWithin(child))
            return child;
    return nullptr;
}

/// Runs the main loop until the keyboard focus has moved off from; the
/// dialog's window that has it then, or null when it stays for 3 s.
wxWindow* FocusAfter(wxWindow* dialog, wxWindow* from)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Yield(true) returns quietly instead of asserting when a yield is already under way, as
        // it can be inside ShowModal's loop.
        wxTheApp->Yield(true);
        if (wxWindow* focus = Focused(dialog); focus && focus != from)
            return focus;
        wxMilliSleep(10);
    }
    return nullptr;
}

TEST_F(ContactSpacingDialog, TheGeometryStandsUnderItsChoiceAndTabGoesDownTheDialog)
{
    std::vector<wxWindow*> visited;
    wxTheApp->CallAfter(
        [&]
        {
            Click(dialog.Bulk());
            Choose(dialog.ShapeList(), 1); // prism: every dimension takes input
            const auto top = [](const wxWindow* window) { return window->GetScreenRect().y; };
            // The screen tops must rise strictly down the dialog in this order, from the spacing
            // to the custom correction.
            EXPECT_LT(top(dialog.SpacingEdit()), top(dialog.Geometric()));
            EXPECT_LT(top(dialog.Geometric()), top(dialog.ShapeList()));
            EXPECT_LT(top(dialog.ShapeList()), top(dialog.LengthEdit()));
            EXPECT_LT(top(dialog.LengthEdit()), top(dialog.DiameterEdit()));
            EXPECT_LT(top(dialog.DiameterEdit()), top(dialog.DepthEdit()));
            EXPECT_LT(top(dialog.DepthEdit()), top(dialog.CustomCorrection()));
            EXPECT_GT(dialog.ShapeList()->GetScreenRect().x, dialog.Geometric()->GetScreenRect().x)
                << "the geometry is indented under its choice";

            // Real Tab keys from the mode: the disabled windows are passed over.
            dialog.Raise();
            // Focus arrives only when GTK reports it, so the loop waits until Bulk holds it; if it
            // never comes within 3 s, focus ends null and no Tab is sent.
            dialog.Bulk()->SetFocus();
            wxWindow* focus = Focused(&dialog);
            while (focus != nullptr && focus != dialog.Bulk())
                focus = FocusAfter(&dialog, focus);
            wxUIActionSimulator keys;
            // At most 8 stops, the length of the expected list; a Tab that moves nothing within 3
            // s ends the walk early, and the size check below then fails.
            while (focus != nullptr && visited.size() < 8)
            {
                visited.push_back(focus);
                keys.Char(WXK_TAB);
                focus = FocusAfter(&dialog, focus);
            }
            // Now that GTK's radio buttons have ended their change of look.
            SaveScreenshot(&dialog, "contact_spacing_layout");
            dialog.EndModal(wxID_CANCEL);
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    // Custom correction, which bulk disables, is not among the stops, so Tab goes from the depth
    // straight to OK.
    const std::vector<wxWindow*> expected = {
        dialog.Bulk(),         dialog.Geometric(), dialog.ShapeList(), dialog.LengthEdit(),
        dialog.DiameterEdit(), dialog.DepthEdit(), dialog.OkButton(),  dialog.FindWindow(wxID_CANCEL)};
    ASSERT_EQ(visited.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(visited[i], expected[i]) << "Tab " << i << ": " << visited[i]->GetLabel();
}

TEST_F(ContactSpacingDialog, OkRefusesValuesOutOfRangeAndStaysOpen)
{
    // Spacing 19.9 lies just under the 20.000 floor, so the first OK raises the first message
    // below.
    Click(dialog.CustomSpacing());
    dialog.SpacingEdit()->SetValue(wxS("19.9"));
    PressOk(dialog);
    Click(dialog.Bulk());
    Choose(dialog.ShapeList(), 1);
    // A prism of 1 by 6500 by 6500 yields a spacing value far out of range, the second refusal.
    dialog.LengthEdit()->SetValue(wxS("1"));
    dialog.DiameterEdit()->SetValue(wxS("6500"));
    dialog.DepthEdit()->SetValue(wxS("6500"));
    PressOk(dialog);
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(messages.Texts()[0], L"Contact Spacing is out of range!\r\nValid range is: 20.000....600.000");
    EXPECT_NE(messages.Texts()[1].find(L"spacing value of 67242962"), std::wstring::npos);
    // A refusing OK must not end the dialog, whether or not it was ever shown modally.
    EXPECT_TRUE(dialog.IsShown() || !dialog.IsModal());
}

TEST_F(ContactSpacingDialog, OkAsksAndFillsTheRecord)
{
    // Answers are taken in order: the first OK's question gets No and keeps the dialog open, the
    // second gets Yes and ends it with OK.
    messages.Answer(Msg::answerNo);
    messages.Answer(Msg::answerYes);
    wxTheApp->CallAfter(
        [this]
        {
            Click(dialog.Bulk());
            Choose(dialog.ShapeList(), 1);
            dialog.LengthEdit()->SetValue(wxS("100"));
            dialog.DiameterEdit()->SetValue(wxS("50"));
            dialog.DepthEdit()->SetValue(wxS("200"));
            PressOk(dialog); // No: stays
            EXPECT_TRUE(dialog.IsModal());
            SaveScreenshot(&dialog, "contact_spacing_dialog");
            PressOk(dialog);
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // The delete question is asked once for each OK press, No and Yes alike.
    EXPECT_EQ(messages.Count(Ids::kSettingsDeleteQuestion), 2);
    const TMeasSettings& record = dialog.GetRecord();
    EXPECT_EQ(record.mode, Device::NMeasurementMode::Bulk);
    EXPECT_EQ(record.shape, Device::NSpecimenShape::Prism);
    EXPECT_EQ(record.correctionKind, Device::NCorrectionKind::Geometric);
    // The typed 100, 50 and 200 are stored in tenths as 1000, 500 and 2000.
    EXPECT_EQ(record.length, 1000);
    EXPECT_EQ(record.diameter, 500);
    EXPECT_EQ(record.depth, 2000);
    EXPECT_FLOAT_EQ(record.correctionFactor, 10.0f);
    EXPECT_EQ(record.spacingWord, 159);
}

TEST_F(ContactSpacingDialog, EnterMovesOnAndEscapeDoesNotClose)
{
    wxTheApp->CallAfter(
        [this]
        {
            Click(dialog.Bulk());
            Choose(dialog.ShapeList(), 1);
            dialog.LengthEdit()->SetFocus();
            // OnEnter is called directly with the length field as its source, standing in for a
            // real Enter key.
            dialog.OnEnter(dialog.LengthEdit());
            // The focus moves when GTK hears of it from the X server.
            PumpUntil([this] { return wxWindow::FindFocus() == dialog.DiameterEdit(); });
            EXPECT_EQ(wxWindow::FindFocus(), dialog.DiameterEdit());
            // A char-hook Escape goes to the dialog's own handler, and the dialog must still be
            // modal after it.
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            dialog.GetEventHandler()->ProcessEvent(escape);
            EXPECT_TRUE(dialog.IsModal());
            dialog.EndModal(wxID_CANCEL);
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

/// A language that names the shapes in German.
class CGermanShapes : public Resources::CTextSource
{
public:
    // Only the three shape names are given; any other id finds no text here.
    bool Find(unsigned id, std::wstring& text) const override
    {
        if (id == Ids::kShapeFlat)
            text = L"Flach";
        else if (id == Ids::kShapeCylinder)
            text = L"Zylinder";
        else if (id == Ids::kShapePrism)
            text = L"Prisma";
        else
            return false;
        return true;
    }
};

// With German names in the list, the shape must come from the chosen position, so reading it by
// its English text would fail here.
TEST(ContactSpacingDialogLanguage, TheShapeIsReadByPositionNotByItsText)
{
    Resources::CStringTable::Install(std::make_shared<CGermanShapes>());
    CScriptedPrompts messages;
    messages.Answer(Msg::answerYes);
    CContactSpacingDlg dialog(nullptr, messages);
    TMeasSettings record = SurfaceFlat();
    dialog.SetRecord(record);
    wxTheApp->CallAfter(
        [&dialog]
        {
            Click(dialog.CustomSpacing());
            dialog.SpacingEdit()->SetValue(wxS("50"));
            Choose(dialog.ShapeList(), 1);
            EXPECT_EQ(dialog.ShapeList()->GetStringSelection(), wxString(wxS("Zylinder")));
            dialog.LengthEdit()->SetValue(wxS("300"));
            dialog.DiameterEdit()->SetValue(wxS("100"));
            PressOk(dialog);
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // Uninstalls the German texts as soon as the dialog has closed, before the record is read.
    Resources::CStringTable::Install(nullptr);
    EXPECT_EQ(dialog.GetRecord().shape, Device::NSpecimenShape::Cylinder);
    // Spacing 50 is stored as 500 tenths.
    EXPECT_EQ(dialog.GetRecord().contactSpacing, 500);
    EXPECT_EQ(dialog.GetRecord().spacingWord, 186);
}

} // namespace
