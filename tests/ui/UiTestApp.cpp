#include <QApplication>

#include <gtest/gtest.h>

namespace
{
class QApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!qApp)
        {
            static int argc = 1;
            static char name[] = "ui_tests";
            static char* argv[] = {name, nullptr};
            m_app = new QApplication(argc, argv);
        }
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);
}
