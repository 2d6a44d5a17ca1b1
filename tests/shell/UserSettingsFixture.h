#pragma once

#include "AppTestSupport.h"

#include "platform/PathMap.h"

#include <cstring>
#include <string>

// A station home with the user "ann" logged in, her folder and settings file named, and the
// drive letters of the settings' defaults mapped inside the home folder.
class UserSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.MakeFolder("USERS/ann");
        home.MakeFolder("System");
        SetDriveMapHome(home.Path());
        Prepare(*test->app, "ann");
    }
    void TearDown() override { SetDriveMapHome(""); }

    // Names the user's files the way start-up does before the loader runs.
    void Prepare(CQVApp& app, const std::string& user)
    {
        app.m_strUserName = user;
        Copy(app.m_stationConfig.szUserFolder, home.Path("USERS/" + user + "/"));
        Copy(app.m_stationConfig.szPublicSalesFolder, home.Path("USERS/PUBLIC/SALES/"));
        app.m_strUserIni = home.Path("USERS/" + user + "/" + user + ".ini");
        app.m_iniCache.m_strDefaultFile = app.m_strUserIni;
        app.m_iniCache.m_strSecondFile = app.m_strUserIni;
        app.m_iniCache.m_strSystemFile = SystemIni();
    }

    CQVApp& App() { return *test->app; }
    const std::vector<std::string>& Messages() const { return test->messages; }
    std::string UserIni() const { return home.Path("USERS/ann/ann.ini"); }
    std::string SystemIni() const { return home.Path("System/System.ini"); }

    // A fresh application object, loaded from the files as they are now.
    CQVApp& Reload()
    {
        test = std::make_unique<TestApp>(home.Path());
        Prepare(*test->app, "ann");
        test->app->LoadUserSettings();
        return *test->app;
    }

    // A value as a fresh store reads it from the file on disk.
    static std::string OnDisk(const std::string& path, const std::string& section, const std::string& key)
    {
        CIniCache store;
        return store.GetStringFromFile(section, key, "<missing>", path, false);
    }

    static void Copy(char* field, const std::string& text) { std::strcpy(field, text.c_str()); }

    TestHome home;
    std::unique_ptr<TestApp> test = std::make_unique<TestApp>(home.Path());
};
