// The toolbar's Record in the running program: the new cut and who takes it.
#include "ProgramFixture.h"

#include "support/OpenerStub.h"

#include "recording/ui/CRecordNewWavDlg.h"
#include "shell/app/ProgramCommands.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace
{

// The desktop's opener as the station has it.
struct OPENER_CASE
{
    const char* name;
    bool bThere;
    int nExitStatus; // 3: the opener found no program for the cut
};

void PrintTo(const OPENER_CASE& opener, std::ostream* pOut)
{
    *pOut << opener.name;
}

class RecordProgramTest : public ProgramFixture, public ::testing::WithParamInterface<OPENER_CASE>
{
protected:
    RecordProgramTest()
    {
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
    }
    ~RecordProgramTest() override { ::setenv("PATH", m_savedPath.c_str(), 1); }

    // Record from the main window, a name typed and OK/Launch clicked.
    bool RecordNamed(const QString& name)
    {
        const auto pDone = WhenModal<CRecordNewWavDlg>([name](CRecordNewWavDlg& dialog) {
            auto* pName = dialog.findChild<QLineEdit*>(QString::number(CRecordNewWavDlg::IDC_FILENAME));
            QTest::keyClicks(pName, name);
            auto* pOk = dialog.findChild<QPushButton*>(QString::number(1));
            QTest::mouseClick(pOk, Qt::LeftButton);
        });
        return RunMenuCommand(ID_RECORD) && *pDone;
    }

private:
    std::string m_savedPath;
};

} // namespace

// The station has no recording pop-up; the desktop's opener is there or not, and takes the cut
// or finds no program for it.
TEST_P(RecordProgramTest, TheCutKeepsItsTypedNameAndTheUserHearsWhenNothingTakesIt)
{
    const OPENER_CASE& opener = GetParam();
    std::unique_ptr<OpenerStub> pOpener;
    if (opener.bThere)
        pOpener = std::make_unique<OpenerStub>(Home("opener/"), opener.nExitStatus);
    else
        ::setenv("PATH", Home("no-programs").c_str(), 1);
    ASSERT_TRUE(Start());

    ASSERT_TRUE(RecordNamed("Morning Show"));
    const std::string cut = Home("Audio/Morning Show.wav");
    EXPECT_TRUE(std::filesystem::exists(cut)) << "the cut is made under the name as typed";
    if (pOpener)
        EXPECT_NE(pOpener->ReadArguments().find("Show.wav"), std::string::npos) << "the desktop's opener gets the cut";
    if (opener.bThere && opener.nExitStatus == 0)
    {
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
    else
    {
        // The desktop says what it lacks; Record says where the cut it made is.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].rfind("Cannot Open: Nothing on this system opens", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find("xdg-open"), std::string::npos) << "it says what is missing";
        EXPECT_EQ(messages[1].rfind("Record: No recorder took the new cut\n" + cut + "\n", 0), 0u) << messages[1];
        EXPECT_NE(messages[1].find("empty"), std::string::npos) << messages[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, RecordProgramTest,
                         ::testing::Values(OPENER_CASE{"WithOpener", true, 0}, OPENER_CASE{"WithoutOpener", false, 0},
                                           OPENER_CASE{"OpenerFindsNoProgram", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });
