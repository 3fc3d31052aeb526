#pragma once
// Reads the clipboard for a command without waiting inside it. X hands the
// data over only when the clipboard's owner answers, which a busy program
// does seconds late; GTK's waiting calls (and wxClipboard's reads) run the
// whole event loop meanwhile, so the program's own commands, a close among
// them, would run in the middle of the one that reads. A fetch asks the
// owner and returns at once; unless the answer came within the call (this
// program owns the clipboard), the user's input is held off until it is in
// (CInputHold). Then the command goes on from the event loop with a snapshot
// of the formats it asked for. UI thread only.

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
    /// Receives what the owner gave: every asked format it offers, in the
    /// clipboard object's form (text as UTF-16LE with a 16-bit zero, a bitmap
    /// as a packed device-independent bitmap, the program's own formats as
    /// the owner's bytes); nothing when it does not answer in time.
    using TDone = std::function<void(Platform::CClipboardData snapshot)>;

    /// How long a busy owner is waited for: then the command goes on as if
    /// the clipboard held nothing.
    static constexpr std::chrono::milliseconds kTimeout{10000};

    /// Asks the owner for the formats (their names as in CClipboardData).
    /// done runs once, from the event loop, never within this call, with the
    /// input given back first. Destroying the fetch before that drops the
    /// request: done never runs, and a late answer finds nobody.
    CClipboardFetch(std::vector<std::wstring> formats, TDone done,
                    std::chrono::milliseconds timeout = kTimeout);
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
    void TimedOut();
    /// Every answer is in, or the time is up: done runs from the event loop.
    void Finish();
    void Deliver();

    std::optional<CInputHold> m_hold;
    std::vector<std::wstring> m_formats;
    TDone m_done;
    Platform::CClipboardData m_snapshot;
    void* m_tag = nullptr;
    unsigned m_timeoutSource = 0;
    std::vector<std::wstring> m_offered; ///< the asked formats the owner offers
    std::size_t m_next = 0;              ///< how many of them were asked for
    bool m_finished = false;
};
