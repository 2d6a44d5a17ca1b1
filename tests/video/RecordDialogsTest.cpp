/*
 * Drives the record-format and encoder-jammed dialogs through their Qt widgets and checks what the
 * user sees and what lands back in the dialog's values. The fixture owns the dialog object, from
 * which Open builds a window; PressOK types a rate and clicks, and the replaced message hooks log
 * each prompt instead of showing it. Values have to be set before Open, since the window takes its
 * starting state from them. The jammed alert is tested without the fixture, from opening through
 * hiding to destruction.
 */
#include "ui/CUiHooks.h"
#include "ui/controls/CXColorStatic.h"
#include "ui/controls/ControlId.h"
#include "video/CCommandRecordFormatDlg.h"
#include "video/ui/CCommandRecordEncoderJammedDlg.h"
#include "video/ui/VideoEditorWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Walks the widgets of type T at any depth under the window and gives the first whose control id
// matches. An id that belongs to a widget of another type yields nullptr, so T has to fit the
// control.
template <typename T>
T* Control(QWidget& window, int nId)
{
    for (T* pControl : window.findChildren<T*>())
        if (GetControlId(pControl) == nId)
            return pControl;
    return nullptr;
}

QStringList Entries(QComboBox* pList)
{
    QStringList entries;
    for (int n = 0; n < pList->count(); ++n)
        entries << pList->itemText(n);
    return entries;
}

class RecordDialogsTest : public ::testing::Test
{
protected:
    RecordDialogsTest()
    {
        dialog.MessageBox = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        dialog.AskYesNo = [this](const std::string& text, const std::string& caption) {
            // Only the first line of a question is kept; when the text has no newline, find gives
            // npos and substr keeps it whole.
            questions.push_back(caption + ": " + text.substr(0, text.find('\n')));
            return bAnswerYes;
        };
    }
    std::unique_ptr<QDialog> Open()
    {
        auto pWindow = MakeVideoEditorWindow(dialog, CUiHooks{}, nullptr);
        EXPECT_NE(pWindow, nullptr);
        return pWindow;
    }
    // Types the bit rate and presses OK; true when the window closed with OK.
    static bool PressOK(QDialog& window, const QString& megabits)
    {
        QLineEdit* pRate = Control<QLineEdit>(window, CCommandRecordFormatDlg::IDC_BIT_RATE);
        pRate->setText(megabits);
        for (QPushButton* pButton : window.findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pButton->click();
        return window.result() == QDialog::Accepted;
    }

    CCommandRecordFormatDlg dialog;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool bAnswerYes = false;
};

TEST_F(RecordDialogsTest, TheBitRateShowsInMegabitsAndIsCheckedOnOK)
{
    // The stored rate is shown in megabits, with 1 as the lowest shown: 8000000 gives 8, while
    // 100000 and 0 both give 1.
    for (const auto& [rate, shown] : {std::pair{8000000, "8"}, std::pair{100000, "1"}, std::pair{0, "1"}})
    {
        dialog.m_values.nVbrRate = rate;
        auto pWindow = Open();
        EXPECT_EQ(Control<QLineEdit>(*pWindow, CCommandRecordFormatDlg::IDC_BIT_RATE)->text(), shown);
    }

    struct CASE
    {
        int nType;
        const char* pszMbits;
        bool bAsked;
        bool bInvalid;
    };
    // SD (type 0) is questioned at 3 and at 25 but not at 8, while HD (type 1) accepts 25 without
    // a question. Rates 0 and 51 lie just outside the range of 1 to 50 and bring the error message
    // with no question.
    const CASE cases[] = {{0, "3", true, false},  {0, "25", true, false}, {1, "25", false, false},
                          {0, "8", false, false}, {0, "0", false, true},  {1, "51", false, true}};
    for (const CASE& test : cases)
    {
        SCOPED_TRACE(std::string(test.nType == 0 ? "SD " : "HD ") + test.pszMbits);
        messages.clear();
        questions.clear();
        dialog.m_values.nType = test.nType;
        bAnswerYes = false;
        auto pWindow = Open();
        const bool bClosed = PressOK(*pWindow, test.pszMbits);
        EXPECT_EQ(bClosed, !test.bAsked && !test.bInvalid) << "No and an invalid rate keep it open";
        EXPECT_EQ(questions.size(), test.bAsked ? 1u : 0u);
        if (test.bAsked)
        {
            EXPECT_EQ(questions[0], test.nType == 0 ? "Abnormal Value: Warning, most broadcasters use 8 megabits"
                                                    : "Abnormal Value: Warning, most broadcasters use 20 megabits");
        }
        if (test.bInvalid)
        {
            EXPECT_EQ(messages, std::vector<std::string>{"Invalid Parameter: Video Bit Rate is measured in MB,\nand "
                                                         "must be between 1 and 50."});
        }
        if (test.bAsked)
        {
            // The refused window is still open, so the same one takes the second press. With Yes,
            // 3 is stored as 3 * 1000000 = 3000000.
            bAnswerYes = true;
            EXPECT_TRUE(PressOK(*pWindow, test.pszMbits)) << "Yes keeps the value";
            EXPECT_EQ(dialog.m_values.nVbrRate, std::atoi(test.pszMbits) * 1000000);
        }
    }
}

TEST_F(RecordDialogsTest, SwitchingTheTypeRefillsTheListsAndTakesTheValuesBack)
{
    // The stored numbers are list positions counted from 0: input 1 is SVideo in the SD list, and
    // audio channels 2 shows as the entry 8.
    dialog.m_values.nType = 0;
    dialog.m_values.nInput = 1;
    dialog.m_values.nCodec = 3;
    dialog.m_values.nFormat = 2;
    dialog.m_values.nAudioChannels = 2;
    auto pWindow = Open();
    QComboBox* pType = Control<QComboBox>(*pWindow, CCommandRecordFormatDlg::IDC_TYPE);
    QComboBox* pInput = Control<QComboBox>(*pWindow, CCommandRecordFormatDlg::IDC_INPUT);
    QComboBox* pCodec = Control<QComboBox>(*pWindow, CCommandRecordFormatDlg::IDC_CODEC);
    QComboBox* pFormat = Control<QComboBox>(*pWindow, CCommandRecordFormatDlg::IDC_FORMAT);
    EXPECT_EQ(Entries(pInput), (QStringList{"CVideo", "SVideo", "Component", "SDI", "RGB"}));
    EXPECT_EQ(pCodec->currentText(), "MPEG-2(4:2:2) 512/608 lines");
    EXPECT_EQ(Control<QComboBox>(*pWindow, CCommandRecordFormatDlg::IDC_AUDIO_CHANNELS)->currentText(), "8");

    // Moving the input to 0 first separates the two candidates: after the switch the list stands
    // at 1, which is the value stored at opening and not the one just picked.
    pInput->setCurrentIndex(0);
    pType->setCurrentIndex(1);
    EXPECT_EQ(Entries(pInput), (QStringList{"SDI1", "SDI2"}));
    EXPECT_EQ(pInput->currentIndex(), 1) << "back to the input it opened with";
    EXPECT_EQ(pCodec->currentText(), "MPEG-2(4:2:2, 1080i, Top Field First)");
    EXPECT_EQ(pFormat->currentText(), "VBR Transport Stream");
    pType->setCurrentIndex(0);
    EXPECT_EQ(pInput->count(), 5);
    EXPECT_EQ(pFormat->currentText(), "CBR Transport Stream");

    pType->setCurrentIndex(1);
    pCodec->setCurrentIndex(6);
    bAnswerYes = true;
    ASSERT_TRUE(PressOK(*pWindow, "20"));
    EXPECT_EQ(dialog.m_values.nType, 1);
    EXPECT_EQ(dialog.m_values.nCodec, 6);
    EXPECT_EQ(dialog.m_values.nInput, 1);
    EXPECT_EQ(dialog.m_values.nVbrRate, 20000000);
    EXPECT_EQ(dialog.m_values.nAudioChannels, 2);
}

TEST(RecordEncoderJammedTest, TheWarningStaysOnTopInRedUntilClosed)
{
    QWidget main;
    main.show();
    // QPointer turns null by itself when the dialog is destroyed, which lets the end of the test
    // tell hidden from deleted.
    QPointer<CCommandRecordEncoderJammedDlg> pAlert =
        OpenEncoderJammedAlert(&main, "ENCODER 1 MAY BE JAMMED - PLEASE INVESTIGATE.");
    ASSERT_TRUE(pAlert);
    EXPECT_TRUE(pAlert->isVisible());
    EXPECT_FALSE(pAlert->isModal());
    EXPECT_TRUE(pAlert->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(pAlert->parentWidget(), &main);
    EXPECT_EQ(pAlert->windowTitle(), "Encoder Jammed");
    auto* pWarning = Control<CXColorStatic>(*pAlert, CCommandRecordEncoderJammedDlg::IDC_WARNING);
    auto* pMessage = Control<CXColorStatic>(*pAlert, CCommandRecordEncoderJammedDlg::IDC_MESSAGE);
    ASSERT_TRUE(pWarning && pMessage);
    EXPECT_EQ(pWarning->text(), "WARNING!!!");
    EXPECT_EQ(pMessage->text(), "ENCODER 1 MAY BE JAMMED - PLEASE INVESTIGATE.");
    EXPECT_EQ(pWarning->GetOwnFont().pixelSize(), 32);
    EXPECT_TRUE(pWarning->GetOwnFont().bold());
    // Red text on the window: some pixel of the warning is pure red.
    const QImage image = pAlert->grab().toImage();
    // Written to the current working directory, which has to be writable for the test to pass.
    EXPECT_TRUE(image.save("EncoderJammed.png"));
    const QImage warning = pWarning->grab().toImage();
    bool bRed = false;
    // Needs an exact match with 255, 0, 0, so blended pixels at the glyph edges don't count; both
    // loops stop at the first hit.
    for (int y = 0; y < warning.height() && !bRed; ++y)
        for (int x = 0; x < warning.width() && !bRed; ++x)
            bRed = warning.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(bRed);

    // Close hides; the frame's close destroys.
    for (QPushButton* pButton : pAlert->findChildren<QPushButton*>())
        if (pButton->text() == "Close")
            pButton->click();
    ASSERT_TRUE(pAlert);
    EXPECT_FALSE(pAlert->isVisible());
    pAlert->show();
    pAlert->close();
    // No event loop runs here, so the pending deferred delete has to be dispatched by hand before
    // pAlert can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pAlert);
}

} // namespace
