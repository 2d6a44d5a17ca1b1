#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/IWebPublishLine.h"

#include <string>
#include <vector>

class CTextFileHeader;
struct MESSAGE_COMMAND_SERVICES;
struct COMMAND_FILE_CHOICE;

// A slug or stored name as one file-name component: '/', '\', ':', ".." and control characters
// become '_', so that the name cannot leave the folder it is put in.
std::string MakeNameComponent(const std::string& text);

// Web Publish (type 39): hands a story to the web database capture service, which watches a
// capture in-folder: a copy of the text and, once the copy is whole, a 23-line description
// beside it. It can also, or instead, put the name of the cut last recorded on the deck into the
// story's first bracketed name. All of it is done in one step, and the deck moves on.
class CCommandWeb : public CPlaylistCommand, public IWebPublishLine
{
public:
    static constexpr int kType = kTypeWebPublish;
    enum : uint16_t
    {
        kTagFilePath = 0,
        kTagAlias = 1,
        kTagCommand = 2,
        kTagAction = 3,
    };
    enum
    {
        kActionPublish = 0,
        kActionUpdateName = 1,
        kActionUpdateNameAndPublish = 2,
    };
    static constexpr size_t kOldPathLength = 25;
    static constexpr size_t kOldAliasLength = 15;
    static constexpr size_t kMaxAliasLength = 15;

    explicit CCommandWeb(const MESSAGE_COMMAND_SERVICES* pServices = nullptr);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Web Publish"; }
    void GetParameters(std::string& text, int) override { text = m_strFilePath + " to " + m_strAlias; }
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;
    // A line the web-log import places: the story file, the capture alias and the command.
    void SetWebPublish(const std::string& fileName, const std::string& alias, uint8_t nCommandCode) override;

    // "Add", "Replace", "Delete", "Replace Text Only", "Add Unique"; "Add" outside 1..4.
    static void GetCommandText(int nCommand, std::string& text);
    // The value of an exact command text; 0 for any other.
    static int GetCommandFromText(const std::string& text);
    // "Action: Publish", "Action: Update Name", "Action: Update Name and Publish".
    static const char* ActionInfoText(int nAction);

    void ResolveSourcePath();
    void UpdateName();
    void Publish(int nLine);

    // The chooser's button actions.
    void OnSelectAlias(COMMAND_FILE_CHOICE& choice);
    void OnSelectCommand(COMMAND_FILE_CHOICE& choice);
    void OnSelectAction(COMMAND_FILE_CHOICE& choice);

    std::string m_strFilePath;
    std::string m_strAlias;
    uint8_t m_nCommand;
    uint8_t m_nAction;
    std::string m_strResolvedSource;

private:
    const MESSAGE_COMMAND_SERVICES& Message() const;
    std::string HomeFolder() const;
    // The base of the two files in the in-folder: the name, the stamp and a letter when needed.
    std::string FreeBaseName(const std::string& folder, const std::string& name) const;
    // The deck's "RecordByNameLastName".
    std::string LastRecordedName() const;
    // The deck's capture in-folder, ending with a separator.
    std::string InFolder() const;
    // The 23 lines of the description.
    std::vector<std::string> DescriptionLines(const CTextFileHeader& header, const std::string& user,
                                              uint32_t nUserNumber) const;

    const MESSAGE_COMMAND_SERVICES* m_pMessageServices;
};

// Dialog 524: the action of a Web Publish line.
class CCommandWebSelectActionDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 524;
    static constexpr int IDC_ACTION = 1929;
    static constexpr int IDC_HELP = 1522;

    CCommandWebSelectActionDlg() : CCommandDlg(IDD, "Dialog") {}

    int m_nAction = 0;
};
