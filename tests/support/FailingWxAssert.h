#pragma once
// A failed wxWidgets assertion fails the running test instead of showing its
// modal box, which no one would answer on a test display. Every test program
// that opens windows installs it before wxWidgets starts.

namespace TerrionTest
{

class CFailingWxAssert
{
public:
    /// Makes every later wx assertion a test failure.
    static void Install();
    /// An assertion failed since Install; for the part of a program that
    /// runs after the tests (wxWidgets' clean-up), where a failure no longer
    /// counts by itself.
    static bool AnyFailed();
};

} // namespace TerrionTest
