#pragma once

#include <QDialog>

class CIniCache;
class QLineEdit;

// Dialog 602 "Announcement Length": how many seconds of silence an announcement starts with.
// The length is the user's own setting, offered again the next time.
class CAnnouncementLengthDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 602;
    static constexpr int IDC_LENGTH = 3806;

    explicit CAnnouncementLengthDlg(CIniCache& store, QWidget* pParent = nullptr);
    // Shows the stored length; on OK stores the length typed.
    int DoModal();
    void OnInitDialog();
    void OnOK();

    int m_nLength = 15;
    QLineEdit* m_pLength;

private:
    CIniCache& m_store;
};
