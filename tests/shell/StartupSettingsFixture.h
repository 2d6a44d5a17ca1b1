#pragma once

#include "UserSettingsFixture.h"

#include <functional>

// The user "ann" of UserSettingsTest, started as far as the settings go: the per-user loader,
// then start-up's own pass, with every changed settings file written back.
class StartupSettingsTest : public UserSettingsTest
{
protected:
    // prepare runs on the fresh application object before any setting is read.
    CQVApp& Start(const std::function<void(CQVApp&)>& prepare = {}, bool bResetPlacement = false)
    {
        test = std::make_unique<TestApp>(home.Path());
        CQVApp& app = *test->app;
        Prepare(app, "ann");
        app.m_strLoggedInPerson = "ann";
        if (prepare)
            prepare(app);
        app.ReadTraceLogSwitches();
        app.ReadModes(false, false);
        app.LoadUserSettings();
        app.ReadFirstStartupSettings();
        app.ReadStartupSettings(bResetPlacement);
        app.m_iniCache.FlushAll();
        return app;
    }

    void WriteFiles(const std::string& userIni, const std::string& systemIni)
    {
        TestHome::Write(UserIni(), userIni);
        TestHome::Write(SystemIni(), systemIni);
    }
};

// A key as a fresh store reads it from its file on disk.
struct STORED_SETTING
{
    const char* file; // "user" or "system"
    const char* section;
    const char* key;
    std::string expected; // "<missing>" for a key that must not be there
};
