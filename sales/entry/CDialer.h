#pragma once

#include "sales/SalesSettings.h"
#include "sales/entry/SalesDialString.h"
#include "stationio/CTapiConnection.h"

#include <QDialog>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// The phone dialer of the call-entry screen: shows the account, the contact and the number,
// dials it in one of four ways on the line connection it owns, and ends with Talk (OK) once the
// other side answers, hanging the modem up so that the talk goes on on the handset. With
// automatic dialling off it only shows the number; Talk then just confirms the call.
class CDialer : public QDialog, public TAPIMessageHandlerInterface
{
    Q_OBJECT

public:
    static constexpr int IDD = 351;
    enum Control
    {
        IDC_ACCOUNT = 1604,
        IDC_CONTACT = 1388,
        IDC_NUMBER = 1450,
        IDC_DIAL_AS_IS = 1444,
        IDC_DIAL_WITHOUT_AREA = 1452,
        IDC_DIAL_1_NO_AREA = 1446,
        IDC_DIAL_1_AREA = 1447,
        IDC_TALK = 1445,
        IDC_HELP = 1524,
    };
    // The line's call states are taken this often so that a busy or ended call frees the line.
    static constexpr int kPollMs = 200;

    // The line connection is the dialog's; none means the computer has no telephone line.
    CDialer(const std::string& phone, const std::string& account, const std::string& contact, bool bDialEnabled,
            const SalesSettings& settings, std::unique_ptr<CTapiConnection> line, QWidget* pParent = nullptr);
    ~CDialer() override;

    int DoModal();
    void OnDial(SalesDialString::Button button);
    void OnTalk();

    QLineEdit* GetNumberEdit() const { return m_pNumber; }
    QLabel* GetStatusLabel() const { return m_pStatus; }
    QPushButton* GetButton(int nId) const;
    CTapiConnection& GetLine() { return *m_pLine; }

private:
    std::string m_strPhone;
    bool m_bDialEnabled;
    SalesSettings m_settings;
    std::unique_ptr<CTapiConnection> m_pLine;
    QLineEdit* m_pNumber = nullptr;
    QLabel* m_pStatus = nullptr;
    std::map<int, QPushButton*> m_buttons;
    QTimer m_pollTimer;
};
