#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grid/GridCacheHint.h"
#include "grid/GridDisplayInfo.h"
#include "grid/GridHost.h"
#include "tests/grid/FakeGridSurface.h"
#include "tests/grid/FakeInPlaceEditor.h"

/// A window for the grid core: a client area whose scroll bars take 15
/// pixels each, and records of invalidations, scroll bars and notifications.
class CFakeGridHost : public CGridHost
{
public:
    static constexpr int kBarSize = 15;

    explicit CFakeGridHost(int width = 400, int height = 300) : m_width(width), m_height(height) {}
    virtual ~CFakeGridHost() = default;

    void SetWindowSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

    bool HostIsWindow() const override { return isWindow; }
    SGridRect HostClientRect() const override
    {
        // Each shown bar takes kBarSize off its side. A 400x300 host with only the vertical bar
        // shown gives {0,0,385,300}, and with both bars shown it gives {0,0,385,285}.
        return SGridRect{0, 0, m_width - (barShown[SB_VERT] ? kBarSize : 0),
                         m_height - (barShown[SB_HORZ] ? kBarSize : 0)};
    }
    SGridRect HostClientRectWithoutBars() const override { return SGridRect{0, 0, m_width, m_height}; }
    void HostInvalidate(const SGridRect* rect) override
    {
        // A null rect stands for the whole client area. It is stored as the client rect at the
        // moment of the call, so it depends on which bars are shown then.
        invalidated.push_back(rect ? *rect : HostClientRect());
        ++invalidations;
    }
    // Code that asks for a window surface always gets null here; only measure surfaces are given
    // out.
    std::unique_ptr<CGridSurface> HostWindowSurface() override { return nullptr; }
    std::unique_ptr<CGridSurface> HostMeasureSurface() override
    {
        // With canMeasure false the core gets no measure surface, which lets a test reach the path
        // where measuring is impossible.
        return canMeasure ? std::make_unique<CFakeGridSurface>() : nullptr;
    }
    void HostShowScrollBar(NGridScrollBar bar, bool show) override
    {
        barShown[bar] = show;
        // The callback runs after barShown is updated, so it already sees the new client rect.
        if (onShowScrollBar)
            onShowScrollBar();
    }
    void HostSetScrollInfo(NGridScrollBar bar, int maximum, int page, int pos) override
    {
        barMax[bar] = maximum;
        barPage[bar] = page;
        barPos[bar] = pos;
        // Counted per bar, so a test can tell whether the core set a bar's range again or left it
        // alone.
        ++scrollInfoCalls[bar];
    }
    int HostScrollBarSize(NGridScrollBar) const override { return kBarSize; }
    TGridColor HostSysColor(NGridSysColor which) const override
    {
        switch (which)
        {
        case NGridSysColor::WindowText:
            return GridRgb(0, 0, 0);
        case NGridSysColor::Window:
            return GridRgb(255, 255, 255);
        case NGridSysColor::BtnFace:
            return GridRgb(212, 208, 200);
        case NGridSysColor::BtnShadow:
            return GridRgb(128, 128, 128);
        case NGridSysColor::BtnHighlight:
            return GridRgb(255, 255, 254);
        case NGridSysColor::DkShadow3D:
            return GridRgb(64, 64, 64);
        }
        // Any colour outside the listed cases comes back as 0.
        return 0;
    }
    SGridFont HostDefaultFont() const override { return SGridFont{L"Sans", 12}; }
    int HostWheelScrollLines() const override { return wheelLines; }
    long HostNotify(const SGridNotify& notify) override
    {
        // The notification is stored before any answer is chosen, so an answer callback finds it
        // already at the back of notifications. The answer callback, when set, takes the place of
        // notifyAnswer.
        notifications.push_back(notify);
        return answer ? answer(notify) : notifyAnswer;
    }
    void HostPostCommand() override { ++commands; }
    unsigned HostModifiers() const override { return modifiers; }
    void HostSetTimer(int id, int milliseconds) override
    {
        timerId = id;
        timerInterval = milliseconds;
    }
    // The id is ignored. Any kill clears timerId, since only one timer is tracked at a time.
    void HostKillTimer(int) override { timerId = 0; }
    void HostCaptureMouse() override { captured = true; }
    void HostReleaseMouse() override { captured = false; }
    bool HostHasCapture() const override { return captured; }
    void HostSetCursor(NGridCursor which) override { cursor = which; }

    // Mouse and the hot-spot tip.
    struct STip
    {
        SGridRect rect;
        std::wstring title;
        std::wstring text;
    };
    void HostSetFocus() override { ++focusTaken; }
    bool HostCursorPos(SGridPoint* point) const override
    {
        *point = cursorPos;
        return true;
    }
    void HostSetTipTool(const SGridRect& rect, const std::wstring& title, const std::wstring& text) override
    {
        // Every tool stays in tips after it is removed; tipTool only tells whether one is up now.
        tips.push_back(STip{rect, title, text});
        tipTool = true;
    }
    void HostRemoveTipTool() override { tipTool = false; }
    void HostPopTip() override { ++tipPops; }

    int timerId = 0;
    int timerInterval = 0;
    bool captured = false;
    NGridCursor cursor = NGridCursor::Arrow;
    int focusTaken = 0;
    SGridPoint cursorPos;
    std::vector<STip> tips; ///< every tool put up
    bool tipTool = false;
    int tipPops = 0;

    // In-place edits: kept here after they end, so tests can look at them.
    CGridInPlaceEditor* HostCreateInPlaceEdit(CGridCore& grid, SGridRect rect, NGridTextAlign align, unsigned,
                                              int row, int col, const std::wstring& text,
                                              unsigned firstChar) override
    {
        // With canEdit false the core gets null, as when no editor can be made.
        if (!canEdit)
            return nullptr;
        // The host owns each editor, and it outlives its edit. The core only receives a raw
        // pointer, which is valid as long as the host lives.
        editors.push_back(std::make_unique<CFakeInPlaceEditor>(grid, rect, align, row, col, text, firstChar));
        return editors.back().get();
    }
    CFakeInPlaceEditor* LastEditor() const { return editors.empty() ? nullptr : editors.back().get(); }
    bool canEdit = true;
    std::vector<std::unique_ptr<CFakeInPlaceEditor>> editors;

    // Clipboard and drag-and-drop: a clipboard of one text, a drag that only records.
    bool HostSetClipboardText(const std::wstring& text) override
    {
        // With clipboardTakesText false the write fails and the stored text stays as it was.
        if (!clipboardTakesText)
            return false;
        clipboard = text;
        return true;
    }
    void HostReadClipboardText(std::function<void(const std::wstring* text)> done) override
    {
        ++clipboardReads;
        if (holdClipboardAnswer)
        {
            // The callback is kept rather than called. A second read before AnswerClipboard
            // replaces it, so the first reader never gets an answer.
            heldAnswer = std::move(done);
            return;
        }
        // An empty clipboard answers with null, meaning no text.
        done(clipboard ? &*clipboard : nullptr);
    }
    /// Gives the held answer with the clipboard's text as it is now.
    void AnswerClipboard()
    {
        // The held answer is cleared before it is called. A callback that reads again can then
        // hold a new answer, and a second AnswerClipboard without a read does nothing.
        auto done = std::exchange(heldAnswer, nullptr);
        if (done)
            done(clipboard ? &*clipboard : nullptr);
    }
    bool HostClipboardHasText() override { return clipboard.has_value(); }
    unsigned HostDoDragDrop(const std::wstring& text, unsigned allowed) override
    {
        drags.push_back(text);
        dragAllowed = allowed;
        // The drop's result is whatever dragEffect holds; nothing is dropped anywhere.
        return dragEffect;
    }
    std::optional<std::wstring> clipboard;
    bool clipboardTakesText = true;
    /// The clipboard's owner answers only when AnswerClipboard() says so.
    bool holdClipboardAnswer = false;
    std::function<void(const std::wstring*)> heldAnswer;
    int clipboardReads = 0;
    std::vector<std::wstring> drags;
    unsigned dragAllowed = 0;
    unsigned dragEffect = 0; ///< what the drop did, as HostDoDragDrop answers

    // Virtual mode: the hints and questions in order, with the owner's answers.
    struct SVirtualEvent
    {
        int code;
        int row;
        int col;
        CGridCellRange range;
    };
    void HostCacheHint(const SGridCacheHint& hint) override
    {
        // A hint names a range, not a cell, so row and col are recorded as -1.
        virtualEvents.push_back({hint.hdr.code, -1, -1, hint.range});
    }
    void HostGetDispInfo(SGridDisplayInfo& info) override
    {
        // The request is recorded before dispInfo fills in its answer, with an empty range.
        virtualEvents.push_back({info.hdr.code, info.row, info.col, {}});
        if (dispInfo)
            dispInfo(info);
    }
    std::vector<SVirtualEvent> virtualEvents;
    std::function<void(SGridDisplayInfo&)> dispInfo;

    bool isWindow = true;
    bool canMeasure = true;
    int wheelLines = 3;
    unsigned modifiers = 0;
    long notifyAnswer = 0;
    /// Answers notifications in place of notifyAnswer when set.
    std::function<long(const SGridNotify&)> answer;
    int commands = 0;
    int invalidations = 0;
    std::vector<SGridRect> invalidated;
    std::vector<SGridNotify> notifications;
    // Indexed by NGridScrollBar, as are the other two-element arrays below, so a bar value must be
    // 0 or 1.
    bool barShown[2] = {false, false};
    int barMax[2] = {0, 0};
    int barPage[2] = {0, 0};
    int barPos[2] = {0, 0};
    int scrollInfoCalls[2] = {0, 0};
    std::function<void()> onShowScrollBar;

private:
    int m_width;
    int m_height;
};
