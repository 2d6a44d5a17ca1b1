#include "video/ui/VideoEditorWindows.h"

#include "ui/ControlId.h"
#include "ui/DialogButtonRow.h"
#include "video/CCommandRecordFormatDlg.h"
#include "video/CCommandRecordDlg.h"
#include "video/CCommandRecordVideoFileDlg.h"
#include "video/ui/CCommandRecordDlgWindow.h"
#include "video/ui/CCommandRecordVideoFileDlgWindow.h"
#include "video/CVideoCommandDlgs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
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

void FillList(QComboBox* pList, const std::vector<std::string>& entries, int nSelected)
{
    const QSignalBlocker quiet(pList);
    pList->clear();
    for (const std::string& entry : entries)
        pList->addItem(QString::fromStdString(entry));
    pList->setCurrentIndex(nSelected >= 0 && nSelected < pList->count() ? nSelected : -1);
}

class CCommandRecordFormatDlgWindow : public QDialog
{
public:
    using D = CCommandRecordFormatDlg;

    CCommandRecordFormatDlgWindow(D& dialog, const CUiHooks& hooks, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        if (!m_dialog.AskYesNo)
            m_dialog.AskYesNo = [this](const std::string& text, const std::string& caption) {
                return QMessageBox::question(this, QString::fromStdString(caption), QString::fromStdString(text),
                                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
            };
        m_dialog.Open();
        const RECORD_FORMAT& edit = m_dialog.m_edit;
        m_pType = MakeList(this, D::IDC_TYPE, {}, 0);
        m_pInput = MakeList(this, D::IDC_INPUT, {}, 0);
        m_pGop = MakeList(this, D::IDC_GOP, {}, 0);
        m_pFormat = MakeList(this, D::IDC_FORMAT, {}, 0);
        m_pCodec = MakeList(this, D::IDC_CODEC, {}, 0);
        m_pIToI = MakeList(this, D::IDC_I_TO_I, {}, 0);
        m_pIToP = MakeList(this, D::IDC_I_TO_P, {}, 0);
        m_pChannels = MakeList(this, D::IDC_AUDIO_CHANNELS, {}, 0);
        m_pAudioRate = MakeList(this, D::IDC_AUDIO_BIT_RATE, {}, 0);
        FillList(m_pType, D::Types(), edit.nType);
        FillList(m_pGop, D::Gops(), edit.nGop);
        FillList(m_pIToI, D::IToISpacings(), edit.nIToISpacing);
        FillList(m_pIToP, D::IToPSpacings(), edit.nIToPSpacing);
        FillList(m_pChannels, D::AudioChannels(), edit.nAudioChannels);
        FillList(m_pAudioRate, D::AudioBitRates(), edit.nAudioBitRate);
        FillTypeLists();
        m_pBitRate = MakeNumber(this, D::IDC_BIT_RATE, edit.nVbrRate);
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("Type:", m_pType);
        pFields->addRow("Input Number:", m_pInput);
        pFields->addRow("Open/Close GOP:", m_pGop);
        pFields->addRow("Format Number:", m_pFormat);
        pFields->addRow("Codec Number:", m_pCodec);
        pFields->addRow("I To I Spacing:", m_pIToI);
        pFields->addRow("I To P Spacing:", m_pIToP);
        pFields->addRow("BitRate Mbits (1-50):", m_pBitRate);
        pFields->addRow("Audio Channels:", m_pChannels);
        pFields->addRow("Audio Bitrate:", m_pAudioRate);
        pLayout->addLayout(pFields);
        AddButtons(this, pLayout, hooks, D::kHelpTopic, [this] { OnOK(); });
        connect(m_pType, &QComboBox::currentIndexChanged, this, [this](int nType) {
            ReadControls();
            m_dialog.ChangeType(nType);
            FillTypeLists();
        });
    }

private:
    void FillTypeLists()
    {
        const RECORD_FORMAT& edit = m_dialog.m_edit;
        FillList(m_pInput, D::Inputs(edit.nType), edit.nInput);
        FillList(m_pCodec, D::Codecs(edit.nType), edit.nCodec);
        FillList(m_pFormat, D::Formats(edit.nType), edit.nFormat);
    }
    void ReadControls()
    {
        RECORD_FORMAT& edit = m_dialog.m_edit;
        edit.nType = m_pType->currentIndex();
        edit.nInput = m_pInput->currentIndex();
        edit.nGop = m_pGop->currentIndex();
        edit.nFormat = m_pFormat->currentIndex();
        edit.nCodec = m_pCodec->currentIndex();
        edit.nIToISpacing = m_pIToI->currentIndex();
        edit.nIToPSpacing = m_pIToP->currentIndex();
        edit.nVbrRate = m_pBitRate->text().toInt();
        edit.nAudioChannels = m_pChannels->currentIndex();
        edit.nAudioBitRate = m_pAudioRate->currentIndex();
    }
    void OnOK()
    {
        ReadControls();
        if (m_dialog.OnOK())
            accept();
    }

    D& m_dialog;
    QComboBox* m_pType;
    QComboBox* m_pInput;
    QComboBox* m_pGop;
    QComboBox* m_pFormat;
    QComboBox* m_pCodec;
    QComboBox* m_pIToI;
    QComboBox* m_pIToP;
    QComboBox* m_pChannels;
    QComboBox* m_pAudioRate;
    QLineEdit* m_pBitRate;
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
    case CCommandRecordFormatDlg::IDD:
        return std::make_unique<CCommandRecordFormatDlgWindow>(static_cast<CCommandRecordFormatDlg&>(dialog), hooks,
                                                               pParent);
    case CCommandRecordDlg::IDD:
        return MakeRecordDlgWindow(static_cast<CCommandRecordDlg&>(dialog), hooks, pParent);
    case CCommandRecordVideoFileDlg::IDD:
        return MakeRecordVideoFileDlgWindow(static_cast<CCommandRecordVideoFileDlg&>(dialog), hooks, pParent);
    default: return nullptr;
    }
}
