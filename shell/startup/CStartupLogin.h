#pragma once

#include <functional>
#include <memory>
#include <string>

class CQVApp;
class CQVCommandLineInfo;
class CQVLoginDlg;
class CQVSplash;

// The login at start-up: up to three tries, the first with the command line's user name when
// it gave one, each checked against the station's users. After a good name the splash comes up.
class CStartupLogin
{
public:
    static constexpr int kTries = 3;
    static constexpr int kFailedExitStatus = 1;

    explicit CStartupLogin(CQVApp& app);

    // The splash, once the user is stored in the application; null when the program has been
    // ended (Cancel, or three unknown names).
    std::unique_ptr<CQVSplash> Run(CQVCommandLineInfo& commandLine);

    // Runs the dialog; tests type into it instead.
    std::function<int(CQVLoginDlg& dialog)> m_runDialog;

private:
    // A known user whose name can also name the user's folders.
    bool IsValidUser(const std::string& name);

    CQVApp& m_app;
};
