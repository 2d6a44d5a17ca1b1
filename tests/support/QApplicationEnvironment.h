#pragma once

#include <QApplication>

#include <gtest/gtest.h>

// Windows need an application object, which the engine tests of the same program do not: a test
// file with windows adds this environment once, and the first such file makes the application
// (offscreen unless QT_QPA_PLATFORM says otherwise).
class QApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (qApp)
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "station_tests";
        static char* argv[] = {name, nullptr};
        m_pApp = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_pApp;
        m_pApp = nullptr;
    }

private:
    QApplication* m_pApp = nullptr;
};
