#pragma once

#include "ui/ColorRef.h"
#include "video/VideoServices.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <string>

class CXColorStatic;
class QPlainTextEdit;

// "Text Box Display": live-read texts for the presenter in six panes, two rows of three. A new
// text goes into the current pane and the current pane moves on round-robin over "Max Text
// Boxes" panes; the pane to read now can be highlighted. The window never takes the keyboard
// focus from the operator.
class CTextDisplayDlg : public QDialog, public ITextDisplay
{
    Q_OBJECT
public:
    static constexpr int IDD = 600;
    static constexpr int kPanes = 6;
    static constexpr COLORREF kNormalColor = 0xC0C0C0;
    static constexpr COLORREF kHighlightColor = 0x00FFFF;
    static constexpr int kFrameIds[kPanes] = {2673, 2674, 2675, 2676, 2677, 2678};
    static constexpr int kEditIds[kPanes] = {1388, 1389, 3923, 1390, 1391, 1392};

    explicit CTextDisplayDlg(QWidget* pParent = nullptr);
    ~CTextDisplayDlg() override;

    void AddText(const std::string& text, bool bHighlight);
    void AddText(const std::string& text) override { AddText(text, false); }
    void ClearAll() override;
    void ClearPane(int nPane) override;
    int GetCurrentPane() const override { return m_nCurrentPane + 1; }
    void SetCurrentPane(int nPane) override;
    void HighlightPane(int nPane) override;
    void ApplyFontAndRewrap();

    // What pane n (1-6) shows, lines ended by CR LF, and its frame's background.
    std::string ShownText(int nPane) const;
    COLORREF PaneBackground(int nPane) const;
    QPlainTextEdit* PaneEdit(int nPane) const;
    CXColorStatic* PaneFrame(int nPane) const;

    // Wraps a text to lines narrower than the width as the measure gives it; a word that does
    // not fit goes one character a line.
    static std::string WrapToWidth(const std::string& text, const std::function<int(const std::string&)>& measure,
                                   int nWidth);
    // Wraps a text to lines of at most N characters, breaking before a space, tab, comma or period.
    // N below 1 means no wrapping. Characters are counted as UTF-8 characters, not bytes.
    static std::string WrapByCharacters(const std::string& text, int nCharacters);

    bool m_bInitialised = false;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void Show(int nIndex, const std::string& text);
    bool IsProgramWindow() const;

    int m_nCurrentPane = 0;
    std::array<std::string, kPanes> m_paneTexts;
    std::array<std::string, kPanes> m_shownTexts;
    std::array<COLORREF, kPanes> m_backgrounds{};
    bool m_bAdding = false;
    QPointer<QWidget> m_pFocusHolder;
    std::array<CXColorStatic*, kPanes> m_frames{};
    std::array<QPlainTextEdit*, kPanes> m_edits{};
};

// "Text To Display": which field of an audio item goes to the display (0 tag 1, 1 description
// and artist).
class CTextToDisplayDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 685;
    static constexpr int IDC_LIST = 4089;
    CTextToDisplayDlg(int nChoice, QWidget* pParent = nullptr);
    void OnOK();
    int m_nChoice = 0;
    class QListWidget* m_pList;
};

// Hands the program the live-read display and the Text To Display dialog.
void RegisterLiveReadWindows();

// Runs the Text To Display dialog; tests replace it.
std::function<int(QDialog& dialog)>& LiveReadDialogRunner();
