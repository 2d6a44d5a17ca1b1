/*
 * Builds the windows that edit command lines talking to devices: a router, a serial port or a
 * TCP/IP address. The two talk windows move data with a pair of methods, Show from dialog object
 * to widgets and Take back again, so that a button or list can let the dialog object change its
 * fields halfway through an edit. OK stores the widgets' contents and closes only if the dialog
 * object's OnOK agrees. The factory at the end selects the window by id and passes ids it does not
 * know to the factory for transfer lines.
 */
#include "commands/ui/DeviceCommandEditorWindows.h"

#include "commands/CCommandComTalk.h"
#include "commands/CCommandIpTalk.h"
#include "commands/CCommandRouter.h"
#include "commands/ui/TransferCommandEditorWindows.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <string_view>

namespace
{

// Fills a combo box in the order of entries, so a row number is the index in that vector. Passing
// -1 leaves nothing selected; unlike a clamp, no other row is chosen in its place.
QComboBox* MakeList(QWidget* pParent, int nId, const std::vector<std::string>& entries, int nSelected)
{
    auto* pList = new QComboBox(pParent);
    SetControlId(pList, nId);
    for (const std::string& entry : entries)
        pList->addItem(QString::fromStdString(entry));
    pList->setCurrentIndex(nSelected);
    return pList;
}

// Turns the dialogs' fixed arrays of C strings into the vector that MakeList takes; N is deduced
// from the array.
template <size_t N>
std::vector<std::string> Entries(const std::array<const char*, N>& texts)
{
    return std::vector<std::string>(texts.begin(), texts.end());
}

QLineEdit* MakeEdit(QWidget* pParent, int nId, const std::string& text)
{
    auto* pEdit = new QLineEdit(QString::fromStdString(text), pParent);
    SetControlId(pEdit, nId);
    return pEdit;
}

// Length of the well-formed UTF-8 character at the start of text, 0 when it is not one.
size_t Utf8Length(std::string_view text)
{
    const auto byte = [&text](size_t n) { return static_cast<unsigned char>(text[n]); };
    // Reads the first byte without a size check, so text must not be empty; the loop in
    // CommandAsText guarantees that.
    const unsigned char lead = byte(0);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // After E0 the second byte must be at least A0: E0 9F BF would spell U+07FF, which already
        // fits in two bytes.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        // After ED the second byte may not pass 9F, since ED A0 80 would be U+D800, a surrogate
        // and not a character.
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        // The same limits for four bytes: F0 8F BF BF would be U+FFFF, which fits in three, and F4
        // 90 80 80 would be U+110000, beyond the last code point.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    // The size test comes first and keeps byte(1), and the loop below, from reading past a
    // character cut off at the end.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    // Starts at 2 because the second byte was already tested against its narrower range; the
    // others may be anything from 80 to BF.
    for (size_t n = 2; n < length; ++n)
        if (byte(n) < 0x80 || byte(n) > 0xBF)
            return 0;
    return length;
}

// A command's bytes for the edit box: bytes that are no UTF-8 text are shown in brace form, so
// they come back unchanged when the box's text is turned back into bytes.
QString CommandAsText(const std::string& bytes)
{
    std::string text;
    std::string_view rest = bytes;
    while (!rest.empty())
    {
        const size_t length = Utf8Length(rest);
        if (length == 0)
        {
            // The doubled braces are fmt's escape for single ones. Bytes 41 FF become A{0xff}. The
            // cast matters where char is signed, since FF would otherwise be formatted as a
            // negative number.
            text += fmt::format("{{0x{:02x}}}", static_cast<unsigned char>(rest[0]));
            // Skips only the offending byte, so the next one is judged afresh: C3 41 becomes
            // {0xc3}A and the letter is kept.
            rest.remove_prefix(1);
            continue;
        }
        text += rest.substr(0, length);
        rest.remove_prefix(length);
    }
    return QString::fromStdString(text);
}

// Adds a button row without Help. The handlers use pDialog as context and so are disconnected when
// it is destroyed. Cancel calls reject directly and writes nothing to the dialog object.
void AddOkCancel(QDialog* pDialog, QBoxLayout* pLayout, std::function<void()> onOK)
{
    auto* pButtons = new QHBoxLayout;
    auto* pOK = new QPushButton("OK", pDialog);
    // Makes Enter press OK.
    pOK->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", pDialog);
    pButtons->addStretch(1);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    QObject::connect(pOK, &QPushButton::clicked, pDialog, std::move(onOK));
    QObject::connect(pCancel, &QPushButton::clicked, pDialog, &QDialog::reject);
}

class CCommandRouterDlgWindow : public QDialog
{
public:
    CCommandRouterDlgWindow(CCommandRouterDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        // There is a single router to choose, so row 0 is the only valid selection.
        m_pRouter = MakeList(this, CCommandRouterDlg::IDC_ROUTER, {"1"}, dialog.m_nRouterSel);
        m_pInput = MakeList(this, CCommandRouterDlg::IDC_INPUT, dialog.m_inputs, dialog.m_nInputSel);
        m_pOutput = MakeList(this, CCommandRouterDlg::IDC_OUTPUT, dialog.m_outputs, dialog.m_nOutputSel);
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("&Router:", m_pRouter);
        pFields->addRow("&Input:", m_pInput);
        pFields->addRow("O&utput:", m_pOutput);
        pLayout->addLayout(pFields);
        // The help handler copies hooks because it runs after the constructor has returned, and
        // tests the hook because it may be unset.
        AddOkCancelHelpRow(
            this, pLayout, 1522, [this] { OnOK(); },
            [hooks] {
                if (hooks.ShowHelpTopic)
                    hooks.ShowHelpTopic(CCommandRouterDlg::kHelpTopic);
            },
            {"&OK", "&Cancel", "&Help"});
    }

private:
    // Rows are stored as they are, including -1 when nothing is selected, and the dialog object's
    // OnOK has to deal with that.
    void OnOK()
    {
        m_dialog.m_nRouterSel = m_pRouter->currentIndex();
        m_dialog.m_nInputSel = m_pInput->currentIndex();
        m_dialog.m_nOutputSel = m_pOutput->currentIndex();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandRouterDlg& m_dialog;
    QComboBox* m_pRouter;
    QComboBox* m_pInput;
    QComboBox* m_pOutput;
};

class CCommandComTalkDlgWindow : public QDialog
{
public:
    CCommandComTalkDlgWindow(CCommandComTalkDlg& dialog, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        std::vector<std::string> ports;
        // Port n lands in row n - 1, so COM1: is selection 0 in m_nPortSel.
        for (int n = 1; n <= CCommandComTalkDlg::kPorts; ++n)
            ports.push_back(fmt::format("COM{}:", n));
        // Starts with no quick command selected, so the window does not suggest that the loaded
        // values came from one.
        m_pQuick = MakeList(this, CCommandComTalkDlg::IDC_QUICK, dialog.QuickCommandTexts(), -1);
        m_pCommand = MakeEdit(this, CCommandComTalkDlg::IDC_COMMAND, {});
        // The 0 in this and the following lists is just a placeholder; Show sets the real
        // selections once every widget exists.
        m_pPort = MakeList(this, CCommandComTalkDlg::IDC_PORT, ports, 0);
        m_pBaud = MakeList(this, CCommandComTalkDlg::IDC_BAUD, Entries(CCommandComTalkDlg::kBauds), 0);
        m_pParity = MakeList(this, CCommandComTalkDlg::IDC_PARITY, Entries(CCommandComTalkDlg::kParities), 0);
        m_pDataBits = MakeList(this, CCommandComTalkDlg::IDC_DATA_BITS, Entries(CCommandComTalkDlg::kDataBits), 0);
        m_pStopBits = MakeList(this, CCommandComTalkDlg::IDC_STOP_BITS, Entries(CCommandComTalkDlg::kStopBits), 0);
        m_pDelay = MakeEdit(this, CCommandComTalkDlg::IDC_DELAY, {});
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("&Quick Commands:", m_pQuick);
        pFields->addRow("Command String", m_pCommand);
        pFields->addRow("Text Macros:", new QLabel(CCommandComTalkDlg::kMacrosText, this));
        pFields->addRow("Port", m_pPort);
        pFields->addRow("Baud Rate", m_pBaud);
        pFields->addRow("Parity", m_pParity);
        pFields->addRow("Data Bits", m_pDataBits);
        pFields->addRow("Stop Bits", m_pStopBits);
        auto* pDelayRow = new QHBoxLayout;
        pDelayRow->addWidget(m_pDelay);
        pDelayRow->addWidget(new QLabel("(milliseconds)", this));
        pFields->addRow("Inter-character Delay", pDelayRow);
        pLayout->addLayout(pFields);
        AddOkCancel(this, pLayout, [this] { OnOK(); });
        Show();
        // activated fires only on a choice by the user, and also when the same entry is picked
        // again, so a quick command can be applied a second time.
        connect(m_pQuick, &QComboBox::activated, this, [this](int nIndex) {
            // Take first, then Show: the dialog object gets the current edits before the quick
            // command changes its fields, otherwise Show would overwrite them with old values. The
            // fields may therefore have changed even if the user cancels later, so callers should
            // go by the dialog's result.
            Take();
            m_dialog.ChooseQuickCommand(nIndex);
            Show();
        });
        m_pCommand->setFocus();
    }

private:
    // Fills the fields from the dialog object; it does not display the window, which is
    // QWidget::show. The quick command list is left alone.
    void Show()
    {
        // Repeating this after Take is harmless: the brace form is plain ASCII, so {0xff} passes
        // through unchanged and is not escaped twice.
        m_pCommand->setText(CommandAsText(m_dialog.m_strCommand));
        m_pPort->setCurrentIndex(m_dialog.m_nPortSel);
        m_pBaud->setCurrentIndex(m_dialog.m_nBaudSel);
        m_pParity->setCurrentIndex(m_dialog.m_nParitySel);
        m_pDataBits->setCurrentIndex(m_dialog.m_nDataBitsSel);
        m_pStopBits->setCurrentIndex(m_dialog.m_nStopBitsSel);
        m_pDelay->setText(QString::fromStdString(m_dialog.m_strDelay));
    }
    // The command goes back as the text in the box, so bytes shown in brace form are stored as
    // that text here, not as raw bytes.
    void Take()
    {
        m_dialog.m_strCommand = m_pCommand->text().toStdString();
        m_dialog.m_nPortSel = m_pPort->currentIndex();
        m_dialog.m_nBaudSel = m_pBaud->currentIndex();
        m_dialog.m_nParitySel = m_pParity->currentIndex();
        m_dialog.m_nDataBitsSel = m_pDataBits->currentIndex();
        m_dialog.m_nStopBitsSel = m_pStopBits->currentIndex();
        m_dialog.m_strDelay = m_pDelay->text().toStdString();
    }
    // Take leaves the typed values in the dialog object even when its OnOK refuses them and the
    // window stays open.
    void OnOK()
    {
        Take();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandComTalkDlg& m_dialog;
    QComboBox* m_pQuick;
    QLineEdit* m_pCommand;
    QComboBox* m_pPort;
    QComboBox* m_pBaud;
    QComboBox* m_pParity;
    QComboBox* m_pDataBits;
    QComboBox* m_pStopBits;
    QLineEdit* m_pDelay;
};

class CCommandIpTalkDlgWindow : public QDialog
{
public:
    CCommandIpTalkDlgWindow(CCommandIpTalkDlg& dialog, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        m_pAddress = MakeEdit(this, CCommandIpTalkDlg::IDC_ADDRESS, {});
        m_pPort = MakeEdit(this, CCommandIpTalkDlg::IDC_PORT, {});
        m_pUdp = new QCheckBox("Use &UDP", this);
        SetControlId(m_pUdp, CCommandIpTalkDlg::IDC_UDP);
        // A multi-line box, in contrast to the serial window; toPlainText in Take separates the
        // lines with \n.
        m_pCommand = new QPlainTextEdit(this);
        SetControlId(m_pCommand, CCommandIpTalkDlg::IDC_COMMAND);
        auto* pAxia = new QPushButton("Assign Axia Source to Recording Device", this);
        SetControlId(pAxia, CCommandIpTalkDlg::IDC_AXIA);
        auto* pLayout = new QVBoxLayout(this);
        auto* pFields = new QFormLayout;
        pFields->addRow("TCPIP Address:", m_pAddress);
        pFields->addRow("TCPIP Port#:", m_pPort);
        pFields->addRow(QString(), m_pUdp);
        pFields->addRow("Command String", m_pCommand);
        pFields->addRow("Text Macros:", new QLabel(CCommandIpTalkDlg::kMacrosText, this));
        pLayout->addLayout(pFields);
        pLayout->addWidget(pAxia);
        AddOkCancel(this, pLayout, [this] { OnOK(); });
        Show();
        connect(pAxia, &QPushButton::clicked, this, [this] {
            // The same Take and Show pair as for quick commands, but the fields are reloaded only
            // when the call returns true. On false the widgets keep what was typed.
            Take();
            if (m_dialog.OnAssignAxia())
                Show();
        });
    }

private:
    // Must cover the same fields as Take; one missing here would show a stale value after the
    // assign button has changed it.
    void Show()
    {
        m_pAddress->setText(QString::fromStdString(m_dialog.m_strAddress));
        m_pPort->setText(QString::fromStdString(m_dialog.m_strPort));
        m_pUdp->setChecked(m_dialog.m_bUseUdp);
        m_pCommand->setPlainText(QString::fromStdString(m_dialog.m_strCommand));
    }
    void Take()
    {
        m_dialog.m_strAddress = m_pAddress->text().toStdString();
        m_dialog.m_strPort = m_pPort->text().toStdString();
        m_dialog.m_bUseUdp = m_pUdp->isChecked();
        m_dialog.m_strCommand = m_pCommand->toPlainText().toStdString();
    }
    void OnOK()
    {
        Take();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandIpTalkDlg& m_dialog;
    QLineEdit* m_pAddress;
    QLineEdit* m_pPort;
    QCheckBox* m_pUdp;
    QPlainTextEdit* m_pCommand;
};

} // namespace

std::unique_ptr<QDialog> MakeDeviceCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    // The id vouches for the type behind each unchecked cast, so a new editor needs an id that no
    // other dialog class uses.
    switch (dialog.m_nIDD)
    {
    case CCommandRouterDlg::IDD:
        return std::make_unique<CCommandRouterDlgWindow>(static_cast<CCommandRouterDlg&>(dialog), hooks, pParent);
    case CCommandComTalkDlg::IDD:
        return std::make_unique<CCommandComTalkDlgWindow>(static_cast<CCommandComTalkDlg&>(dialog), pParent);
    case CCommandIpTalkDlg::IDD:
        return std::make_unique<CCommandIpTalkDlgWindow>(static_cast<CCommandIpTalkDlg&>(dialog), pParent);
    default:
        // Unknown ids go on to the next factory, and its answer is returned as it is.
        return MakeTransferCommandEditorWindow(dialog, hooks, pParent);
    }
}
