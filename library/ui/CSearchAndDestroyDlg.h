#pragma once

#include "library/SearchAndDestroy.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;

// "Search And Destroy": deletes one cut and its companion files from every folder of
// "$SDPaths.dat", one folder per queued step, so that the window answers (and Done stops the
// run) between folders.
class CSearchAndDestroyDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 543;

    CSearchAndDestroyDlg(std::string folderListPath, bool bTVMode, QWidget* pParent = nullptr);

    // Callers set m_strFileName first and read it back afterwards. IDCANCEL also when the folder
    // list could not be read.
    int DoModal();
    bool OnInitDialog();
    void OnDelete();
    void OnDone();
    void OnDeleteStep();
    void RebuildPathsText();

    bool IsBusy() const { return m_bBusy; }
    bool IsFinished() const { return m_bFinished; }
    // The text the Paths box shows, line breaks as they are.
    std::string PathsText() const { return m_engine.PathsText(); }

    std::string m_strFileName;
    CUiHooks m_ui = CUiHooks::Default();
    QLineEdit* m_pFileName;
    QPlainTextEdit* m_pPaths;

protected:
    void reject() override { OnDone(); }

private:
    CSearchAndDestroy m_engine;
    std::string m_strFolderListPath;
    bool m_bTVMode;
    bool m_bStopRequested = false;
    bool m_bBusy = false;
    bool m_bFinished = false;
};
