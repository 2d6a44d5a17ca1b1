#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

// "Audio Board Selection": the three output devices of a console's take channels, as 0-based
// numbers. "--" on the second or third means the same device as the first.
class CAudioBoardSelectionDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 523;
    static constexpr int IDC_LABEL_1 = 2461;
    static constexpr int IDC_DEVICE_1 = 2470;
    static constexpr int IDC_HELP = 1522;

    explicit CAudioBoardSelectionDlg(std::vector<std::string> outputDevices, QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    void OnInitDialog();

    std::array<std::string, 3> m_strLabels = {"Audio Device &1:", "Audio Device &2:", "Audio Device &3:"};
    std::array<int, 3> m_nDevices = {0, 0, 0};

    std::array<QComboBox*, 3> m_pDevices;

public slots:
    void OnOK();

private:
    std::vector<std::string> m_arrOutputDevices;
    std::array<QLabel*, 3> m_pLabels;
    CUiHooks m_hooks = CUiHooks::Default();
};
