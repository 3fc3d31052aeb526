#pragma once
// Runs a piece of a test in a child process with an ordinary user's rights
// over files. Root opens any file whatever its mode says, and CI runs the
// tests as root: there the child gives root up and becomes "nobody" first.

#include <functional>
#include <string>

namespace TerrionTest
{

class CUnprivilegedChild
{
public:
    /// Runs work in a forked child as an ordinary user and hands back the
    /// text it returned. False, with the reason in why, when the child could
    /// not give root up or did not end well. The caller runs no other thread.
    static bool Run(const std::function<std::wstring()>& work, std::wstring* result, std::string* why);
};

} // namespace TerrionTest
