#pragma once

#include "shell/frame/CView.h"
#include "news/notepad/CPlannerDay.h"

#include <QDate>

#include <array>
#include <string>

class QCalendarWidget;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The planner: a month calendar, six kinds of note chosen by radio buttons and the note of the
// chosen day and kind, shown read-only until Edit opens it for writing.
class CQVPlannerView : public CView
{
    Q_OBJECT

public:
    static constexpr int IDD = 289;
    enum Control
    {
        IDC_CALENDAR = 1266,
        IDC_NOTE = 1268,
        IDC_IN_USE = 1269,
        IDC_FUTURES = 1307, // .. 1312, the six kinds
        IDC_SAVE = 1618,
        IDC_EDIT = 1767,
        IDC_HELP = 1524,
        ID_KIND_1 = 2934, // Ctrl+1 .. Ctrl+6: 2934 .. 2939
        ID_PLANNER_HELP = 3061,
        ID_EDIT_COPY = 57634,
        ID_EDIT_CUT = 57635,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_UNDO = 57643,
        ID_FILE_CLOSE = 57602,
    };
    static constexpr const char* kInUseText = "Day file in use by another user.";

    CQVPlannerView();
    ~CQVPlannerView() override;

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;

    // Loads the note of the calendar's day and the checked kind, for editing or for reading.
    void LoadDay(bool bEdit);
    // False when the changed note could not be written: the person is told, and the text stays
    // in the edit box, open for writing.
    bool SaveDay();
    bool IsCommandEnabled(int nId) const;
    void OnDayChanged();
    void OnEdit();
    void OnSave();
    void OnKind(int nButtonId);

    // The note file of the day and kind under the planner folder.
    std::string NotePath(const QDate& day, int nKind) const;

    QCalendarWidget* Calendar() const { return m_pCalendar; }
    QPlainTextEdit* NoteEdit() const { return m_pNote; }
    QLabel* InUseLabel() const { return m_pInUse; }
    QPushButton* SaveButton() const { return m_pSave; }
    QRadioButton* KindButton(int nKind) const { return m_kinds[nKind - 1]; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    bool IsReadOnly() const { return m_bReadOnly; }

private:
    int CheckedKind() const;
    std::string UserName() const;
    void BuildMenu();

    QMenuBar* m_pMenuBar = nullptr;
    QCalendarWidget* m_pCalendar = nullptr;
    QPlainTextEdit* m_pNote = nullptr;
    QLabel* m_pInUse = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pEdit = nullptr;
    std::array<QRadioButton*, 6> m_kinds{};
    CPlannerDay m_day;
    std::string m_strBaseFolder;
    QDate m_chosenDay;
    int m_nKind = 1; // the kind of the note shown
    bool m_bDayValid = false;
    bool m_bReadOnly = true;
    bool m_bInitialised = false;
};
