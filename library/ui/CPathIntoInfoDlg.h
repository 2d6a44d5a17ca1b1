#pragma once

#include <QDialog>

#include <array>

class QComboBox;

// "Path To Info": which header fields take the file title and the names of the two folders
// above the file when path data is imported.
class CPathIntoInfoDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 614;

    CPathIntoInfoDlg(const std::array<int, 3>& codes, QWidget* pParent = nullptr);

    int DoModal() { return exec(); }
    void OnOK();
    static void FillFieldList(QComboBox* pList);

    // After OK: the three chosen codes.
    std::array<int, 3> m_codes;
    std::array<QComboBox*, 3> m_lists{};
};
