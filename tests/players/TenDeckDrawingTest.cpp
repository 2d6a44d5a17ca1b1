/*
 * Draws the on-air screen into images and checks single pixels, so that deck and preset states can
 * be told apart by colour. The test class builds a view on the base fixture's recording services
 * and sizes its drawing area. A test sets the model's state directly, draws, then reads pixels at
 * positions taken from the model's own rectangles. The last test draws nothing: it sends menu
 * commands to the same view and checks the recorded messages.
 */
#include "TenDeckFixture.h"

#include "players/ui/C10DeckView.h"

#include <QApplication>
#include <QImage>

#include <memory>

namespace
{

// The on-air screen drawn into an image at 1000 by 800 pixels of drawing area; the pictures are
// saved beside the tests for a person to look at.
class TenDeckDrawingTest : public TenDeckFixture
{
protected:
    // The factory is set only around the view's construction, because its lambda holds this
    // fixture's pointer and must not outlive it. The first resize is needed to learn how far down
    // the drawing area starts; the second adds that height. With a strip of 25 pixels on top, the
    // window becomes 825 high and 800 remain for drawing.
    TenDeckDrawingTest()
    {
        store.m_strDefaultFile = ini;
        C10DeckView::ServicesFactory() = [this] { return Services(); };
        m_pView = std::make_unique<C10DeckView>();
        C10DeckView::ServicesFactory() = nullptr;
        m_pView->resize(1000, 800);
        m_pView->show();
        const QRect area = m_pView->DrawingArea();
        m_pView->resize(1000, 800 + area.top());
    }
    // The view must go while the store, engine and cache that its services point to still exist in
    // the base fixture.
    ~TenDeckDrawingTest() override { m_pView.reset(); }

    QImage Draw(const char* name)
    {
        QImage image = m_pView->grab().toImage();
        image.save(name);
        return image;
    }
    // Takes coordinates of the drawing area, as the model's rectangles use them. The grabbed image
    // covers the whole window, so y is moved down by the strip above the area.
    QColor At(const QImage& image, int x, int y) const
    {
        return image.pixelColor(x, y + m_pView->DrawingArea().top());
    }
    C10DeckModel& Screen() { return m_pView->Model(); }
    tagDECK& Deck(int nDeck) { return Screen().m_aDecks[static_cast<size_t>(nDeck)]; }

    std::unique_ptr<C10DeckView> m_pView;
};

TEST_F(TenDeckDrawingTest, DecksAreDrawnInTheirStateColoursWithTheSelectedOneFramedInYellow)
{
    for (int i = 0; i < 4; ++i)
    {
        Cut("Cut" + std::to_string(i) + ".wav");
        ASSERT_EQ(Screen().LoadDeck(i, dir + "Cut" + std::to_string(i) + ".wav", "", 0, 0), 1);
    }
    // States are written straight into the model, so no deck has to be stacked or played to get
    // its colour.
    Deck(1).nState = DECK_CUED;
    Deck(1).nCueNumber = 2;
    Deck(2).nState = DECK_PLAYED;
    Screen().m_nSelectedDeck = 3;
    const QImage image = Draw("tendeck-decks.png");
    ASSERT_EQ(Screen().m_layout.rcClient, (RECT{0, 0, 1000, 800}));

    // Inside each deck's area, between its bevel and its first line of text.
    const auto fill = [&](int nDeck) {
        const RECT& rc = Deck(nDeck).rcDeck;
        return At(image, (rc.left + rc.right) / 2, rc.top + 4);
    };
    EXPECT_EQ(fill(0), QColor(0, 192, 192)) << "loaded";
    EXPECT_EQ(fill(1), QColor(255, 0, 255)) << "cued";
    EXPECT_EQ(fill(2), QColor(255, 0, 0)) << "played";
    EXPECT_EQ(fill(5), QColor(200, 100, 0)) << "ejected";
    // Yellow outlines just outside the selected deck's area only.
    const auto outline = [&](int nDeck) {
        const RECT& rc = Deck(nDeck).rcDeck;
        return At(image, rc.left - 2, (rc.top + rc.bottom) / 2);
    };
    EXPECT_EQ(outline(3), QColor(255, 255, 0));
    EXPECT_NE(outline(0), QColor(255, 255, 0));
    // The selected deck's number is yellow, the others black.
    const auto yellowInNumber = [&](int nDeck) {
        // Only pure yellow counts, which leaves out blended pixels at the edges of the digits; the
        // check therefore asks for a minimum and not an exact number.
        const RECT text = ApplyOffset(Deck(nDeck).rcNumber, Screen().m_layout.number);
        int nYellow = 0;
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = text.left; x < text.right; ++x)
                nYellow += At(image, x, y) == QColor(255, 255, 0);
        return nYellow;
    };
    EXPECT_GT(yellowInNumber(3), 20);
    EXPECT_EQ(yellowInNumber(0), 0);
}

TEST_F(TenDeckDrawingTest, APlayedPresetIsRedEvenWhenSelected)
{
    Screen().m_nCurrentTab = 1;
    tagPRESET_BUTTON& played = Screen().m_aPresets[0];
    played.strFile = dir + "A.wav";
    played.strName.clear();
    played.bPlayed = 1;
    Screen().m_aPresets[1].strFile = dir + "B.wav";
    Screen().m_aPresets[1].strName.clear();
    Screen().m_nSelectedPreset = 0;
    const QImage first = Draw("tendeck-presets.png");
    const auto lowerMiddle = [&](const QImage& image, int nButton) {
        const RECT& rc = Screen().m_aPresets[static_cast<size_t>(nButton)].rcButton;
        return At(image, (rc.left + rc.right) / 2, rc.bottom - 5);
    };
    // This preset is both played and selected, so red has to win over the selection's colour,
    // which the last check shows on an unplayed button.
    EXPECT_EQ(lowerMiddle(first, 0), QColor(255, 0, 0));
    EXPECT_EQ(lowerMiddle(first, 2), QColor(200, 100, 0)) << "an empty button";
    Screen().m_nSelectedPreset = 1;
    EXPECT_EQ(lowerMiddle(Draw("tendeck-presets-selected.png"), 1), QColor(0, 192, 192));
}

TEST_F(TenDeckDrawingTest, AnotherVuResolutionAsksFirstAndTheCurrentOneSaysNothing)
{
    Screen().m_nVuResolutionMs = 100;
    m_pView->OnCommand(3409); // 100 ms, the current one
    EXPECT_TRUE(messages.empty());
    m_pView->OnCommand(3410); // 200 ms
    EXPECT_EQ(Screen().m_nVuResolutionMs, 200);
    // The screen's own message service shows it, as every other box of the screen.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "VU Resolution");
    EXPECT_EQ(messages[0].text, "The smaller the interval, the better your VU will look,\n"
                                "If your computer acts too sluggish, then change back to a longer interval.");
    // Off is stored as 0 and is a change from 200, so it brings the second message.
    m_pView->OnCommand(3414);
    EXPECT_EQ(Screen().m_nVuResolutionMs, 0) << "Off";
    EXPECT_EQ(messages.size(), 2u);
}

} // namespace
