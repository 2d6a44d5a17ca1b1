#include "shell/app/CShellHooks.h"

#include "shell/app/CQVApp.h"

#include "platform/PathMap.h"
#include "platform/Processes.h"
#include "platform/WaitPump.h"
#include "ui/dialogs/CShellBrowserDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <thread>

namespace
{

// How long the desktop's opener gets to refuse a file. An opener that runs the file's program
// itself (no desktop session) goes on past this while the program is open: it opened the file.
constexpr std::chrono::milliseconds kOpenerAnswerTime{2000};
constexpr std::chrono::milliseconds kOpenerPoll{10};

enum class OPENER_ANSWER
{
    kOpened,
    kRefused, // no program for the file, or no such file
    kMissing,
};

// The freedesktop opener's answer for the URL, its one argument.
OPENER_ANSWER AskDesktopOpener(const QUrl& url)
{
    CProcessHandle opener = RunProgramArguments({"xdg-open", url.toEncoded().toStdString()});
    if (!opener)
        return OPENER_ANSWER::kMissing;
    const auto deadline = std::chrono::steady_clock::now() + kOpenerAnswerTime;
    while (opener.IsRunning())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return OPENER_ANSWER::kOpened;
        // The cuts on air keep their buffers filled while the opener is asked.
        RunWaitPump();
        std::this_thread::sleep_for(kOpenerPoll);
    }
    return opener.Wait() == 0 ? OPENER_ANSWER::kOpened : OPENER_ANSWER::kRefused;
}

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

bool CShellHooks::OpenOnDesktop(const std::string& target)
{
    const QUrl url = IsUrl(target) ? QUrl(QString::fromStdString(target))
                                   : QUrl::fromLocalFile(QString::fromStdString(ResolvePath(target)));
    // The freedesktop opener first, for its answer: a file that no program takes is refused
    // there, where the desktop's own services only say that they handed it on. Without it, a
    // desktop session may still open files.
    const OPENER_ANSWER answer = AskDesktopOpener(url);
    if (answer == OPENER_ANSWER::kOpened || (answer == OPENER_ANSWER::kMissing && QDesktopServices::openUrl(url)))
        return true;
    if (theApp.m_uiHooks.MessageBoxCaptioned)
        theApp.m_uiHooks.MessageBoxCaptioned(NoOpenerText(target), kNoOpenerCaption);
    return false;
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
