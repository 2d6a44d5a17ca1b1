#pragma once

#include "shell/app/CQVApp.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A fresh home folder for one test under the system's temporary folder, removed afterwards.
class FakeSoundCards;

class TestHome
{
public:
    TestHome();
    ~TestHome();

    // The folder with a trailing separator.
    std::string Path(const std::string& relative = {}) const { return m_dir.string() + "/" + relative; }
    void MakeFolder(const std::string& relative) const;

    static std::string Read(const std::string& path);
    static void Write(const std::string& path, const std::string& bytes);

private:
    std::filesystem::path m_dir;
};

// An application object on a test home folder whose message boxes are collected and whose fatal
// end of the process is only recorded.
struct TestApp
{
    explicit TestApp(const std::string& homeFolder);

    std::unique_ptr<CQVApp> app;
    // The application's sound cards (owned by it): no names until a test gives some.
    FakeSoundCards* soundCards = nullptr;
    std::vector<std::string> messages;
    std::vector<int> endedWith;
};

// Runs this test program again as a helper (see AppTestMain.cpp) and returns its exit code;
// the event loop keeps running meanwhile, so this process can answer the helper.
int RunTestHelper(const QStringList& arguments, std::string* pOutput = nullptr);

// Helper modes of the test program.
constexpr char kInUseHelper[] = "--in-use-helper";       // <user folder>: exit code -CheckInUse()
constexpr char kInstanceHelper[] = "--instance-helper";  // <0|1>: 0 when start-up may go on
