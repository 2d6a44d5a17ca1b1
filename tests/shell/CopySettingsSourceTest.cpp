// The copy windows' settings come from the application the program was connected to, and only
// while it lives.
#include "program/ShellWiring.h"
#include "shell/app/CQVApp.h"
#include "ui/dialogs/CCopyFilesJob.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
std::unique_ptr<TestApp> ConnectedApp(const TestHome& home, const char* pszUserFolder)
{
    auto test = std::make_unique<TestApp>(home.Path());
    std::snprintf(test->app->m_stationConfig.szUserFolder, sizeof test->app->m_stationConfig.szUserFolder, "%s",
                  pszUserFolder);
    test->app->m_nMaxTempAudioFiles = 120;
    ConnectShellToProgram(*test->app);
    return test;
}
} // namespace

TEST(CopySettingsSourceTest, CopiesTakeTheConnectedApplicationsSettingsAndTheDefaultsOnceItIsGone)
{
    TestHome home;
    auto connected = ConnectedApp(home, "/users/ann/");
    EXPECT_EQ(ProgramCopySettings().strUserFolder, "/users/ann/");
    EXPECT_EQ(ProgramCopySettings().nMaxTempAudioFiles, 120);

    // Another application going leaves the connected one's settings in place.
    TestApp(home.Path()).app.reset();
    EXPECT_EQ(ProgramCopySettings().strUserFolder, "/users/ann/");

    connected.reset();
    EXPECT_FALSE(ProgramCopySettingsSource()) << "the source still reads the application that is gone";
    EXPECT_EQ(ProgramCopySettings().strUserFolder, "");
    EXPECT_EQ(ProgramCopySettings().nMaxTempAudioFiles, COPY_FILES_SETTINGS().nMaxTempAudioFiles);
}
