#include "AppTestSupport.h"

#include "core/settings/CIniCache.h"
#include "shell/startup/DemoHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <signal.h>
#include <filesystem>

// The built program on a fresh demo station: it lays out its home folder, logs the demo user in
// and shows the main window; a termination signal then ends it cleanly with its settings written.
TEST(DemoRunTest, StartsOnTheDemoHomeAndEndsCleanlyOnSigterm)
{
    const QString program = QCoreApplication::applicationDirPath() + "/../program/stationsuite";
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    TestHome data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString(data.Path()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(data.Path()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess suite;
    suite.setProcessEnvironment(environment);
    // "/m": another copy of the suite on this machine must not take this start over.
    suite.start(program, {"--demo", "/m"});
    ASSERT_TRUE(suite.waitForStarted(10000));

    std::string output;
    const QDeadlineTimer deadline(60000);
    while (output.find("logged in") == std::string::npos && suite.state() == QProcess::Running &&
           !deadline.hasExpired())
        if (suite.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000))))
            output += suite.readAllStandardOutput().toStdString();
    ASSERT_NE(output.find("DEMO logged in on "), std::string::npos) << output
                                                                      << suite.readAllStandardError().toStdString();

    const std::string home = data.Path("stationsuite/demo-home/");
    EXPECT_TRUE(std::filesystem::exists(home + "System/System.ini"));
    EXPECT_TRUE(std::filesystem::exists(home + "System/$USER.CFG"));
    EXPECT_TRUE(std::filesystem::exists(home + "System/new.wav")) << "the template of new recordings";
    EXPECT_TRUE(std::filesystem::exists(home + "System/NEW.JPG")) << "the template of new pictures";
    EXPECT_TRUE(std::filesystem::exists(home + "System/NEW.stu")) << "the template of new videos";
    EXPECT_EQ(TestHome::Read(home + "System/CusDir32.dat"), "Audio;" + home + "Audio/\r\n");
    for (const char* cut : {"DEMOID.wav", "JINGLE1.wav", "BED1.wav"})
        EXPECT_TRUE(std::filesystem::exists(home + "Audio/" + cut)) << cut;
    EXPECT_TRUE(std::filesystem::is_directory(home + "USERS/DEMO/FILES")) << "the user's files folder";
    EXPECT_TRUE(std::filesystem::exists(home + "USERS/DEMO/$CONFIG.QV"));
    const QStringList traceLogs = QDir(QString::fromStdString(home + "USERS/DEMO/Logs")).entryList({"App_*.log"});
    ASSERT_EQ(traceLogs.size(), 1);
    EXPECT_NE(TestHome::Read(home + "USERS/DEMO/Logs/" + traceLogs[0].toStdString()).find("QV Started."),
              std::string::npos);

    ::kill(static_cast<pid_t>(suite.processId()), SIGTERM);
    ASSERT_TRUE(suite.waitForFinished(30000));
    EXPECT_EQ(suite.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(suite.exitCode(), 0) << suite.readAllStandardError().toStdString();
    // Start-up filled the user's settings with the keys it read; the clean end wrote them.
    const std::string settings = TestHome::Read(home + "USERS/DEMO/DEMO.ini");
    EXPECT_NE(settings.find("AutomationOnlyMode="), std::string::npos);
    EXPECT_NE(settings.find("AppTraceLogEnabled=Yes"), std::string::npos);
    EXPECT_NE(settings.find("DefaultPlayPath=" + home + "Audio/"), std::string::npos) << settings;
}

// A demo home laid out by an earlier version gets the audio folder setting it lacks; a value the
// user set is kept.
TEST(DemoRunTest, AnEarlierDemoHomeGetsItsAudioFolderAndKeepsTheUsersOwn)
{
    TestHome data;
    const std::string home = data.Path("demo-home/");
    const std::string settings = home + "USERS/DEMO/DEMO.ini";
    std::filesystem::create_directories(home + "USERS/DEMO");
    TestHome::Write(settings, "[TraceLog]\r\nAppTraceLogEnabled=Yes\r\n[CommonAudioLog]\r\nCurrentDir=/srv/Jingles/\r\n");
    ASSERT_TRUE(DemoHome::LayOut(home));
    CIniCache store;
    const int nFile = store.GetFileIndex(settings);
    EXPECT_EQ(store.GetStringByFileIndex(nFile, "Automation", "DefaultPlayPath", "", false), home + "Audio/");
    EXPECT_EQ(store.GetStringByFileIndex(nFile, "CommonAudioLog", "CurrentDir", "", false), "/srv/Jingles/");
    EXPECT_EQ(store.GetStringByFileIndex(nFile, "TraceLog", "AppTraceLogEnabled", "", false), "Yes");
    EXPECT_TRUE(std::filesystem::exists(home + "Audio/DEMOID.wav"));
}
