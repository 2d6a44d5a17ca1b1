#pragma once

#include "sales/links/FaxGateway.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <list>
#include <memory>
#include <string>

struct SalesEntry;
class SalesConfig;

// One queued recipient: the eight recipient texts, two further texts (always empty), its kind
// and its number among the recipients queued since the last send.
struct CARecipient
{
    std::array<std::string, 8> texts;
    std::array<std::string, 2> furtherTexts;
    int32_t nKind = 0;
    int32_t nSequence = 0;
};

// One queued file.
struct CAtt
{
    std::string strPath;
    bool bIsFile = true;
};

// What a merge fills in besides the record and the event: the logo texts ("SalesLogo1" to
// "SalesLogo3"), the current caller and the clock.
struct MergeContext
{
    static constexpr const char* kNoLogo = "NO LOGO DEFINED";
    std::array<std::string, 3> logos{kNoLogo, kNoLogo, kNoLogo};
    std::string strCurrentRepInitials;
    std::string strCurrentRepLongName;
    std::function<std::time_t()> now;
};

// The sales module's fax link and letter merger. Callers queue recipients one at a time (setting
// the public recipient texts first), queue the documents and send them as one job through the
// fax program; before a document goes out, printed or saved for an account, they merge it with
// the account's values.
class CFaxEngine
{
public:
    using MessageHandler = std::function<void(const std::string& text)>;

    static constexpr const char* kNotStarted = "The fax program could not be started.";
    static constexpr const char* kRefused = "The fax program did not take the fax.";
    static constexpr const char* kNotConfirmed = "Fax not confirmed by the fax program (job %s)";
    static constexpr const char* kFailed = "The fax program could not send the fax (job %s).";
    static constexpr const char* kCannotOpenInput = "Could not open %s for input";
    static constexpr const char* kCannotOpenOutput = "Could not open %s for output";
    static constexpr size_t kTagScanBlock = 2048;

    CFaxEngine(std::unique_ptr<FaxGateway> gateway, MergeContext context, MessageHandler showMessage);
    virtual ~CFaxEngine();

    void AddRecipient();
    void AddAttachment(const std::string& path);
    // Sends everything queued as one job and empties the queues; when the fax program cannot be
    // started at all, the user is told and the queues stay for the next send. False unless the
    // fax program confirmed the job.
    bool Send();
    bool IsFaxServerAvailable();

    // Writes the template merged with the record, the event (none below 1) and the reps to the
    // output path; a blank form gets lines for the account's fields. Any old output is removed
    // first, so a failed merge (reported, false) leaves no file behind.
    bool MergeTemplate(const SalesEntry& record, const SalesConfig& config, const std::string& templatePath,
                       const std::string& outputPath, int nEventId, bool bBlankForm);
    // True when the file holds a merge tag; a file that cannot be read is reported and gives false.
    bool FileHasMergeTags(const std::string& path);

    int GetRecipientCount() const { return m_nRecipientCount; }
    int GetAttachmentCount() const { return m_nAttachmentCount; }
    const std::list<CARecipient>& GetRecipients() const { return m_recipients; }

    // Recipient texts 1 to 8.
    std::string AreaCode;
    std::string RecipientText2;
    std::string Company;
    std::string RecipientText4;
    std::string RecipientText5;
    std::string RecipientText6;
    std::string LocalNumber;
    std::string RecipientName;
    // 2 sends the recipient off peak; other kinds send at once.
    int32_t RecipientKind = 0;
    // Kept for callers that set them; the fax spool has no use for them.
    int32_t Dispatch19Value = 1;
    int32_t Dispatch28Value = 0;
    std::string Subject;
    std::string FaxText;
    bool FineResolution = true;

    static constexpr int32_t kOffPeakKind = 2;

private:
    FaxJob BuildJob() const;
    std::string MergeValue(int row, const SalesEntry& record, const SalesConfig& config, int nEventId,
                           bool bBlankForm, bool bLogoAllowed, std::time_t now) const;

    std::unique_ptr<FaxGateway> m_gateway;
    MergeContext m_context;
    MessageHandler m_showMessage;
    int32_t m_nRecipientCount = 0;
    int32_t m_nAttachmentCount = 0;
    std::list<CARecipient> m_recipients;
    std::list<CAtt> m_attachments;
};
