#include "shell/frame/CMainFrame.h"
#include "shell/app/CQVApp.h"
#include "shell/startup/DemoHome.h"
#include "platform/PathMap.h"
#include "program/RegisterProgram.h"
#include "program/TerminationHandler.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// "--demo" as the first argument: the demo station's home folder, laid out when missing, with
// its user logged in. Gives the arguments to start with; empty when the demo cannot be made.
std::vector<std::string> DemoArguments(int argc, char* argv[])
{
    const std::string home = DemoHome::Folder();
    if (home.empty() || !DemoHome::LayOut(home))
    {
        std::fprintf(stderr, "The demo home folder cannot be made (%s).\n", home.c_str());
        return {};
    }
    std::vector<std::string> arguments = {argv[0], "/s=" + home, "/u", DemoHome::kUserName};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    // The platform's application base: the windows' event loop and the local sockets.
    QApplication platform(argc, argv);
    // The program ends with its main window's close, not when a dialog of start-up closes.
    QApplication::setQuitOnLastWindowClosed(false);
    const auto terminationSignals = CloseOnTerminationSignals();
    RegisterProgram();

    std::vector<std::string> demoArguments;
    if (argc > 1 && std::strcmp(argv[1], "--demo") == 0)
    {
        demoArguments = DemoArguments(argc, argv);
        if (demoArguments.empty())
            return 1;
    }
    std::vector<char*> arguments(argv, argv + argc);
    if (!demoArguments.empty())
    {
        arguments.clear();
        for (std::string& argument : demoArguments)
            arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);

    int result = 0;
    if (theApp.InitInstance(static_cast<int>(arguments.size()) - 1, arguments.data()))
    {
        std::printf("Station Suite " STATION_VERSION ": %s logged in on %s\n", theApp.m_strLoggedInPerson.c_str(),
                    ResolvePath(theApp.m_stationConfig.szHomeFolder).c_str());
        std::fflush(stdout);
        // A termination signal during start-up's last boxes has closed the window already.
        const auto* pFrame = qobject_cast<const CMainFrame*>(theApp.m_pMainWnd);
        if (!pFrame || !pFrame->IsClosed())
            QApplication::exec();
        result = theApp.ExitInstance();
    }
    else
    {
        theApp.ExitInstance();
        result = theApp.m_nStartupExitStatus;
    }
    // The main window goes after the event loop: its destructor deletes the temporary documents
    // and closes the sockets.
    delete theApp.m_pMainWnd;
    theApp.m_timingLog.Close();
    // The owned windows go while the QApplication still lives.
    theApp.FreeOwnedObjects();
    return result;
}
