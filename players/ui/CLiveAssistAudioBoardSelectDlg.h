#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QComboBox;

// "Select Audio Devices": one output device list per deck. Each list offers "--" (the platform's
// default output, -1) and then the program's output devices as "[n] name", numbered from 1.
class CLiveAssistAudioBoardSelectDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 626;
    static constexpr int kListIds[6] = {2470, 2471, 2472, 2473, 2476, 2478};

    CLiveAssistAudioBoardSelectDlg(const std::vector<std::string>& deviceNames, QWidget* pParent = nullptr);

    // Set by the caller before DoModal, read back after OK.
    std::array<int, 6> m_nDevice{};
    std::array<int, 6> m_nIndex{};

    int DoModal();
    QComboBox* List(int nDeck) const { return m_lists.at(static_cast<size_t>(nDeck)); }
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }

    // Lists select their devices' entries, as the dialog does when it opens.
    void OnInitDialog();
    // The chosen entries back into device numbers, as OK does.
    void OnOK();

private:
    std::array<QComboBox*, 6> m_lists{};
    CUiHooks m_hooks = CUiHooks::Default();
};
