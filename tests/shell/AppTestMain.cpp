/*
 * Runs the test suite or, when the first argument starts with -- and contains -helper, acts as a
 * second copy of the program and reports its finding as the exit code. The Qt application is
 * created before either path.
 */
#include "AppTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

// A second copy of the program, for the tests where two processes are the point.
int RunHelper(int argc, char** argv)
{
    CQVApp app;
    if (std::strcmp(argv[1], kInUseHelper) == 0 && argc > 2)
    {
        std::strncpy(app.m_stationConfig.szUserFolder, argv[2], sizeof app.m_stationConfig.szUserFolder - 1);
        // Exit codes are not negative, so the result is passed on with its sign turned.
        return -app.CheckInUse();
    }
    if (std::strcmp(argv[1], kInstanceHelper) == 0 && argc > 2)
        return app.CheckSingleInstance(std::strcmp(argv[2], "1") == 0) ? 0 : 1;
    return 100;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication platform(argc, argv);
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0 && std::strstr(argv[1], "-helper"))
        return RunHelper(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
