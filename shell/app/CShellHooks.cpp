#include "shell/app/CShellHooks.h"

#include "shell/app/CQVApp.h"

#include "platform/PathMap.h"
#include "platform/Processes.h"
#include "ui/dialogs/CShellBrowserDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <cstdint>

namespace
{

// How long the desktop's opener gets to refuse a file. An opener that runs the file's program
// itself (no desktop session) goes on past this while the program is open: it opened the file.
constexpr uint64_t kOpenerAnswerMs = 2000;

void TellNothingOpens(const std::string& target)
{
    if (theApp.m_uiHooks.MessageBoxCaptioned)
        theApp.m_uiHooks.MessageBoxCaptioned(CShellHooks::NoOpenerText(target), CShellHooks::kNoOpenerCaption);
}

// Without the freedesktop opener a desktop session may still open files; false (the user told
// why) when none does.
bool OpenWithoutOpener(const QUrl& url, const std::string& target)
{
    if (QDesktopServices::openUrl(url))
        return true;
    TellNothingOpens(target);
    return false;
}

// The freedesktop opener asked about one target, its URL the one argument, its answer taken on
// the window thread when it ends. It is the owner's child: one still running when the owner goes
// is ended with it, and its answer is never heard.
class COpenerQuestion : public QProcess
{
public:
    COpenerQuestion(const QString& opener, const QUrl& url, std::string target, CShellHooks::REFUSED refused,
                    QObject* pOwner)
        : QProcess(pOwner), m_url(url), m_target(std::move(target)), m_refused(std::move(refused)),
          m_nAskedAt(theApp.m_clock.Tick())
    {
        // The terminal and input the program has, as for any program it starts: an opener that
        // runs the file's program itself hands them on.
        setProcessChannelMode(ForwardedChannels);
        setInputChannelMode(ForwardedInputChannel);
        connect(this, &QProcess::finished, this, &COpenerQuestion::Ended);
        connect(this, &QProcess::errorOccurred, this, [this](ProcessError error) {
            if (error == FailedToStart)
                Answer(!OpenWithoutOpener(m_url, m_target));
        });
        start(opener, {QString::fromUtf8(url.toEncoded())});
    }

    ~COpenerQuestion() override
    {
        disconnect(this, nullptr, nullptr, nullptr);
        if (state() != NotRunning)
        {
            kill();
            waitForFinished(-1);
        }
    }

private:
    void Ended(int nExitCode, ExitStatus status)
    {
        // A refusal within the answer time: no program for the file, or no such file.
        const bool bRefused = status == NormalExit && nExitCode != 0 &&
                              theApp.m_clock.Tick() - m_nAskedAt < kOpenerAnswerMs;
        if (bRefused)
            TellNothingOpens(m_target);
        Answer(bRefused);
    }

    void Answer(bool bRefused)
    {
        disconnect(this, nullptr, nullptr, nullptr);
        deleteLater();
        const CShellHooks::REFUSED refused = m_refused;
        if (bRefused && refused)
            refused();
    }

    const QUrl m_url;
    const std::string m_target;
    const CShellHooks::REFUSED m_refused;
    const uint64_t m_nAskedAt;
};

bool IsUrl(const std::string& target)
{
    const size_t colon = target.find(':');
    // A drive letter ("C:\...") is a path, a longer scheme ("https:", "mailto:") a URL.
    return colon != std::string::npos && colon > 1 && target.find_first_of("/\\") > colon;
}

// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||" as Qt's ";;" list of "name (patterns)".
QString QtFilter(const std::string& filter)
{
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            filters << parts[i];
    return filters.join(";;");
}

} // namespace

bool CShellHooks::OpenOnDesktop(const std::string& target, REFUSED refused)
{
    const QUrl url = IsUrl(target) ? QUrl(QString::fromStdString(target))
                                   : QUrl::fromLocalFile(QString::fromStdString(ResolvePath(target)));
    // The freedesktop opener first, for its answer: a file that no program takes is refused
    // there, where the desktop's own services only say that they handed it on.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return OpenWithoutOpener(url, target);
    QObject* pOwner = theApp.m_pMainWnd ? static_cast<QObject*>(theApp.m_pMainWnd) : QCoreApplication::instance();
    new COpenerQuestion(opener, url, target, std::move(refused), pOwner);
    return true;
}

std::string CShellHooks::NoOpenerText(const std::string& target)
{
    return "Nothing on this system opens\n" + target +
           "\n\nInstall the desktop's file opener, \"xdg-open\" (the package xdg-utils), and a program for "
           "this kind of file, then try again.";
}

CShellHooks CShellHooks::Default()
{
    CShellHooks hooks;
    hooks.ShellOpen = OpenOnDesktop;
    hooks.StartProgram = [](const std::string& commandLine) { return RunProgram(commandLine, true).IsValid(); };
    hooks.IsProgramRunning = [](const std::string& fileName) {
        return KillProcessByName(fileName, true) == kProcessRunning;
    };
    hooks.RunModal = [](QDialog& dialog) { return dialog.exec(); };
    hooks.ChooseFolder = [](const std::string& prompt, const std::string& startFolder, std::string& chosen) {
        CShellBrowserDlg dialog(startFolder, QApplication::activeWindow());
        dialog.m_strPrompt = prompt;
        if (dialog.DoModal() != IDOK)
            return false;
        chosen = dialog.m_strResultPath;
        return true;
    };
    hooks.SelectFromList = [](const std::string& title, const std::string& prompt,
                              const std::vector<std::string>& items) {
        QStringList list;
        for (const std::string& item : items)
            list << QString::fromStdString(item);
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(QString::fromStdString(title));
        dialog.setLabelText(QString::fromStdString(prompt));
        dialog.setComboBoxItems(list);
        dialog.setComboBoxEditable(false);
        // Wide enough for its whole title beside the title bar's icon and buttons, which the
        // dialog's contents alone do not ask for.
        const QFontMetrics metrics(dialog.font());
        dialog.setMinimumWidth(metrics.horizontalAdvance(dialog.windowTitle()) + 4 * metrics.height());
        if (dialog.exec() != QDialog::Accepted)
            return -1;
        return static_cast<int>(list.indexOf(dialog.textValue()));
    };
    hooks.ChooseFileToOpen = [](const std::string& filter) {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), QtFilter(filter))
            .toStdString();
    };
    return hooks;
}
