#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;

// "Help File Choice": open the local help page, the online one, or nothing. The caller sets the
// local page's text (its path, with " IS MISSING" when it is not there), whether it exists and
// whether there is an online page, runs the dialog and reads m_nChoice. The box is as wide as
// the page's path.
class CHelpChoiceDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 605,
        IDC_OPEN_LOCAL_HELP = 2680,
        IDC_OPEN_ONLINE_HELP = 2681,
        IDC_LOCAL_HELP_TEXT = 2682,
    };
    enum
    {
        kChoiceLocal = 0,
        kChoiceOnline = 1,
        kChoiceNothing = 2,
    };

    explicit CHelpChoiceDlg(QWidget* pParent = nullptr);

    int32_t m_nChoice = kChoiceNothing;
    bool m_bLocalHelpAvailable = true;
    // Without it the online choice is not offered.
    bool m_bOnlineHelpAvailable = true;
    std::string m_strLocalHelpText = "Missing";

    QPushButton* GetLocalButton() const { return m_pLocal; }
    QPushButton* GetOnlineButton() const { return m_pOnline; }
    QPushButton* GetExitButton() const { return m_pExit; }
    QLabel* GetLocalHelpLabel() const { return m_pText; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();
    void Choose(int nChoice);

    QLabel* m_pText;
    QPushButton* m_pLocal;
    QPushButton* m_pOnline;
    QPushButton* m_pExit;
    bool m_bInitialised = false;
};
