#pragma once

#include <QDialog>

#include <array>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CDateEdit;
class CTimeEdit;
class CTextFileHeader;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The "Text File Header" dialog: edits the fields of a story's header under labels each station
// names for itself, and collects the web command, publish time, archive and rotation-file
// answers for its caller. OK is refused while the date, time or publish fields do not hold a
// valid date or time, so nothing is built from bad fields.
class CTextFileHeaderDlg : public QDialog
{
    Q_OBJECT

public:
    // Where the dialog takes its labels, lists and categories (the application's, unless set).
    struct SOURCES
    {
        std::array<std::string, 13> labels; // slug .. publish time, in Row order below
        std::array<std::string, 9> userLabels;
        std::array<std::vector<std::string>, 7> webLists;
        std::vector<std::string> categories;
        bool bArchiveDefault = true;
        bool bUser1EditEnable = false;
    };
    enum Row
    {
        kSlug,
        kWho,
        kDate,
        kTime,
        kCategory,
        kWriter,
        kShow,
        kNext,
        kCommand,
        kLastUsed,
        kTimesUsed,
        kPublishDate,
        kPublishTime,
    };

    explicit CTextFileHeaderDlg(bool bUserLabels, QWidget* pParent = nullptr);
    ~CTextFileHeaderDlg() override;

    // Inputs, set before the dialog is shown.
    CTextFileHeader* m_pHeader = nullptr;
    std::string m_strLabelOverrides;
    std::string m_strTitlePrefix;
    bool m_bShowArchive = false;
    bool m_bShowRotation = false;
    bool m_bShowWebCommand = false;
    bool m_bMaskedDate = true;
    bool m_bMaskedTime = true;
    bool m_bReadOnly = false;
    bool m_bSlugLocked = false;

    // Outputs, valid after OK.
    bool m_bChanged = false;
    std::string m_strWebCommand;
    bool m_bArchiveToFileLog = false;
    bool m_bSaveAsRotation = false;
    bool m_bSaveAsRotationProgram = false;
    std::time_t m_publishTime;
    std::string m_strSlugAtOpening;

    // Fills the controls from the inputs; exec() and tests call it once before use.
    void InitDialog();
    // The OK step; false (dialog stays) when a date or time edit is invalid.
    bool OnOK();

    // Where the controls are, for tests.
    QLineEdit* SlugEdit() const { return m_pSlug; }
    QLineEdit* WhoEdit() const { return m_pWho; }
    CDateEdit* DateEdit() const { return m_pDate; }
    QLineEdit* PlainDateEdit() const { return m_pPlainDate; }
    CTimeEdit* TimeEdit() const { return m_pTime; }
    CDateEdit* PublishDateEdit() const { return m_pPublishDate; }
    CTimeEdit* PublishTimeEdit() const { return m_pPublishTime; }
    QPlainTextEdit* NextEdit() const { return m_pNext; }
    QPlainTextEdit* User8Edit() const { return m_pUser8; }
    QPlainTextEdit* User9Edit() const { return m_pUser9; }
    QLabel* Label(Row row) const { return m_labels[row]; }
    // "&Archive to filelog": a caller with a default of its own sets it after InitDialog.
    QCheckBox* ArchiveBox() const { return m_pArchive; }

    // Gives the labels, lists and categories; tests replace it.
    static std::function<SOURCES()>& SourceProvider();
    int exec() override;

private:
    void BuildControls();
    void SetLabels();
    void ApplyVisibility();
    void OnEditEnable(bool bOn);
    void OnMultiSelect();
    std::time_t EditedPublishTime(bool& bValid) const;

    bool m_bUserLabels;
    bool m_bInitialised = false;
    std::array<QLabel*, 13> m_labels{};
    std::array<QLabel*, 9> m_userLabels{};
    QLineEdit* m_pSlug = nullptr;
    QLineEdit* m_pWho = nullptr;
    CDateEdit* m_pDate = nullptr;
    QLineEdit* m_pPlainDate = nullptr;
    CTimeEdit* m_pTime = nullptr;
    QLineEdit* m_pPlainTime = nullptr;
    QComboBox* m_pCategory = nullptr;
    QLineEdit* m_pWriter = nullptr;
    QLineEdit* m_pShow = nullptr;
    QPlainTextEdit* m_pNext = nullptr;
    QComboBox* m_pCommand = nullptr;
    QLineEdit* m_pLastUsed = nullptr;
    QLineEdit* m_pTimesUsed = nullptr;
    QComboBox* m_pUser1 = nullptr;
    QLineEdit* m_pUser1Text = nullptr;
    QPushButton* m_pMultiSelect = nullptr;
    QCheckBox* m_pEditEnable = nullptr;
    std::array<QComboBox*, 6> m_pUserCombos{}; // users 2..7
    QPlainTextEdit* m_pUser8 = nullptr;
    QPlainTextEdit* m_pUser9 = nullptr;
    CDateEdit* m_pPublishDate = nullptr;
    CTimeEdit* m_pPublishTime = nullptr;
    QCheckBox* m_pArchive = nullptr;
    QCheckBox* m_pRotation = nullptr;
    QCheckBox* m_pRotationProgram = nullptr;
};
