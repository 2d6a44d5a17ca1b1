/*
 * Tests the default yes/no questions with real message boxes. Asking blocks until the box closes,
 * so the answer is scheduled beforehand and given from inside the box's own event loop. Both
 * questions are asked with both answers, which separates the preselected button from the value
 * returned.
 */
#include "ui/CUiHooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Answers the question box once it is up, noting which button Enter would press.
void AnswerWhenShown(QMessageBox::StandardButton answer, QMessageBox::StandardButton* pPreselected)
{
    // A zero timer fires only when an event loop runs, here the one started by the box. It fires
    // once, and pPreselected must still be valid then.
    QTimer::singleShot(0, [answer, pPreselected] {
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* pBox = qobject_cast<QMessageBox*>(pWidget); pBox && pBox->isVisible())
            {
                *pPreselected = pBox->standardButton(pBox->defaultButton());
                pBox->button(answer)->click();
                return;
            }
    });
}

} // namespace

TEST(UiHooksTest, QuestionsPreselectTheirSafeAnswer)
{
    const CUiHooks hooks = CUiHooks::Default();
    struct CASE
    {
        const std::function<bool(const std::string&)>* pAsk;
        QMessageBox::StandardButton preselected;
    };
    const CASE cases[] = {{&hooks.AskYesNo, QMessageBox::Yes}, {&hooks.AskYesNoDefaultNo, QMessageBox::No}};
    for (const CASE& c : cases)
        for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No})
        {
            // Reset for each round, so that a value left from the previous box cannot pass.
            QMessageBox::StandardButton preselected = QMessageBox::NoButton;
            AnswerWhenShown(answer, &preselected);
            EXPECT_EQ((*c.pAsk)("Do you wish to exit?"), answer == QMessageBox::Yes);
            EXPECT_EQ(preselected, c.preselected);
        }
}
