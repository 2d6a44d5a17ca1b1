#pragma once

#include "audio/IAudioObjectOwner.h"
#include "library/CWavelogEditor.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioObject;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The outside dialogs the editor opens, so that a test can answer them; each returns false for
// Cancel.
struct WAVELOG_EDITOR_DIALOGS
{
    // The date selector on that day; the picked day comes back in the same numbers.
    std::function<bool(const std::string& prompt, int& month, int& day, int& year)> PickDate;
    std::function<bool(std::array<uint8_t, CAudioFileHeader::kDayPartHours>& flags)> EditDayParts;
    // The trim dialog: output file and throttle come back.
    std::function<bool(const std::string& input, std::string& output, const std::string& intro,
                       const std::string& outro, int& nThrottle)>
        Trim;
    // The segment editor on the header.
    std::function<void(CAudioFileHeader* pHeader)> EditSegments;
    // The hyperlink dialog: the link text (the selection) in, address and text out.
    std::function<bool(std::string& address, std::string& text)> EditHyperlink;
    // The shell's "open" of a file that is not audio; only plain files get there.
    std::function<void(const std::string& path)> ShellOpen;
    // The preview channel on the preview device; null when the system has no audio output.
    std::function<std::unique_ptr<CAudioObject>()> MakePreviewChannel;
};

// "Media Log Editor": the window of the metadata editor. The callers set the editor's members
// (mode, header, paths) before DoModal and read them after IDOK; mode 1 never shows the window.
class CWavelogEditorDlg : public QDialog, public CWavelogEditor, public IAudioObjectOwner
{
    Q_OBJECT

public:
    static constexpr int IDD = 232;
    static constexpr int kPreviewId = 1;

    CWavelogEditorDlg(QWidget* pParent, const std::string& path);
    ~CWavelogEditorDlg() override;

    // IDOK after Save Changes (or a logged cut); IDCANCEL after Cancel, a missing file, or a
    // save that could not store the cut.
    int DoModal();

    // The program's settings, services and dialogs; each editor made afterwards copies them.
    static std::function<WAVELOG_EDITOR_SETTINGS()>& ProgramSettings();
    static WAVELOG_EDITOR_HOOKS& ProgramHooks();
    static WAVELOG_EDITOR_DIALOGS& ProgramDialogs();
    static WAVELOG_EDITOR_SHARED& ProgramShared();
    static CUiHooks& ProgramUiHooks();

    // The controls of a row, for the callers' tests.
    QCheckBox* UseBox(int nRow) const { return m_rows[static_cast<size_t>(nRow)].pUse; }
    QLabel* Label(int nRow) const { return m_rows[static_cast<size_t>(nRow)].pLabel; }
    const std::vector<QWidget*>& Controls(int nRow) const { return m_rows[static_cast<size_t>(nRow)].controls; }
    QPlainTextEdit* Tag1Edit() const { return m_pTag1; }
    QLabel* CreatedLabel() const { return m_pCreated; }
    QLabel* ModifiedLabel() const { return m_pModified; }
    // Timer 99: started by a category choice, it sets the matching status when it fires.
    QTimer* CategoryTimer() const { return m_pCategoryTimer; }

    void PostAudioMessage(unsigned nMessage, int nIdentifier) override;
    void OnAudioMessage(unsigned nMessage, int nIdentifier);
    void OnPreview();
    void OnPlayFromEnd();
    void OnSetIntroTime();
    void OnSetOutroTime();
    CAudioObject* GetPreviewChannel() const { return m_pPreview.get(); }
    QPushButton* PreviewButton() const { return m_pPreviewButton; }

    void OnSave();
    void OnCancel();
    void OnPasteLast();
    void OnPickDate(bool bStart);
    void OnDayParts();
    void OnTrim();
    void OnHyperlink();
    void OnCategoryChanged();
    void OnPlayFromEndEdited();
    // Moves the category timer on to the tick.
    void OnCategoryTick(uint64_t now);

private:
    struct Row
    {
        QCheckBox* pUse = nullptr;
        QLabel* pLabel = nullptr;
        std::vector<QWidget*> controls;
    };

    void BuildRows();
    void AddRow(int nRow, std::vector<QWidget*> controls);
    QLineEdit* AddEdit(int nRow, std::string CWavelogEditor::*field, int nMaxLength = 0);
    QComboBox* AddCombo(int nRow, std::string CWavelogEditor::*field, const std::vector<std::string>& items);
    QPushButton* AddButton(const QString& text, const std::function<void()>& action);
    // The field states: shown, use boxes and enabled controls.
    void RefreshFieldStates();
    // Members to controls, and back.
    void ShowFields();
    void ReadFields();
    // Opens the cut on the preview channel; false (with its message) when it cannot play.
    bool OpenPreview();
    void StopPreview();
    void KeepClipboard();
    void RestoreClipboard();
    // The buttons after a preview started or stopped; bFromEnd enables Set Outro Time.
    void ShowPreviewState(bool bFromEnd);

    WAVELOG_EDITOR_DIALOGS m_dialogs;
    CUiHooks m_ui;
    std::array<Row, kWavelogEditorRows> m_rows;
    std::vector<std::pair<QLineEdit*, std::string CWavelogEditor::*>> m_edits;
    std::vector<std::pair<QComboBox*, std::string CWavelogEditor::*>> m_combos;
    QPlainTextEdit* m_pTag1 = nullptr;
    QLabel* m_pCreated = nullptr;
    QLabel* m_pModified = nullptr;
    QTimer* m_pCategoryTimer = nullptr;
    uint64_t m_nCategoryChosenAt = 0;
    QLineEdit* m_pPlayFromEnd = nullptr;
    QPushButton* m_pPreviewButton = nullptr;
    QPushButton* m_pSetIntro = nullptr;
    QPushButton* m_pSetOutro = nullptr;
    std::unique_ptr<CAudioObject> m_pPreview;
    bool m_bPreviewing = false;
    int m_nResult = 0;
};
