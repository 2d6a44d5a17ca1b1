#include <QApplication>

#include <gtest/gtest.h>

// The windows of the library need an application object; the engines do not mind one.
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
            static char name[] = "library_tests";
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

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);
} // namespace
