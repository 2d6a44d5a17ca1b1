#pragma once

#include "core/FolderList.h"
#include "ui/CUiHooks.h"

#include <QFileDialog>

#include <string>
#include <vector>

class QListWidget;

// The open/save file dialog with a side list of the station's custom folders; picking one moves
// the dialog to that folder and keeps the file name typed so far.
class CQVFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 280;
    static constexpr int IDC_CUSTOM_FOLDERS = 1242;

    // filter in the program's form: "Description|*.wav;*.mp3|All files|*.*||".
    CQVFileDialog(bool bOpenFileDialog, const std::string& defaultExtension = {}, const std::string& fileName = {},
                  const std::string& filter = {}, QWidget* pParent = nullptr, FolderListSource source = {});

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // The chosen file after IDOK.
    std::string GetPathName() const;
    // The program's filter text as name filters of this dialog.
    static QStringList ConvertFilter(const std::string& filter);

    std::vector<std::string> m_customPaths;
    std::string m_strInitialFileName;

    QListWidget* m_pCustomList;

public slots:
    void OnCustomFolderSelected();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void SetFileNameText(const std::string& name);

    FolderListSource m_source;
    CUiHooks m_hooks = CUiHooks::Default();
    bool m_bInitialised = false;
};
