#pragma once

#include <QDialog>

#include <string>

class CChannel;
class CIniCache;
class QComboBox;
class QPushButton;
class QTableView;
class CChannelTableModel;

// "Current Channel Values": the live inputs of the configured units, and buttons that force an
// input Hi or Lo or release it. Modeless; the application keeps the one open.
class CChannelDisplayDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 704,
        IDC_LIST = 4123,
        IDC_FORCE_HI_COMBO = 2475,
        IDC_FORCE_LO_COMBO = 2476,
        IDC_RESET_COMBO = 2477,
        IDC_FORCE_HI = 4125,
        IDC_FORCE_LO = 4126,
        IDC_RESET = 4127,
    };
    static constexpr int kColumns = 7;

    CChannelDisplayDlg(CChannel& channel, CIniCache& store, QWidget* pParent = nullptr);
    ~CChannelDisplayDlg() override;

    // Shows the records as they are now.
    void Refresh();
    // One cell's text, as the list asks for it.
    std::string CellText(int nRow, int nColumn) const;

    QTableView* GetList() const { return m_pList; }
    QComboBox* GetCombo(int nId) const;
    QPushButton* GetButton(int nId) const;

private:
    void OnForce(int nComboId, int nSourceIndex);

    CChannel& m_channel;
    CChannelTableModel* m_pModel;
    QTableView* m_pList;
    QComboBox* m_pForceHiCombo;
    QComboBox* m_pForceLoCombo;
    QComboBox* m_pResetCombo;
    QPushButton* m_pForceHi;
    QPushButton* m_pForceLo;
    QPushButton* m_pReset;
};
