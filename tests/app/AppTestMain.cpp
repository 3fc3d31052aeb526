// The GUI tests' entry: GTK's overlay scroll bars are switched off before GTK
// starts, as the program does; listing the tests needs no display. A program
// built with TERRION_TEST_LOCALE runs in that locale whatever it was started in.

#include "tests/app/AppTestSupport.h"
#include "tests/support/FailingWxAssert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

// GTK, fontconfig and D-Bus keep caches for the whole process on purpose.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libpango\n"
           "leak:libcairo.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libatk\n";
}

int main(int argc, char** argv)
{
#ifdef TERRION_TEST_LOCALE
    // As a login shell, a cron job or a container starts the program.
    // wxWidgets fixes its character sets from the locale the process started
    // in, so the program starts itself again in that one.
    if (const char* locale = std::getenv("LC_ALL"); !locale || std::strcmp(locale, TERRION_TEST_LOCALE) != 0)
    {
        ::setenv("LC_ALL", TERRION_TEST_LOCALE, 1);
        ::setenv("LANG", TERRION_TEST_LOCALE, 1);
        ::unsetenv("LANGUAGE");
        ::unsetenv("G_FILENAME_ENCODING");
        ::execv("/proc/self/exe", argv);
        return 1;
    }
#endif
    ::setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    ::testing::InitGoogleTest(&argc, argv);
    TerrionTest::CFailingWxAssert::Install();
    if (!GTEST_FLAG_GET(list_tests))
        ::testing::AddGlobalTestEnvironment(new TerrionTest::CAppEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
