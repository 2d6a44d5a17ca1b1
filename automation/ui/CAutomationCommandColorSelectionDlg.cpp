/*
 * Shows the deck colour keys as a grid of buttons and lets a click recolour one of them. The key
 * table, the button array and the colour array share one index, so entry n of each must mean the
 * same key. A click runs the chooser, updates that entry, stores the colours and then calls the
 * repaint callback.
 */
#include "automation/ui/CAutomationCommandColorSelectionDlg.h"

#include "automation/deck/DeckCommandColors.h"
#include "core/settings/CIniCache.h"
#include "ui/controls/CXShadeButton2.h"
#include "ui/ColorRef.h"

#include <QColorDialog>
#include <QGridLayout>

namespace
{
// The buttons stand in columns of 20 from top to bottom.
constexpr int kRowsPerColumn = 20;

bool ChooseWithColorDialog(QWidget* pParent, COLORREF& color)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(color), pParent);
    // Qt returns an invalid colour when its dialog is cancelled; color then keeps its value.
    if (!chosen.isValid())
        return false;
    color = FromQColor(chosen);
    return true;
}
} // namespace

CAutomationCommandColorSelectionDlg::CAutomationCommandColorSelectionDlg(CIniCache* pSettings,
                                                                         std::function<void()> repaintDecks,
                                                                         QWidget* pParent)
    : QDialog(pParent), m_pSettings(pSettings), m_repaintDecks(std::move(repaintDecks))
{
    setWindowTitle(QStringLiteral("Configure Command Colors"));
    m_chooseColor = [this](COLORREF& color) { return ChooseWithColorDialog(this, color); };
    auto* pLayout = new QGridLayout(this);
    const auto keys = DeckColorKeys();
    for (int n = 0; n < kButtons; ++n)
    {
        const DECK_COLOR_KEY& key = keys[static_cast<size_t>(n)];
        const COLORREF color =
            m_pSettings ? m_pSettings->GetColor(kCommandColorsSection, key.pszKey, key.crDefault, true) : key.crDefault;
        auto* pButton = new CXShadeButton2(this);
        pButton->setObjectName(QString::number(key.nControlId));
        pButton->SetWindowText(QString::fromUtf8(key.pszKey));
        pButton->SetTextColor(color);
        // Button 45, for example, lands in row 5 of column 2; the last four of the 64 start a
        // fourth column.
        pLayout->addWidget(pButton, n % kRowsPerColumn, n / kRowsPerColumn);
        connect(pButton, &QPushButton::clicked, this, [this, n] { OnColorButton(n); });
        m_buttons[static_cast<size_t>(n)] = pButton;
        m_colors[static_cast<size_t>(n)] = color;
    }
}

void CAutomationCommandColorSelectionDlg::OnColorButton(int nIndex)
{
    if (nIndex < 0 || nIndex >= kButtons)
        return;
    // The chooser gets a copy, so a cancelled choice changes nothing here.
    COLORREF color = m_colors[static_cast<size_t>(nIndex)];
    if (!m_chooseColor || !m_chooseColor(color))
        return;
    m_colors[static_cast<size_t>(nIndex)] = color;
    m_buttons[static_cast<size_t>(nIndex)]->SetTextColor(color);
    // Stored before the callback, so that decks reloading their colours find the new one.
    WriteColors();
    if (m_repaintDecks)
        m_repaintDecks();
    update();
}

// Stores the whole array, so a key that had only its default so far gets a stored value too.
void CAutomationCommandColorSelectionDlg::WriteColors()
{
    if (!m_pSettings)
        return;
    const auto keys = DeckColorKeys();
    for (int n = 0; n < kButtons; ++n)
        m_pSettings->PutColor(kCommandColorsSection, keys[static_cast<size_t>(n)].pszKey, m_colors[static_cast<size_t>(n)]);
}
