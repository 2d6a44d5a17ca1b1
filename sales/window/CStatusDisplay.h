#pragma once

#include <QDialog>

#include <array>
#include <string>
#include <utility>

class QLabel;

// "Status": up to six lines of a label and a value under a caption of the caller's; a line with
// an empty label is hidden.
class CStatusDisplay : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 554;
    static constexpr int IDC_FIRST_LABEL = 2556; // values at 2557, then 2558/2559 .. 2566/2567
    static constexpr int kLineCount = 6;

    explicit CStatusDisplay(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();

    std::string m_strTitle;
    std::array<std::pair<std::string, std::string>, kLineCount> m_lines;

    QLabel* GetLabel(int nLine) const { return m_labels[static_cast<size_t>(nLine)]; }
    QLabel* GetValue(int nLine) const { return m_values[static_cast<size_t>(nLine)]; }

private:
    std::array<QLabel*, kLineCount> m_labels{};
    std::array<QLabel*, kLineCount> m_values{};
};
