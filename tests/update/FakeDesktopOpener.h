#pragma once
// An xdg-open of the test's own, first on the search path while the object
// lives: it notes each file it is given, may hold until released, and exits
// with the status it was made with. A missing one leaves the search path
// with no xdg-open at all.

#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace TerrionTest
{

class CFakeDesktopOpener
{
public:
    enum NMode
    {
        exits,   ///< exits at once
        holds,   ///< exits once released
        missing, ///< there is none
    };

    explicit CFakeDesktopOpener(int exitStatus, NMode mode = exits);
    /// Releases a holding opener and restores the search path.
    ~CFakeDesktopOpener();
    CFakeDesktopOpener(const CFakeDesktopOpener&) = delete;
    CFakeDesktopOpener& operator=(const CFakeDesktopOpener&) = delete;

    /// The files it was given, in order.
    std::vector<std::string> Opened() const;
    /// It has started and waits to be released.
    bool IsHolding() const;
    void Release();
    /// It has run to its end.
    bool HasExited() const;

private:
    CTempDir m_dir;
    std::string m_oldPath;
    bool m_bHadPath = false;
};

} // namespace TerrionTest
