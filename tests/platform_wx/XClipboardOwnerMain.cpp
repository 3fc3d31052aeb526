// Another X client for the clipboard-watch tests, written on Xlib alone so
// that it counts every request the clipboard's owner receives. Commands on
// standard input, one a line, each answered by one line:
//   own FORMAT...    takes the clipboard offering these formats   -> "owned"
//   offer FORMAT...  offers these from now on, still the owner     -> "offered"
//   bytes N...       gives these bytes (decimal) for every offered
//                    format, none at all when no N follows          -> "bytes"
//   delay MS         answers every request MS milliseconds late, as a
//                    busy program does (0: at once)                 -> "delayed"
//   incr SIZE GAP    hands the offered formats over in chunks of SIZE
//                    bytes (X's INCR), each GAP milliseconds after
//                    the requestor took the one before (0: whole)   -> "incr"
//   vanish N         leaves the display after N more chunks, as an
//                    owner killed mid-transfer does: its window and
//                    the clipboard go with its connection           -> "vanish"
//   count [TARGET]   the requests received so far (for that target
//                    only when one is named)                        -> the number
//   quit (or the end of the input)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

class COwner
{
public:
    explicit COwner(Display* display)
        : m_display(display), m_clipboard(XInternAtom(display, "CLIPBOARD", False)),
          m_targets(XInternAtom(display, "TARGETS", False)), m_incr(XInternAtom(display, "INCR", False)),
          m_window(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0))
    {
    }
    ~COwner()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    /// Null once it has left the display.
    Display* Connection() const { return m_display; }

    /// False when the input asks to stop.
    bool Command(const std::string& line)
    {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if ((verb == "own" || verb == "offer") && !m_display)
        {
            Reply("gone");
            return true;
        }
        if (verb == "own" || verb == "offer")
        {
            m_offered.clear();
            for (std::string name; words >> name;)
                m_offered.push_back(XInternAtom(m_display, name.c_str(), False));
            if (verb == "own")
            {
                XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
                XSync(m_display, False);
                Reply(XGetSelectionOwner(m_display, m_clipboard) == m_window ? "owned" : "refused");
            }
            else
            {
                Reply("offered");
            }
            return true;
        }
        if (verb == "bytes")
        {
            m_payload.clear();
            for (unsigned byte; words >> byte;)
                m_payload.push_back(static_cast<unsigned char>(byte));
            Reply("bytes");
            return true;
        }
        if (verb == "delay")
        {
            long milliseconds = 0;
            words >> milliseconds;
            m_delay = std::chrono::milliseconds(std::max(0L, milliseconds));
            Reply("delayed");
            return true;
        }
        if (verb == "incr")
        {
            long size = 0;
            long gap = 0;
            words >> size >> gap;
            m_chunk = static_cast<std::size_t>(std::max(0L, size));
            m_gap = std::chrono::milliseconds(std::max(0L, gap));
            Reply("incr");
            return true;
        }
        if (verb == "vanish")
        {
            words >> m_chunksLeft;
            Reply("vanish");
            return true;
        }
        if (verb == "count")
        {
            std::string target;
            words >> target;
            if (target.empty())
                Reply(std::to_string(m_requests));
            else if (!m_display)
                Reply("-1"); // its atoms went with the display
            else
                Reply(std::to_string(std::count(m_targetsAsked.begin(), m_targetsAsked.end(),
                                                XInternAtom(m_display, target.c_str(), False))));
            return true;
        }
        return verb != "quit";
    }

    void HandleEvent(const XEvent& event)
    {
        if (event.type == PropertyNotify)
        {
            TookChunk(event.xproperty);
            return;
        }
        if (event.type != SelectionRequest)
            return;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        ++m_requests;
        m_targetsAsked.push_back(request.target);
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = m_display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        const Atom property = request.property != None ? request.property : request.target;
        if (request.target == m_targets)
        {
            std::vector<Atom> atoms{m_targets};
            atoms.insert(atoms.end(), m_offered.begin(), m_offered.end());
            XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()),
                            static_cast<int>(atoms.size()));
            reply.property = property;
        }
        else if (std::find(m_offered.begin(), m_offered.end(), request.target) != m_offered.end() &&
                 m_chunk > 0)
        {
            // The size first; each chunk follows once the requestor has
            // deleted the property, a zero-length one last.
            XSelectInput(m_display, request.requestor, PropertyChangeMask);
            const long size = static_cast<long>(m_payload.size());
            XChangeProperty(m_display, request.requestor, property, m_incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            m_transfers.push_back({request.requestor, property, request.target});
            reply.property = property;
        }
        else if (std::find(m_offered.begin(), m_offered.end(), request.target) != m_offered.end())
        {
            XChangeProperty(m_display, request.requestor, property, request.target, 8, PropModeReplace,
                            m_payload.data(), static_cast<int>(m_payload.size()));
            reply.property = property;
        }
        // The property is written now, with what is offered now; only the
        // notice that it is there comes late.
        // Answers keep their order, also when the delay has just been shortened.
        auto due = std::chrono::steady_clock::now() + m_delay;
        if (!m_late.empty())
            due = std::max(due, m_late.back().due);
        m_late.push_back({due, reply});
        SendDue();
    }

    /// Sends the answers and chunks whose time has come.
    void SendDue()
    {
        if (!m_display)
            return;
        const auto now = std::chrono::steady_clock::now();
        while (!m_late.empty() && m_late.front().due <= now)
        {
            XEvent out{};
            out.xselection = m_late.front().reply;
            m_late.pop_front();
            XSendEvent(m_display, out.xselection.requestor, False, NoEventMask, &out);
        }
        for (auto transfer = m_transfers.begin(); transfer != m_transfers.end() && m_chunksLeft != 0;)
        {
            if (transfer->taken && transfer->due <= now)
            {
                const std::size_t size = std::min(m_chunk, m_payload.size() - transfer->sent);
                XChangeProperty(m_display, transfer->requestor, transfer->property, transfer->type, 8,
                                PropModeReplace, m_payload.data() + transfer->sent, static_cast<int>(size));
                transfer->sent += size;
                transfer->taken = false;
                if (m_chunksLeft > 0)
                    --m_chunksLeft;
                if (size == 0)
                {
                    transfer = m_transfers.erase(transfer);
                    continue;
                }
            }
            ++transfer;
        }
        XFlush(m_display);
        if (m_chunksLeft == 0)
        {
            XCloseDisplay(m_display);
            m_display = nullptr;
        }
    }

    /// How long the event loop may sleep before the next answer or chunk is due.
    int PollTimeout() const
    {
        auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        if (!m_late.empty())
            next = std::min(next, m_late.front().due);
        for (const STransfer& transfer : m_transfers)
            if (transfer.taken)
                next = std::min(next, transfer.due);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
        return static_cast<int>(std::clamp<long long>(left.count(), 0, 1000));
    }

private:
    struct SLateAnswer
    {
        std::chrono::steady_clock::time_point due;
        XSelectionEvent reply;
    };
    /// An answer handed over in chunks.
    struct STransfer
    {
        Window requestor;
        Atom property;
        Atom type;
        std::size_t sent = 0;
        bool taken = false; ///< the requestor has deleted the last chunk: the next is due
        std::chrono::steady_clock::time_point due{};
    };

    /// The requestor deleted a property: the chunk of its transfer is taken.
    void TookChunk(const XPropertyEvent& event)
    {
        if (event.state != PropertyDelete)
            return;
        for (STransfer& transfer : m_transfers)
            if (transfer.requestor == event.window && transfer.property == event.atom && !transfer.taken)
            {
                transfer.taken = true;
                transfer.due = std::chrono::steady_clock::now() + m_gap;
            }
    }

    void Reply(const std::string& text)
    {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    }

    Display* m_display;
    Atom m_clipboard;
    Atom m_targets;
    Atom m_incr;
    Window m_window;
    std::vector<Atom> m_offered;
    std::vector<unsigned char> m_payload{1, 0, 0, 0, 0};
    int m_requests = 0;
    std::vector<Atom> m_targetsAsked;
    std::chrono::milliseconds m_delay{0};
    std::deque<SLateAnswer> m_late; ///< in the order they are due
    std::size_t m_chunk = 0;        ///< 0: answers are handed over whole
    std::chrono::milliseconds m_gap{0};
    std::vector<STransfer> m_transfers;
    long m_chunksLeft = -1; ///< before it leaves the display; -1: it stays
};

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::puts("no display");
        return 1;
    }
    COwner owner(display);
    std::string input;
    for (bool running = true; running;)
    {
        // Gone from the display, it still answers its commands.
        int timeout = -1;
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {-1, POLLIN, 0}};
        if (owner.Connection())
        {
            while (owner.Connection() && XPending(display) > 0)
            {
                XEvent event;
                XNextEvent(display, &event);
                owner.HandleEvent(event);
            }
        }
        if (owner.Connection())
            owner.SendDue();
        if (owner.Connection())
        {
            fds[1].fd = ConnectionNumber(display);
            timeout = owner.PollTimeout();
        }
        if (poll(fds, 2, timeout) < 0)
            break;
        if (fds[0].revents != 0)
        {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof(buffer));
            if (got <= 0)
                break;
            input.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; running && (end = input.find('\n')) != std::string::npos;)
            {
                running = owner.Command(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
    }
    return 0;
}
