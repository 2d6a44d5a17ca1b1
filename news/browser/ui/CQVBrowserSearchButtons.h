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
    // Button k (1 to 20): a built-in search, or the saved search its label names, found in a
    // fresh listing; nothing when that search is no longer saved.
    void OnButton(int k);
    QPushButton* Button(int k) const { return m_buttons[static_cast<std::size_t>(k - 1)]; }

protected:
    // The bar is activated: its labels follow the saved searches as they are now.
    void showEvent(QShowEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;

private:
    void RefreshUnlessInDialog();

    std::array<QPushButton*, 20> m_buttons{};
};
