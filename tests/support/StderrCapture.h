#pragma once
// What the program writes to its standard error while the object lives:
// GTK's, cairo's and pixman's complaints included, which come from inside
// the libraries and only ever reach stderr. Still passed on to the real
// stderr when the object goes, so a failing run shows them.

#include <string>

namespace TerrionTest
{

class CStderrCapture
{
public:
    CStderrCapture();
    ~CStderrCapture();
    CStderrCapture(const CStderrCapture&) = delete;
    CStderrCapture& operator=(const CStderrCapture&) = delete;

    /// Everything written so far.
    std::string Text() const;

private:
    int m_saved = -1;
    int m_file = -1;
};

} // namespace TerrionTest
