// The program's entry: GTK's overlay scroll bars are switched off before GTK
// starts (the grid needs real scroll bars), then wxWidgets runs the
// application object.

#include "app/shell/TerrionLinkApp.h"
#include "streams/TextCodec.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    ::setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    // A project named on the command line is file-name bytes. wxWidgets
    // would read them in the locale's character set, which under LANG=C
    // mangles every byte above ASCII (and under UTF-8 drops an argument that
    // is not UTF-8); read as the file system names them, they reach the file.
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(StreamIO::CTextCodec::FromFileName(argv[i]));
    std::vector<wchar_t*> wide;
    for (std::wstring& argument : arguments)
        wide.push_back(argument.data());
    wide.push_back(nullptr);
    wxApp::SetInstance(new CTerrionLinkApp());
    return wxEntry(argc, wide.data());
}
