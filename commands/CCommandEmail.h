#pragma once

#include "automation/commands/CPlaylistCommand.h"

#include <string>
#include <vector>

struct MESSAGE_COMMAND_SERVICES;

// The address list of an alias in the address book: the text between the first and the second
// ";" of the first line whose alias (the text before its first ";", case kept) equals it. A
// line counts only with a ";" after its first character and a second ";" after that. False when
// the book cannot be read; true with an empty list when the alias is not in it.
bool FindAliasAddresses(const std::string& bookPath, const std::string& alias, std::string& addresses);
// "Email/Address.dat" under the home folder.
std::string AddressBookPath(const std::string& homeFolder);
// The names between brackets of a text, in order, each search going on after the closing bracket
// of the one before.
std::vector<std::string> FindBracketedNames(const std::string& text);
// True for a name ending in ".wav" (any case) that is longer than that.
bool IsWaveName(const std::string& name);

// Email (type 44): sends one message when the deck reaches the line and moves on in the same
// tick. Alias based: a text file to the addresses of an address-book alias, the files it names in
// brackets attached. Storage based: a message kept in the line itself. The mail route is the
// program's.
class CCommandEmail : public CPlaylistCommand
{
public:
    static constexpr int kType = 44;
    enum : uint16_t
    {
        kTagFile = 0,
        kTagAlias,
        kTagFolder,
        kTagTo,
        kTagFrom,
        kTagCc,
        kTagBcc,
        kTagSubject,
        kTagText,
        kTagAliasBased,
        kTagStorageBased,
    };
    static constexpr size_t kOldFileLength = 25;
    static constexpr size_t kOldAliasLength = 15;
    static constexpr size_t kOldFolderLength = 9;

    explicit CCommandEmail(const MESSAGE_COMMAND_SERVICES* pServices = nullptr);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Email"; }
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // The nine texts, in the line's order.
    struct TEXTS
    {
        std::string strFile;
        std::string strAlias;
        std::string strFolder;
        std::string strTo;
        std::string strFrom;
        std::string strCc;
        std::string strBcc;
        std::string strSubject;
        std::string strText;
    };
    // The texts the last editor confirmed in this run; new lines start with them.
    static TEXTS& LastConfirmed();

    TEXTS m_texts;
    int32_t m_bStorageBased = 1;
    int32_t m_bAliasBased = 0;

private:
    const MESSAGE_COMMAND_SERVICES& Message() const;
    std::string HomeFolder() const;
    void SendThroughProgram(int nLine);
    void SendThroughOutlook(int nLine);
    void SendThroughEngine(int nLine);
    // The attachments of a mailed text: bracketed names outside the allowed folders are skipped
    // and logged, and wave names are set apart.
    std::vector<std::string> Attachments(int nLine, const std::vector<std::string>& names);
    bool IsAllowedAttachment(const std::string& path) const;
    int EditInChooser();
    int EditInDialog();

    const MESSAGE_COMMAND_SERVICES* m_pMessageServices;
};
