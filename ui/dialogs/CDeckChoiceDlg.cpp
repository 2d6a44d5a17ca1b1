/*
 * Lets the user pick a deck by pressing its button, with no separate OK. The button's handler
 * stores the number in m_nDeck and accepts the dialog, and DoModal turns that into its result.
 * Callers read m_nDeck after DoModal.
 */
#include "ui/dialogs/CDeckChoiceDlg.h"

#include "ui/controls/ControlId.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CDeckChoiceDlg::CDeckChoiceDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Choose Deck");
    auto* pGroup = new QGroupBox("Choose Deck to load into", this);
    auto* pDecks = new QHBoxLayout(pGroup);
    const struct
    {
        const char* text;
        int nId;
        int nDeck;
    } decks[] = {{"Deck1", IDC_DECK1, 1}, {"Deck2", IDC_DECK2, 2}, {"Deck 3", IDC_DECK3, 3}};
    for (const auto& deck : decks)
    {
        auto* pButton = new QPushButton(deck.text, pGroup);
        SetControlId(pButton, deck.nId);
        pDecks->addWidget(pButton);
        // Copied for the lambda, which runs long after the loop and its local table are gone; a
        // captured reference to deck would dangle.
        const int nDeck = deck.nDeck;
        connect(pButton, &QPushButton::clicked, this, [this, nDeck] {
            // Stored before accept, so the number is in place when exec returns.
            m_nDeck = nDeck;
            accept();
        });
    }
    auto* pCancel = new QPushButton("Cancel", this);
    auto* pHelp = new QPushButton("&Help", this);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("AudioDeckChoiceDlg");
    });
    auto* pButtons = new QHBoxLayout();
    pButtons->addStretch();
    pButtons->addWidget(pCancel);
    pButtons->addWidget(pHelp);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pGroup);
    pLayout->addLayout(pButtons);
}

int CDeckChoiceDlg::DoModal()
{
    // Cleared first so that a dialog run a second time cannot report the deck of the run before.
    // Pressing Deck2 gives m_nDeck 2 and Accepted; Cancel or Escape gives 0 and Rejected.
    m_nDeck = 0;
    const int result = exec();
    if (result != QDialog::Accepted)
        m_nDeck = 0;
    return m_nDeck != 0 ? QDialog::Accepted : QDialog::Rejected;
}
