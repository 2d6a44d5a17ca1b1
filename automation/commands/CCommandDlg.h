#pragma once

#include <functional>
#include <string>

// The logic of a command's editor dialog: its fields and the checks of its buttons, without a
// window. The window of automation/ui shows it; tests drive it directly.
class CCommandDlg
{
public:
    CCommandDlg(int nIDD, std::string caption) : m_nIDD(nIDD), m_strCaption(std::move(caption)) {}
    virtual ~CCommandDlg() = default;

    // False keeps the dialog open.
    virtual bool OnOK() { return true; }

    const int m_nIDD;
    const std::string m_strCaption;
    // A task-modal box under a caption; none: nothing shown.
    std::function<void(const std::string& text, const std::string& caption)> MessageBox;
};
