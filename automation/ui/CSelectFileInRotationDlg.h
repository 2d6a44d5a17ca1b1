#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

struct AUTOMATION_SERVICES;
class QTableWidget;

// "Select File in Rotation": the entries of one rotation list with the length of each entry's
// cut, and the row "UNASSIGNED". Picking an entry also moves the list's play-next marker right
// past it, so the rotation's own picks go on after the cut chosen by hand.
class CSelectFileInRotationDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 670;
    static constexpr int IDC_LIST = 4058;
    static constexpr int IDC_HELP = 1522;
    static constexpr const char* kUnassigned = "UNASSIGNED";
    static constexpr const char* kSection = "Files In Rotations";
    static constexpr const char* kHelpTopic = "SelectFileInRotationDlg";

    explicit CSelectFileInRotationDlg(const AUTOMATION_SERVICES& services, QWidget* pParent = nullptr);

    // Fills the list; exec() does it before showing the dialog.
    void OnInitDialog();
    int exec() override;
    // Takes the selected row and, for an entry, rewrites the list; closes the dialog when done.
    void OnOK();

    std::string m_strRotationPath; // in
    std::string m_strSelectedName; // in: the current assignment; out: the row picked
    bool m_bMoveMarker = true;
    std::vector<std::string> m_entries; // row 0 "UNASSIGNED", then the entries in file order
    int m_nSelectedRow = 0;
    // How long a refused open of the list waits before it is tried again (three tries in all).
    int m_nRetryWaitMs = 50;
    // Where Help goes; none: nothing happens.
    std::function<void(const std::string& topic)> ShowHelpTopic;

    QTableWidget* m_pList;

private:
    // Rewrites the list with the marker before entry nTarget; false after showing why not.
    bool MoveMarker(int nTarget);
    void Error();

    const AUTOMATION_SERVICES& m_services;
    bool m_bListRead = false;
};
