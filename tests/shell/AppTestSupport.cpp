/*
 * Gives the tests a private home folder, an application whose message boxes, fatal end and sound
 * cards are replaced by recorders and a fake, and a way to run this program again as a helper. A
 * test makes the home first and passes its path to the application.
 */
#include "AppTestSupport.h"

#include "FakeSoundCards.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <unistd.h>

TestHome::TestHome()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    // The process id keeps test programs that run at the same time apart, and the test's name
    // keeps the tests of one program apart.
    m_dir = std::filesystem::temp_directory_path() / ("station-app-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
}

TestHome::~TestHome()
{
    std::filesystem::remove_all(m_dir);
}

void TestHome::MakeFolder(const std::string& relative) const
{
    std::filesystem::create_directories(m_dir / relative);
}

std::string TestHome::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TestHome::Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TestApp::TestApp(const std::string& homeFolder) : app(std::make_unique<CQVApp>())
{
    // copy() writes no terminator, so one byte of the buffer is left for it.
    const size_t length = std::min(homeFolder.size(), sizeof app->m_stationConfig.szHomeFolder - 1);
    homeFolder.copy(app->m_stationConfig.szHomeFolder, length);
    // The hooks keep this object's address, so it must stay where it was built.
    app->m_uiHooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
    app->m_endProcess = [this](int status) { endedWith.push_back(status); };
    // No test probes the machine's own sound cards.
    auto cards = std::make_unique<FakeSoundCards>();
    // Taken before the move, since the application owns the fake from then on.
    soundCards = cards.get();
    app->m_pAudioDevices = std::move(cards);
}

int RunTestHelper(const QStringList& arguments, std::string* pOutput)
{
    QProcess helper;
    helper.setProcessChannelMode(pOutput ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&helper, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&helper, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // Only a guard against a helper that hangs; no result depends on it.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    helper.start(QCoreApplication::applicationFilePath(), arguments);
    loop.exec();
    if (pOutput)
        *pOutput = helper.readAllStandardOutput().toStdString();
    // A helper that is still running here is killed and reported as -1, the same as one that
    // crashed.
    if (helper.state() != QProcess::NotRunning)
    {
        helper.kill();
        helper.waitForFinished();
        return -1;
    }
    return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
}
