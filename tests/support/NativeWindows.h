#pragma once
// What GTK and the X server say about the program's top-level windows, for
// the tests of which window a box belongs to and which one is in front: the
// native message box shown now (a wxMessageDialog on GTK runs its own modal
// loop, so a timer answers it), a window's transient parent and the
// stacking order on the screen.

#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include <string>
#include <vector>

class wxToolBar;
class wxWindow;

namespace TerrionTest
{

/// The message box GTK shows now: whether there is one, and the GTK window
/// it is transient for (compare with a wx window's GetHandle()).
struct SShownBox
{
    bool shown = false;
    WXWidget transientFor = nullptr;
};
SShownBox ShownMessageBox();

/// Where the message box shown now lies on the screen, its frame included
/// when a window manager gave it one; an empty rectangle when none is shown.
wxRect ShownMessageBoxRect();

/// The text the message box shown now shows, its labels one after another
/// on lines of their own; empty when none is shown.
std::wstring ShownMessageBoxText();

/// Answers the box shown now as a click of its affirmative button (OK, Yes)
/// or of its Cancel button would; false when no box is shown.
bool AnswerShownMessageBox(bool affirmative);

/// The buttons of the message box shown now, left to right as GTK placed
/// them, each as it reads (without its mnemonic mark); empty when none is shown.
std::vector<std::wstring> ShownMessageBoxButtons();

/// The text of the box's default button (the one Enter presses), empty when
/// no box is shown or it has none.
std::wstring ShownMessageBoxDefaultButton();

/// Clicks the button of the box shown now that reads label (without its
/// mnemonic mark); false when there is no such button.
bool ClickShownMessageBoxButton(const std::wstring& label);

/// Presses Escape in the box shown now: the key event goes through GTK's own
/// key handling; false when no box is shown.
bool PressEscapeInShownMessageBox();

/// Closes the box shown now as its close box would (a delete event from the
/// window manager); false when no box is shown.
bool CloseShownMessageBox();

/// Asks the top-level window to close as the window manager's close box
/// does (a delete event, delivered from GTK's idle time).
void CloseAsTheWindowManager(wxWindow* topLevel);

/// The X window of a top-level window (made now if it has none yet), for
/// another connection to the X server, on another thread, to watch it or
/// send it the window manager's requests.
unsigned long RealizedXWindow(wxWindow* topLevel);

/// Answers each message box as it appears with the next answer of a script,
/// from a timer, and keeps the buttons each box had as they read. An answer
/// is a button's text (without its mnemonic mark), kEscape or kCloseBox.
class CBoxScript
{
public:
    static constexpr const wchar_t* kEscape = L"<Escape>";
    static constexpr const wchar_t* kCloseBox = L"<close box>";

    explicit CBoxScript(std::vector<std::wstring> answers);
    ~CBoxScript();
    CBoxScript(const CBoxScript&) = delete;
    CBoxScript& operator=(const CBoxScript&) = delete;

    /// The buttons of each box answered, left to right.
    const std::vector<std::vector<std::wstring>>& Boxes() const { return m_boxes; }
    /// The default button of each box answered.
    const std::vector<std::wstring>& Defaults() const { return m_defaults; }
    /// The answers not given: boxes that did not come.
    std::size_t Left() const { return m_answers.size() - m_next; }
    /// The answers whose button the box lacked (the box was closed instead).
    int Missed() const { return m_missed; }

private:
    wxTimer m_timer;
    std::vector<std::wstring> m_answers;
    std::size_t m_next = 0;
    int m_missed = 0;
    std::vector<std::vector<std::wstring>> m_boxes;
    std::vector<std::wstring> m_defaults;
};

/// Answers every message box as it appears, from a timer (timers run in the
/// box's own modal loop), and keeps the window each box was transient for.
class CBoxAnswerer
{
public:
    explicit CBoxAnswerer(bool affirmative);
    ~CBoxAnswerer();
    CBoxAnswerer(const CBoxAnswerer&) = delete;
    CBoxAnswerer& operator=(const CBoxAnswerer&) = delete;

    /// The GTK window of each box answered, in order.
    const std::vector<WXWidget>& Owners() const { return m_owners; }

private:
    wxTimer m_timer;
    std::vector<WXWidget> m_owners;
};

/// The GTK window a top-level window is transient for, or null.
WXWidget TransientParentOf(wxWindow* topLevel);

/// Lets the events run until the top-level window is the active one (GTK
/// says so once the focus reached it), at most timeoutMs; whether it is.
bool WaitUntilActive(wxWindow* topLevel, int timeoutMs);

/// Whether upper's top-level window stands above lower's on the X server.
bool IsAboveOnScreen(wxWindow* upper, wxWindow* lower);

/// Where GTK placed a toolbar's tool, in screen pixels (wxWidgets cannot
/// tell on GTK); an empty rectangle when the tool is not shown.
wxRect ToolScreenRect(wxToolBar* toolBar, int toolId);

/// Sets the resolution GTK gives text, in dots per inch (144 is a 150 %
/// desktop text scale, as GDK_DPI_SCALE=1.5 gives); the one it had.
double SetTextResolution(double dpi);

/// How many pixels of a static box's label GTK leaves unshown (the label's
/// natural width beyond the width it was given); -1 without a label.
int HiddenLabelWidth(wxWindow* staticBox);

/// Whether GTK's keyboard focus in window's top-level window lies on window
/// or inside it. wxWidgets cannot tell for a choice, whose focus is on a
/// button inside it.
bool HasKeyboardFocusWithin(wxWindow* window);

} // namespace TerrionTest
