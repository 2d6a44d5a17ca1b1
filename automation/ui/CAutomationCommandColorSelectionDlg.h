#pragma once

#include "core/ColorRef.h"

#include <QDialog>

#include <array>
#include <functional>

class CIniCache;
class CXShadeButton2;

// "Configure Command Colors": one button per colour key, captioned with the key in its colour.
// A colour confirmed in the colour chooser rewrites all 64 keys of [Automation Command Colors]
// and has every open deck reload its colours and repaint.
class CAutomationCommandColorSelectionDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 707;
    static constexpr int kButtons = 64;

    // The colour chooser, started at the colour; true with the chosen colour on OK.
    using ChooseColor = std::function<bool(COLORREF& color)>;

    CAutomationCommandColorSelectionDlg(CIniCache* pSettings, std::function<void()> repaintDecks,
                                        QWidget* pParent = nullptr);

    void SetColorChooser(ChooseColor choose) { m_chooseColor = std::move(choose); }
    CXShadeButton2* Button(int nIndex) const { return m_buttons[static_cast<size_t>(nIndex)]; }
    COLORREF Color(int nIndex) const { return m_colors[static_cast<size_t>(nIndex)]; }
    // A click on button i.
    void OnColorButton(int nIndex);

private:
    void WriteColors();

    CIniCache* m_pSettings;
    std::function<void()> m_repaintDecks;
    ChooseColor m_chooseColor;
    std::array<CXShadeButton2*, kButtons> m_buttons{};
    std::array<COLORREF, kButtons> m_colors{};
};
