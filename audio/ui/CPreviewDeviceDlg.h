#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;

// "Preview Device": the cue output of the media log, as a 1-based number (0: none chosen).
class CPreviewDeviceDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 452;
    static constexpr int IDC_DEVICE = 1912;
    static constexpr int IDC_HELP = 1594;

    explicit CPreviewDeviceDlg(std::vector<std::string> outputDevices, QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    void OnInitDialog();

    int m_nDevice = 0;
    QComboBox* m_pDevice;

public slots:
    void OnOK();

private:
    std::vector<std::string> m_arrOutputDevices;
    CUiHooks m_hooks = CUiHooks::Default();
};
