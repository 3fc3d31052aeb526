/*
 * Install swaps in FailOnAssert as wxWidgets' assertion handler. Each failed assertion then adds a
 * non-fatal gtest failure and sets a flag that AnyFailed reads afterwards.
 */
#include "tests/support/FailingWxAssert.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

#include <atomic>

namespace TerrionTest
{
namespace
{

// Nothing clears this once it is set, so AnyFailed reports every assertion since Install.
std::atomic<bool> g_failed{false};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    g_failed = true;
    ADD_FAILURE() << "wx assertion " << cond.utf8_string() << " failed in " << func.utf8_string() << " ("
                  << file.utf8_string() << ":" << line << "): " << msg.utf8_string();
}

} // namespace

void CFailingWxAssert::Install()
{
    wxSetAssertHandler(FailOnAssert);
}

bool CFailingWxAssert::AnyFailed()
{
    return g_failed;
}

} // namespace TerrionTest
