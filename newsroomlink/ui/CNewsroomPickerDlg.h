#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class CFileSelectList;
class CIniCache;
class CNewsroomLists;
class QLabel;
class QTimer;

// What the two newsroom pickers share: a prompt over a three-column list of one newsroom list,
// refilled by a short timer whenever that list's received tick moves, so a MOS answer that
// arrives while the picker is open shows at once. The caller reads m_nSelected after IDOK: an
// index into the list as it stands then.
class CNewsroomPickerDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDC_LIST = 1592;
    static constexpr int IDC_PROMPT = 3991;
    static constexpr int IDC_HELP = 1594;
    static constexpr const char* kNoAnswerText = "The newsroom computer did not answer.";

    int DoModal();

    std::string m_strCaption = "Select";
    std::string m_strPrompt;
    int m_nSelected = 0;
    CFileSelectList* m_pList;
    QTimer* m_pTimer;

public slots:
    // Refills the list when its received tick says it changed since the last fill; while the
    // newsroom computer has not answered the request, the prompt says so.
    void OnTimer();
    void OnOK();
    void OnHelp();

protected:
    struct COLUMN
    {
        const char* name;
        const char* widthKey;
        int nDefaultWidth;
    };

    CNewsroomPickerDlg(CNewsroomLists& lists, CIniCache& store, CUiHooks hooks, const char* section,
                       const std::array<COLUMN, 3>& columns, int nTimerMs, QWidget* pParent);

    virtual uint64_t ListTick() const = 0;
    // The rundown picker refills on any change of the tick, the placeholder picker on a newer one.
    virtual bool IsNewTick(uint64_t tick) const = 0;
    // The newsroom computer did not answer the request for the list.
    virtual bool IsUnanswered() const = 0;
    virtual int RecordCount() const = 0;
    virtual std::array<std::string, 3> RowTexts(int nIndex) const = 0;
    virtual void MarkSelection(int nIndex) = 0;
    virtual std::string HelpTopic() const = 0;

    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

    CNewsroomLists& m_lists;
    uint64_t m_nLastSeenTick = 0;

private:
    void Refill();

    CIniCache& m_store;
    CUiHooks m_hooks;
    std::string m_strSection;
    std::array<COLUMN, 3> m_columns;
    QLabel* m_pPrompt;
    bool m_bInitialised = false;
};
