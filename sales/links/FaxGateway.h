#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// One addressee of a fax job, as the engine queued it.
struct FaxJobRecipient
{
    std::string strName;
    std::string strCompany;
    std::string strAreaCode;
    std::string strLocalNumber;
    bool bOffPeak = false;
};

struct FaxJob
{
    std::vector<FaxJobRecipient> recipients;
    std::vector<std::string> attachments;
    std::string strSubject;
    std::string strFaxText;
    bool bFineResolution = true;
};

// How a job went: not handed over at all (the job stays with the caller), refused, handed over
// but not seen to finish, given up by the spool (or ended in a state it did not report as done),
// or sent.
enum class FaxSendResult
{
    NotStarted,
    Refused,
    NotConfirmed,
    Failed,
    Done,
};

struct FaxSendOutcome
{
    FaxSendResult result = FaxSendResult::NotStarted;
    std::string strJobId;
};

// The fax program the engine hands its jobs to.
class FaxGateway
{
public:
    virtual ~FaxGateway() = default;
    virtual bool IsAvailable() = 0;
    virtual FaxSendOutcome Send(const FaxJob& job) = 0;
};

// The programs of the fax spool (section "Sales": "FaxSendProgram", "FaxStatusProgram",
// "FaxOffPeakTime").
struct FaxSpoolSettings
{
    std::string strSendProgram = "sendfax";
    std::string strStatusProgram = "faxstat";
    std::string strOffPeakTime = "22:00";
};

// The fax spool's command line: the job goes to the send program, which answers with its request
// id; the status program is asked until the job has left the send queue, and then for the state
// the job ended in. Each program run is bounded, so a spool that does not answer cannot hold the
// caller.
class SpoolFaxGateway : public FaxGateway
{
public:
    static constexpr int kStatusPolls = 60;
    static constexpr std::chrono::milliseconds kPollInterval{500};
    static constexpr std::chrono::milliseconds kProgramTimeLimit{5000};

    using Wait = std::function<void(std::chrono::milliseconds)>;

    // Without a wait the thread sleeps between polls.
    explicit SpoolFaxGateway(FaxSpoolSettings settings, Wait wait = {});

    bool IsAvailable() override;
    FaxSendOutcome Send(const FaxJob& job) override;

    // The send program's arguments for the job (the program first).
    std::vector<std::string> SendArguments(const FaxJob& job) const;
    // The request id in the send program's answer ("request id is 7 ..."), or empty.
    static std::string ParseRequestId(const std::string& output);
    // True when no line of the status program's answer starts with the job's id.
    static bool HasLeftQueue(const std::string& status, const std::string& strJobId);
    // The state column ("D" done, "F" failed, ...) of the job's line in a queue listing
    // ("JID Pri S Owner ..."), or empty when the job is not listed.
    static std::string JobState(const std::string& status, const std::string& strJobId);
    // The name as the destination may carry it: "@" splits a destination and line ends end it,
    // so both are left out.
    static std::string DestinationName(const std::string& strName);

private:
    FaxSendResult FinalResult(const std::string& strJobId);

    FaxSpoolSettings m_settings;
    Wait m_wait;
};
