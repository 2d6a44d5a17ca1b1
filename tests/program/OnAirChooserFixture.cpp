/*
 * Drives the on-air screen through its menu command and key events, and gives tests the model
 * behind it.
 */
#include "OnAirChooserFixture.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "players/TenDeck.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

C10DeckFrame* OnAirChooserFixture::OpenOnAirDeck1()
{
    if (!RunMenuCommand(ID_ONAIR) || !theApp.m_pTenDeckTemplate)
        return nullptr;
    const auto frames = theApp.m_pTenDeckTemplate->GetFrames();
    // Several open frames, or one of another class, give null.
    auto* pFrame = frames.size() == 1 ? qobject_cast<C10DeckFrame*>(frames.front()) : nullptr;
    if (pFrame && !Press(pFrame, QKeySequence(Qt::CTRL | Qt::Key_1)))
        return nullptr;
    return pFrame;
}

// The frame's widget must be a C10DeckView, as the cast result is used directly.
C10DeckModel& OnAirChooserFixture::Model(C10DeckFrame& frame)
{
    return qobject_cast<C10DeckView*>(frame.widget())->Model();
}

void OnAirChooserFixture::Type(QLineEdit& edit, const std::string& text)
{
    // The window a person types into is the active one, and its field has the focus.
    edit.window()->activateWindow();
    QCoreApplication::processEvents();
    edit.setFocus();
    // The first key replaces the selection; an empty text leaves the old content.
    edit.selectAll();
    for (const char c : text)
    {
        // QLineEdit inserts the event's text, so key code 0 suffices; each byte becomes one
        // character, which suits ASCII only.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&edit, &press);
    }
}
