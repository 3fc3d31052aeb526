#pragma once
// Reads the clipboard for a command without waiting inside it. X hands the
// data over only when the clipboard's owner answers, which a busy program
// does seconds late; GTK's waiting calls (and wxClipboard's reads) run the
// whole event loop meanwhile, so the program's own commands, a close among
// them, would run in the middle of the one that reads. A fetch asks the
// owner and returns at once; unless the answer came within the call (this
// program owns the clipboard), the user's input is held off until it is in
// (CInputHold). Then the command goes on from the event loop with a snapshot
// of the formats it asked for. An owner is given up once it has sent nothing
// for the time limit: on X a large answer comes in chunks (INCR), each of
// which starts the limit anew, within an overall limit from the request so
// that an owner trickling chunks cannot hold the input for good. Elsewhere
// than on X GTK reports no chunks: the limit runs from the request. UI thread
// only.

#include "platform/ClipboardData.h"
#include "platform/wx/InputHold.h"

#include <wx/event.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _GtkSelectionData GtkSelectionData;

class CClipboardFetch : public wxEvtHandler
{
public:
    /// How the fetch ended.
    enum class NOutcome
    {
        Answered, ///< the owner answered (or nobody owns the clipboard)
        NoAnswer, ///< the owner went silent before it had answered everything
    };

    /// Receives what the owner gave: every asked format it offers, in the
    /// clipboard object's form (text as UTF-16LE with a 16-bit zero, a bitmap
    /// as a packed device-independent bitmap, the program's own formats as
    /// the owner's bytes); nothing when it does not answer in time.
    using TDone = std::function<void(Platform::CClipboardData snapshot)>;
    /// The same with how it ended: an empty snapshot is "nothing offered"
    /// only when answered.
    using TOutcomeDone = std::function<void(Platform::CClipboardData snapshot, NOutcome outcome)>;

    /// How long a silent owner is waited for: then the command goes on
    /// without its data.
    static constexpr std::chrono::milliseconds kTimeout{10000};
    /// How long an owner that keeps sending is waited for in all.
    static constexpr std::chrono::milliseconds kOverallLimit{60000};

    /// Asks the owner for the formats (their names as in CClipboardData).
    /// done runs once, from the event loop, never within this call, with the
    /// input given back first. Destroying the fetch before that drops the
    /// request: done never runs, and a late answer finds nobody.
    CClipboardFetch(std::vector<std::wstring> formats, TOutcomeDone done,
                    std::chrono::milliseconds timeout = kTimeout,
                    std::chrono::milliseconds overall = kOverallLimit);
    CClipboardFetch(std::vector<std::wstring> formats, TDone done,
                    std::chrono::milliseconds timeout = kTimeout,
                    std::chrono::milliseconds overall = kOverallLimit);
    ~CClipboardFetch() override;
    CClipboardFetch(const CClipboardFetch&) = delete;
    CClipboardFetch& operator=(const CClipboardFetch&) = delete;

private:
    friend struct SClipboardFetchCallbacks;

    void TargetsArrived(GtkSelectionData* targets);
    static bool IsOffered(const std::wstring& format, GtkSelectionData* targets);
    /// Asks for the next offered format once the answer before is in; finishes after the last.
    void AskNext();
    void Arrived(const std::wstring& format, std::vector<std::uint8_t> bytes);
    /// An X answer (SelectionNotify) or a property change of a window that
    /// took one (the chunks of a large answer) has come: the owner is alive.
    void NoteXEvent(bool answer, unsigned long window);
    void ArmTimeout(std::chrono::milliseconds after);
    void TimedOut();
    /// Every answer is in, or the time is up: done runs from the event loop.
    void Finish();
    void Deliver();

    std::optional<CInputHold> m_hold;
    std::vector<std::wstring> m_formats;
    TOutcomeDone m_done;
    Platform::CClipboardData m_snapshot;
    NOutcome m_outcome = NOutcome::Answered;
    void* m_tag = nullptr;
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_overall;
    std::chrono::steady_clock::time_point m_requested;
    std::chrono::steady_clock::time_point m_lastHeard; ///< the request, or the owner's last sign
    unsigned m_timeoutSource = 0;
    bool m_watchingX = false;                   ///< the X event filter is installed
    std::vector<unsigned long> m_answerWindows; ///< the X windows that took an answer
    std::vector<std::wstring> m_offered;        ///< the asked formats the owner offers
    std::size_t m_next = 0;                     ///< how many of them were asked for
    bool m_finished = false;
};
