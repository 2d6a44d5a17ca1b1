#include "app/CQVApp.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The platform's application base: the windows' event loop and the local sockets.
    QApplication platform(argc, argv);
    theApp.m_strProgramPath = argc > 0 ? argv[0] : "";
    theApp.m_startTime = CTime::GetCurrentTime();

    // Until the command line is read, a second copy always hands over to the first.
    if (!theApp.CheckSingleInstance(false))
        return 0;
    theApp.RegisterWindowClass();
    std::puts("Station Suite " STATION_VERSION);

    const int result = theApp.ExitInstance();
    // The owned windows go while the QApplication still lives.
    theApp.FreeOwnedObjects();
    return result;
}
