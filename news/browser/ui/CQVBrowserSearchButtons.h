#pragma once

#include "news/browser/ui/CQVDoc.h"

#include <array>

class QPushButton;

// The bar of 20 search buttons above the story list: the four built-in searches, then the
// saved searches of "$search2.dat" by list position.
class CQVBrowserSearchButtons : public CBrowserPane
{
    Q_OBJECT
public:
    static constexpr std::array<int, 20> kControls = {1583, 1584, 1585, 1586, 1587, 1588, 1589, 1580, 1591, 1581,
                                                      1595, 1598, 1599, 2700, 1601, 1602, 1592, 1582, 4024, 1590};
    CQVBrowserSearchButtons();
    // The names from a fresh listing of the saved searches.
    void Refresh();
    // Button k (1 to 20): the search dialog at list position k - 1, when the list has one.
    void OnButton(int k);
    QPushButton* Button(int k) const { return m_buttons[static_cast<std::size_t>(k - 1)]; }

private:
    std::array<QPushButton*, 20> m_buttons{};
};
