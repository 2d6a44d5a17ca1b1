#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct STATION_CONFIG;

// The mail routes of [Velmarin] "Email Mode".
enum
{
    kMailRouteProgram = 1, // the sibling sender program
    kMailRouteOutlook = 2, // the Outlook helper
    kMailRouteEngine = 3,  // the program's own mail engine
};

// What the Outlook helper did with a message.
enum class OutlookSend
{
    NotAvailable, // no working helper: nothing was sent
    Sent,
    NotSent,
};

// The common file chooser as the Email and Web Publish editors and the Packager's Browse use it:
// set up by the caller, answered by the chooser's window. A button's action may change the
// information lines, the folder and the name while the chooser stays open.
struct COMMAND_FILE_CHOICE
{
    struct BUTTON
    {
        int nEntry = 0;       // the chooser's button 0..11
        int nCode = 0;        // the chooser's action code (16 filter, 17 top of list, 18.. callbacks)
        std::string strCaption;
        std::function<void(COMMAND_FILE_CHOICE& choice)> OnPress; // the callbacks' action
    };

    std::string strPrompt;
    std::string strSettingsName; // also the help topic
    // The chooser opens in, and keeps, the program's shared chooser folder rather than a folder
    // of its own settings name.
    bool bSharedFolder = false;
    std::string strExtensions;
    int nListMode = 0;
    int nMaxNameLength = 0;
    std::string strFolder; // in and, on OK, out (ending with a separator)
    std::string strName;
    std::array<std::string, 3> infoLines;
    std::vector<BUTTON> buttons;
};

// What the Email, Packager and Web Publish lines use of the program around them. The application
// fills one; tests fill their own. An empty function does nothing or answers no / none.
struct MESSAGE_COMMAND_SERVICES
{
    // [Velmarin] "Email Mode" as start-up read it; none: the mail engine.
    const int32_t* pMailRoute = nullptr;
    // [Velmarin] "SMTP Server", shown in a stored message's Parameters text.
    const std::string* pSmtpServer = nullptr;
    // [Automation Email] "Subject": the subject of the Outlook route.
    const std::string* pOutlookSubject = nullptr;
    // The program's mail engine: to, cc, bcc, subject, body, attachments; true when sent.
    std::function<bool(const std::string& to, const std::string& cc, const std::string& bcc,
                       const std::string& subject, const std::string& body,
                       const std::vector<std::string>& attachments)>
        SendMailMessage;
    // The Outlook helper: one recipient text (comma-separated addresses), subject, body and files.
    std::function<OutlookSend(const std::string& recipients, const std::string& subject, const std::string& body,
                              const std::vector<std::string>& attachments)>
        SendThroughOutlook;
    // Starts a program from its argument vector in a folder without waiting: 0 or the errno.
    // None: the platform's own start.
    std::function<int(const std::vector<std::string>& args, const std::string& folder)> StartProgram;
    // Folders besides the home folder whose files a mailed text may attach (the audio and story
    // folders), each ending with a separator.
    std::function<std::vector<std::string>()> AttachmentFolders;

    // A copy of the station configuration (home folder, user list) and who is logged in.
    std::function<void(STATION_CONFIG& config)> GetStationConfig;
    std::function<std::string()> LoggedInUser;
    // The installation's site record.
    std::string strSiteName;
    uint16_t nSiteNumber = 0;

    // The windows the editors open. Each is true on OK.
    std::function<bool(COMMAND_FILE_CHOICE& choice)> ChooseFile;
    // "Select Email Address" over the address book: the chosen alias.
    std::function<bool(const std::string& bookPath, std::string& alias)> ChooseEmailAlias;
    // "Select Email Destination Folder" of an alias: the chosen folder.
    std::function<bool(const std::string& bookPath, const std::string& alias, std::string& folder)>
        ChooseEmailFolder;
    // "Select Destination" over a capture destination list: the chosen name.
    std::function<bool(const std::string& listPath, std::string& name)> ChooseCaptureDestination;
    // "Web Command Select", opened on an index: the chosen one.
    std::function<bool(int& nCommand)> ChooseWebCommand;
    // The platform's file-save dialog: title, filter, folder, the path chosen.
    std::function<bool(const std::string& title, const std::string& filter, const std::string& folder,
                       std::string& path)>
        SaveFileDialog;
};

// Registers Web Publish (39), Email (44) and the Packager (55) with the automation command
// factory; their lines use the services, which must outlive them. Null puts the placeholders
// back.
void RegisterMessageCommands(const MESSAGE_COMMAND_SERVICES* pServices);
