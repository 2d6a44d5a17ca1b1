#include "video/ui/VideoEditorWindows.h"

#include "ui/ControlId.h"
#include "ui/DialogButtonRow.h"
#include "video/CVideoCommandDlgs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{

QComboBox* MakeList(QWidget* pParent, int nId, std::initializer_list<const char*> entries, int nSelected)
{
    auto* pList = new QComboBox(pParent);
    SetControlId(pList, nId);
    for (const char* pszEntry : entries)
        pList->addItem(pszEntry);
    pList->setCurrentIndex(nSelected);
    return pList;
}

QLineEdit* MakeNumber(QWidget* pParent, int nId, int nValue)
{
    auto* pEdit = new QLineEdit(QString::number(nValue), pParent);
    SetControlId(pEdit, nId);
    pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?\\d{0,6}"), pEdit));
    return pEdit;
}

void AddButtons(QDialog* pDialog, QBoxLayout* pLayout, const CUiHooks& hooks, const char* pszTopic,
                std::function<void()> onOK)
{
    const std::string topic = pszTopic;
    AddOkCancelHelpRow(pDialog, pLayout, 1522, std::move(onOK), [hooks, topic] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic(topic);
    });
}

class CCommandGetMediaDlgWindow : public QDialog
{
public:
    CCommandGetMediaDlgWindow(CCommandGetMediaDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        const auto& actions = CCommandGetMediaDlg::kActions;
        m_pCommand = MakeList(this, CCommandGetMediaDlg::IDC_COMMAND,
                              {actions[0], actions[1], actions[2], actions[3], actions[4], actions[5]},
                              dialog.m_nAction);
        m_pFrom = MakeNumber(this, CCommandGetMediaDlg::IDC_FROM_LINE, dialog.m_nFromLine);
        m_pTo = MakeNumber(this, CCommandGetMediaDlg::IDC_TO_LINE, dialog.m_nToLine);
        m_pBreaks = MakeNumber(this, CCommandGetMediaDlg::IDC_BREAKS, dialog.m_nBreaks);
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("Co&mmand:", m_pCommand);
        pFields->addRow("Starting Line number:", m_pFrom);
        pFields->addRow("Ending Line number:", m_pTo);
        pFields->addRow("Number of breaks:", m_pBreaks);
        pLayout->addLayout(pFields);
        AddButtons(this, pLayout, hooks, CCommandGetMediaDlg::kHelpTopic, [this] { OnOK(); });
        connect(m_pCommand, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
            m_dialog.m_nAction = nIndex;
            Enable();
        });
        Enable();
    }

private:
    void Enable()
    {
        m_pFrom->setEnabled(m_dialog.LinesEnabled());
        m_pTo->setEnabled(m_dialog.LinesEnabled());
        m_pBreaks->setEnabled(m_dialog.BreaksEnabled());
    }
    void OnOK()
    {
        m_dialog.m_nAction = m_pCommand->currentIndex();
        m_dialog.m_nFromLine = m_pFrom->text().toInt();
        m_dialog.m_nToLine = m_pTo->text().toInt();
        m_dialog.m_nBreaks = m_pBreaks->text().toInt();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandGetMediaDlg& m_dialog;
    QComboBox* m_pCommand;
    QLineEdit* m_pFrom;
    QLineEdit* m_pTo;
    QLineEdit* m_pBreaks;
};

class CCommandLoadTextDisplayDlgWindow : public QDialog
{
public:
    CCommandLoadTextDisplayDlgWindow(CCommandLoadTextDisplayDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        const auto& actions = CCommandLoadTextDisplayDlg::kActions;
        m_pCommand = MakeList(this, CCommandLoadTextDisplayDlg::IDC_COMMAND,
                              {actions[0], actions[1], actions[2], actions[3], actions[4]}, dialog.m_nAction);
        m_pPlays = MakeList(this, CCommandLoadTextDisplayDlg::IDC_PLAY_COUNT, {"1", "2", "3", "4", "5", "6"},
                            dialog.m_nPlaysEntry);
        m_pBox = MakeList(this, CCommandLoadTextDisplayDlg::IDC_BOX_NUMBER, {"All", "1", "2", "3", "4", "5", "6"},
                          dialog.m_nBoxEntry);
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("Co&mmand:", m_pCommand);
        pFields->addRow("Play Count:", m_pPlays);
        pFields->addRow("Box Number:", m_pBox);
        pLayout->addLayout(pFields);
        AddButtons(this, pLayout, hooks, CCommandLoadTextDisplayDlg::kHelpTopic, [this] { OnOK(); });
        connect(m_pCommand, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
            m_dialog.m_nAction = nIndex;
            Enable();
        });
        Enable();
    }

private:
    void Enable()
    {
        m_pPlays->setEnabled(m_dialog.PlayCountEnabled());
        m_pBox->setEnabled(m_dialog.BoxEnabled());
    }
    void OnOK()
    {
        m_dialog.m_nAction = m_pCommand->currentIndex();
        m_dialog.m_nPlaysEntry = m_pPlays->currentIndex();
        m_dialog.m_nBoxEntry = m_pBox->currentIndex();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandLoadTextDisplayDlg& m_dialog;
    QComboBox* m_pCommand;
    QComboBox* m_pPlays;
    QComboBox* m_pBox;
};

} // namespace

std::unique_ptr<QDialog> MakeVideoEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    switch (dialog.m_nIDD)
    {
    case CCommandGetMediaDlg::IDD:
        return std::make_unique<CCommandGetMediaDlgWindow>(static_cast<CCommandGetMediaDlg&>(dialog), hooks, pParent);
    case CCommandLoadTextDisplayDlg::IDD:
        return std::make_unique<CCommandLoadTextDisplayDlgWindow>(static_cast<CCommandLoadTextDisplayDlg&>(dialog),
                                                                  hooks, pParent);
    default: return nullptr;
    }
}
