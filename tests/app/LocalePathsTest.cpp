// Paths from outside the program under LANG=C (a server login, a cron job, a
// minimal container): this program runs with LC_ALL=C and LANG=C. A file
// name is bytes; whatever the locale, each way a path comes in (the command
// line, a drop, the file dialogs, the settings, the port map) reaches the
// file it names, and a file that cannot be read is not called no project.

#include "app/connection/wx/TerrionConnection.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/TerrionLinkApp.h"
#include "app/shell/WxSettingsStore.h"
#include "data/TerrionDoc.h"
#include "export/wx/ExportDialogBase.h"
#include "platform/wx/WxPath.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "streams/ComPortMap.h"
#include "streams/TextCodec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/simulator/TerrionSimulator.h"
#include "tests/support/TempDir.h"

#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/strconv.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace TerrionTest
{
namespace
{

using StreamIO::CTextCodec;
namespace Ids = Resources::Ids;

// "Süd" and "Prüfung" in UTF-8, and a name in Latin-1, which is no UTF-8 at all.
const std::string kFolder = "Messdaten S\xC3\xBC"
                            "d";
const std::string kProject = "Pr\xC3\xBC"
                             "fung 1.vnr";
const std::string kLatin1Project = "x\xE9y.vnr";

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void CopyBytes(const std::string& from, const std::string& to)
{
    std::ofstream(to, std::ios::binary) << ReadBytes(from);
}

/// The files of a drop as wxGTK receives it: the text/uri-list a file
/// manager sends for the file.
wxArrayString DroppedFiles(const std::string& bytes)
{
    std::string uri = "file://";
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string("/-._~").find(c) != std::string::npos)
        {
            uri.push_back(c);
            continue;
        }
        static const char kHex[] = "0123456789ABCDEF";
        uri += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
    uri += "\r\n";
    wxFileDataObject data;
    data.SetData(uri.size(), uri.data());
    return data.GetFilenames();
}

/// The names of a folder's entries (bytes), sorted.
std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Sets an environment variable for a scope and puts back what was there.
class CEnvironmentScope
{
public:
    CEnvironmentScope(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~CEnvironmentScope()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    CEnvironmentScope(const CEnvironmentScope&) = delete;
    CEnvironmentScope& operator=(const CEnvironmentScope&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

/// The real program, started with the argument bytes given, with its own
/// settings folder; the X server tells its main window's title.
class CRunningProgram
{
public:
    CRunningProgram(const std::vector<std::string>& arguments, const std::string& configFolder)
        : m_display(XOpenDisplay(nullptr))
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string text = *entry;
            if (text.rfind("XDG_CONFIG_HOME=", 0) != 0 && text.rfind("ASAN_OPTIONS=", 0) != 0)
                environment.push_back(text);
        }
        environment.push_back("XDG_CONFIG_HOME=" + configFolder);
        // GTK keeps its caches to the end on purpose; the program is not the leak check's here.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
    }

    ~CRunningProgram()
    {
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_display)
            XCloseDisplay(m_display);
    }
    CRunningProgram(const CRunningProgram&) = delete;
    CRunningProgram& operator=(const CRunningProgram&) = delete;

    /// The title of its main window once it names a project (UTF-8 as the X
    /// server holds it); the last title seen when a message box came instead
    /// or none did within the time.
    std::string WaitForProjectTitle()
    {
        std::string title;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_display && m_pid > 0 && std::chrono::steady_clock::now() < end)
        {
            title = MainWindowTitle();
            if (title.rfind("VARNEL TerrionLink - ", 0) == 0)
                break;
            if (m_box)
                return title + " and a message box";
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return title;
    }

    /// Closes the main window as its close box does; the exit status, -1
    /// when it did not end (or a message box holds it).
    int Close()
    {
        if (!m_display || !m_frame || m_box)
            return -1; // a box holds the frame: the program is ended when the object goes
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_frame;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, m_frame, False, NoEventMask, &event);
        XFlush(m_display);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (std::chrono::steady_clock::now() < end)
        {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    std::string Property(Window window, const char* name)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 4096, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data)
        {
            // 32-bit items arrive as longs.
            const std::size_t size =
                format == 32 ? count * sizeof(long) : count * static_cast<std::size_t>(format / 8);
            value.assign(reinterpret_cast<const char*>(data), size);
        }
        if (data)
            XFree(data);
        return value;
    }

    std::string MainWindowTitle()
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::string title;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return title;
        for (unsigned i = 0; i < count; ++i)
        {
            const std::string pid = Property(children[i], "_NET_WM_PID");
            long owner = 0;
            if (pid.size() != sizeof owner)
                continue;
            std::memcpy(&owner, pid.data(), sizeof owner);
            if (owner != m_pid)
                continue;
            const std::string name = Property(children[i], "_NET_WM_NAME");
            XWindowAttributes attributes{};
            const bool shown = XGetWindowAttributes(m_display, children[i], &attributes) &&
                               attributes.map_state == IsViewable;
            if (name.rfind("VARNEL TerrionLink", 0) == 0)
            {
                title = name;
                m_frame = children[i];
            }
            else if (shown && !Property(children[i], "WM_TRANSIENT_FOR").empty())
            {
                m_box = true; // a message box over the frame: the project did not open
            }
        }
        if (children)
            XFree(children);
        return title;
    }

    Display* m_display;
    pid_t m_pid = -1;
    Window m_frame = 0;
    bool m_box = false;
};

class CLocalePathsTest : public CAppTest
{
protected:
    CLocalePathsTest() : m_folder(m_temp.Path().string() + "/" + kFolder) { ::mkdir(m_folder.c_str(), 0777); }

    void TearDown() override
    {
        CExportDialogBase::SetTestHooks({});
        CAppTest::TearDown();
    }

    /// A project of the test data at folder/name (bytes).
    std::string PlaceProject(const std::string& name)
    {
        const std::string path = m_folder + "/" + name;
        CopyBytes(std::string(TERRION_TEST_DATA_DIR) + "/project/one_series.vnr", path);
        return path;
    }

    CTerrionDoc& Doc() { return Frame().Document(); }

    CTempDir m_temp;
    std::string m_folder;
};

// The trap is there: wxWidgets' reading in the locale's character set (as
// it reads a command line given to it as bytes) does not give "Süd" back
// here, so a test below fails where a path takes that way.
TEST_F(CLocalePathsTest, TheProgramRunsAsUnderLangC)
{
    EXPECT_STREQ(std::getenv("LC_ALL"), "C");
    EXPECT_NE(wxString(kFolder.c_str(), wxConvLocal), L"Messdaten S\u00FCd");
    EXPECT_EQ(CWxPath::FromBytes(kFolder), L"Messdaten S\u00FCd");
}

// Each way a project comes in, with a name in UTF-8 and one in Latin-1: the
// project opens, its path is the file's bytes and the title shows its name.
TEST_F(CLocalePathsTest, EveryWayInOpensTheProjectByItsBytes)
{
    struct SWay
    {
        const char* name;
        std::function<void(const std::string&)> open;
    };
    const SWay ways[] = {
        {"dropped", [this](const std::string& path) { Frame().OpenDroppedFiles(DroppedFiles(path)); }},
        {"File > Open",
         [this](const std::string& path)
         {
             // As wxFileDialog gives GTK's file name.
             Prompts().paths.push_back(CWxPath::FromBytes(path));
             Command(AppIds::kProjectOpen);
         }},
        {"File > Add",
         [this](const std::string& path)
         {
             Prompts().paths.push_back(CWxPath::FromBytes(path));
             Command(AppIds::kProjectAdd);
         }},
    };
    for (const std::string& name : {kProject, kLatin1Project})
    {
        const std::string path = PlaceProject(name);
        for (const SWay& way : ways)
        {
            SCOPED_TRACE(std::string(way.name) + " " + name);
            Prompts().answers = {CUserPrompts::answerNo}; // an added project is not saved
            Doc().Close();
            Prompts().messages.clear();
            way.open(path);
            Pump();
            EXPECT_TRUE(Prompts().messages.empty()) << Prompts().messages.front().text;
            ASSERT_EQ(Doc().GetSeriesCount(), 1);
            if (std::string(way.name) != "File > Add")
            {
                EXPECT_EQ(CTextCodec::ToFileName(Doc().GetPath()), path);
                EXPECT_EQ(Title(), L"VARNEL TerrionLink - " + CWxPath::FromBytes(path));
            }
        }
    }
}

// A file that is not there is said to be missing, with its name as it was
// given, not called a file that is no project.
TEST_F(CLocalePathsTest, AMissingFileIsReportedAsNotReadNotAsNoProject)
{
    const std::string path = m_folder + "/" + kProject;
    Frame().OpenDroppedFiles(DroppedFiles(path));
    Pump();
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].text, wxString(Resources::CStringTable::Text(Ids::kProjectNotOpened)) +
                                              L"\n" + CWxPath::FromBytes(path) +
                                              L" (error 2)\nNo such file or directory");
    EXPECT_FALSE(Doc().HasAnySeries());
}

// The real program started as a shell starts it under LANG=C, with the
// project's path as the file system holds it: a name in UTF-8 and one in
// Latin-1 (no UTF-8 at all), which opens as well; its title shows the odd
// byte as a stand-in character.
TEST_F(CLocalePathsTest, TheProgramOpensTheProjectNamedOnItsCommandLine)
{
    for (const std::string& name : {kProject, kLatin1Project})
    {
        SCOPED_TRACE(name);
        const std::string path = PlaceProject(name);
        CRunningProgram program({TERRION_PROGRAM, path}, m_temp.Path().string() + "/config");
        const std::wstring title = L"VARNEL TerrionLink - " + CTextCodec::FromFileName(path);
        EXPECT_EQ(program.WaitForProjectTitle(), CTextCodec::ToUtf8(title));
        EXPECT_EQ(program.Close(), 0);
    }
}

// Save and Save as write the file of the chosen name's bytes, and leave no
// temporary file beside it.
TEST_F(CLocalePathsTest, SaveAndSaveAsWriteTheNamedFile)
{
    const std::string path = PlaceProject(kProject);
    const std::string old = ReadBytes(path);
    Frame().OpenDroppedFiles(DroppedFiles(path));
    Pump();
    ASSERT_EQ(Doc().GetSeriesCount(), 1);
    Doc().SetComment(0, L"gepr\u00FCft");
    Command(AppIds::kProjectSave);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_NE(ReadBytes(path), old);

    const std::string copy = m_folder + "/" + kLatin1Project;
    Prompts().paths.push_back(CWxPath::FromBytes(copy));
    Command(AppIds::kProjectSaveAs);
    EXPECT_TRUE(Prompts().messages.empty()) << Prompts().messages.front().text;
    EXPECT_EQ(CTextCodec::ToFileName(Doc().GetPath()), copy);
    EXPECT_EQ(ReadBytes(copy), ReadBytes(path));
    EXPECT_EQ(EntriesOf(m_folder), (std::vector<std::string>{kProject, kLatin1Project}));
}

constexpr int kCsvAll = 0, kCsvOneFile = 2;
constexpr int kHeadersOnly = 0, kGraphicAll = 3, kGraphicOneFile = 5;

// The exports write to the chosen name's bytes; a name without its ending
// gets it, and replacing a file of the completed name is asked first.
TEST_F(CLocalePathsTest, ExportsWriteTheNamedFile)
{
    Frame().OpenDroppedFiles(DroppedFiles(PlaceProject(kProject)));
    Pump();
    ASSERT_EQ(Doc().GetSeriesCount(), 1);
    struct SCase
    {
        int command;
        std::vector<int> tiles;
        std::string chosen;    // as typed in the Save dialog
        std::string written;   // the file the export writes
        std::string signature; // its first bytes
    };
    const SCase cases[] = {
        {AppIds::kExportCsv,
         {kCsvAll, kCsvOneFile},
         m_folder + "/Bericht S\xC3\xBC"
                    "d",
         m_folder + "/Bericht S\xC3\xBC"
                    "d.csv",
         "\xFF\xFE"},
        {AppIds::kExportGraphic,
         {kHeadersOnly, kGraphicAll, kGraphicOneFile},
         m_folder + "/Grafik \xE9.png",
         m_folder + "/Grafik \xE9.png",
         "\x89PNG"},
    };
    std::vector<std::wstring> questions;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.written);
        std::ofstream(c.written) << "old";
        CExportDialogBase::STestHooks hooks;
        hooks.modal = [&c](CExportDialogBase& dialog)
        {
            const wxSize size = dialog.GetClientSize();
            wxBitmap bitmap(size.x, size.y, 24);
            {
                wxMemoryDC dc(bitmap);
                dialog.Render(dc); // places the tiles' areas
            }
            for (const int tile : c.tiles)
                dialog.PressAt(dialog.TileCentre(tile));
            dialog.Export();
            return dialog.GetReturnCode();
        };
        hooks.saveFile = [&c](const CExportDialogBase::SFileRequest&, std::wstring* chosen, int* filter)
        {
            *chosen = CTextCodec::FromFileName(c.chosen);
            *filter = 0;
            return true;
        };
        hooks.confirmReplace = [&questions](const std::wstring& question)
        {
            questions.push_back(question);
            return true;
        };
        CExportDialogBase::SetTestHooks(hooks);
        Command(c.command);
        Pump();
        EXPECT_EQ(ReadBytes(c.written).substr(0, c.signature.size()), c.signature);
    }
    // Only the CSV name was completed; the Save dialog asked about the other itself.
    EXPECT_EQ(questions, std::vector<std::wstring>{CTextCodec::FromFileName(cases[0].written) +
                                                   L" already exists.\nDo you want to replace it?"});
    EXPECT_TRUE(Prompts().messages.empty()) << Prompts().messages.front().text;
}

// The settings file lies below a folder with "ü" in its name, and the
// folders stored in it come back from it as they were written.
TEST_F(CLocalePathsTest, SettingsKeepTheirFoldersAcrossARestart)
{
    const std::string config = m_temp.Path().string() + "/Konfig S\xC3\xBC"
                                                        "d";
    const CEnvironmentScope home("XDG_CONFIG_HOME", config);
    const std::wstring file = CWxSettingsStore::FileOf(L"TerrionLink");
    EXPECT_EQ(CTextCodec::ToFileName(file), config + "/Varnel/TerrionLink.conf");
    // The program's folder, the default "Pfad", with a Latin-1 byte in its name.
    const std::string programFolder = m_folder + "/Programm \xE9";
    ::mkdir(programFolder.c_str(), 0777);
    const std::wstring program = CTextCodec::FromFileName(programFolder + "/TerrionLink");
    const std::wstring data = CTextCodec::FromFileName(m_folder + "/Daten \xE9");
    const std::wstring library = CTextCodec::FromFileName(m_folder + "/TerrionLink_TST.so");
    std::vector<unsigned> reports;
    const auto report = [&reports](unsigned id) { reports.push_back(id); };
    {
        CWxSettingsStore store(file);
        CProgramSettings settings(store, program, report);
        settings.Read(); // the first start writes the defaults
        EXPECT_TRUE(store.WriteString(CProgramSettings::kGroup, CProgramSettings::kDataFolder, data));
        settings.SetLanguageFile(library);
    }
    EXPECT_NE(ReadBytes(config + "/Varnel/TerrionLink.conf").find(kFolder), std::string::npos)
        << "the file holds UTF-8 whatever the locale";
    {
        CWxSettingsStore store(file);
        CProgramSettings settings(store, program, report);
        settings.Read();
        EXPECT_EQ(settings.DataFolder(), data);
        EXPECT_EQ(settings.LanguageFile(), library);
        EXPECT_EQ(settings.Pfad(), CTextCodec::FromFileName(programFolder));
    }
    EXPECT_TRUE(reports.empty()) << "the program's folder was found: " << reports.front();

    // The folder check looks at the folder named, not at some other name.
    {
        CWxSettingsStore store(file);
        EXPECT_TRUE(store.WriteString(CProgramSettings::kGroup, CProgramSettings::kPfad,
                                      CTextCodec::FromFileName(m_folder + "/fehlt")));
        CProgramSettings settings(store, program, report);
        settings.Read();
    }
    EXPECT_EQ(reports, std::vector<unsigned>{Ids::kAppDataFolderIncorrect});
}

// A language library in a folder with "ü" and a Latin-1 byte in its name is
// read and loaded.
TEST_F(CLocalePathsTest, ALanguageLibraryInAFolderWithAnUmlautLoads)
{
    const std::string folder = m_folder + "/Sprache \xE9";
    ::mkdir(folder.c_str(), 0777);
    const std::string library = folder + "/TerrionLink_TST.so";
    CopyBytes(CTextCodec::ToFileName(TestLanguageLibrary()), library);
    App().SetLanguageFile(CTextCodec::FromFileName(library));
    Frame().ApplySettingsChange(true, false);
    Pump();
    EXPECT_EQ(App().LanguageVersion().GetInternalName(), L"Deutsch");
    EXPECT_EQ(Frame().GetMenuBar()->GetMenuLabel(0), L"&Datei");
    App().SetLanguageFile(App().Settings().ProgramPath());
    Frame().ApplySettingsChange(true, false);
}

// A COM port mapped to a link with an umlaut and a Latin-1 byte in its
// folder and name, which leads to the simulated Terrion's pseudo-terminal.
TEST_F(CLocalePathsTest, APortMappedThroughANonAsciiLinkReachesTheInstrument)
{
    constexpr int kPort = 244;
    CTerrionSimulator sim(CTerrionScenario::Load(TERRION_TEST_DATA_DIR "/device/three_series.scenario"));
    const std::string link = m_folder + "/Terrion \xE9";
    ASSERT_EQ(::symlink(sim.SlavePath().c_str(), link.c_str()), 0);
    const CEnvironmentScope mapping("TERRIONLINK_COM244", link);
    EXPECT_EQ(StreamIO::CComPortMap::ResolvePath(kPort), link);
    EXPECT_TRUE(StreamIO::CComPortMap::IsPresent(kPort));
    PointTheWizardAt(kPort);
    {
        CWizardAnswers wizard;
        Command(AppIds::kDeviceDownload);
        theConnection.Disconnect(); // before the simulator goes
    }
    EXPECT_EQ(Doc().GetSeriesCount(), 3);
    EXPECT_TRUE(Prompts().messages.empty()) << Prompts().messages.front().text;
}

} // namespace
} // namespace TerrionTest
