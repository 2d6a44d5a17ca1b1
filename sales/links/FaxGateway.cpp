/*
 * Hands a fax job to the spool's command-line programs and follows it until it ends or the polls
 * run out. Send builds the argument list, runs the send program, takes the request id from its
 * answer and looks for that id in the status program's queue listing. Once the id is gone from
 * there, a second listing tells how the job ended. The parsing helpers work on text alone, and
 * nothing but the settings and the wait function is kept between jobs.
 */
#include "sales/links/FaxGateway.h"

#include "platform/PathMap.h"
#include "platform/Processes.h"

#include <sstream>
#include <thread>

SpoolFaxGateway::SpoolFaxGateway(FaxSpoolSettings settings, Wait wait)
    : m_settings(std::move(settings)), m_wait(std::move(wait))
{
    if (!m_wait)
        m_wait = [](std::chrono::milliseconds span) { std::this_thread::sleep_for(span); };
}

bool SpoolFaxGateway::IsAvailable()
{
    std::string output;
    return RunProgramForOutput({m_settings.strStatusProgram, "-s"}, &output, kProgramTimeLimit) == 0;
}

std::vector<std::string> SpoolFaxGateway::SendArguments(const FaxJob& job) const
{
    std::vector<std::string> args{m_settings.strSendProgram};
    // The subject, company and text travel on the cover page: without a text to carry there is
    // none.
    const auto blank = [](const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; };
    // Blank means empty or spaces only, so a subject of two spaces with no text still gives "-n",
    // while a tab or line break counts as text.
    if (blank(job.strSubject) && blank(job.strFaxText))
        args.push_back("-n");
    // Options hold for the destinations named after them.
    args.push_back(job.bFineResolution ? "-m" : "-l");
    args.insert(args.end(), {"-c", job.strFaxText});
    for (const FaxJobRecipient& recipient : job.recipients)
    {
        args.insert(args.end(), {"-x", recipient.strCompany, "-r", job.strSubject});
        if (recipient.bOffPeak)
            args.insert(args.end(), {"-a", m_settings.strOffPeakTime});
        // The name "Ann@Home" with area code "555" and number "1234567" becomes
        // "AnnHome@5551234567", so the one "@" left is the separator.
        args.insert(args.end(),
                    {"-d", DestinationName(recipient.strName) + "@" + recipient.strAreaCode + recipient.strLocalNumber});
    }
    // A file name starting with "-" is still a file.
    args.push_back("--");
    for (const std::string& attachment : job.attachments)
        args.push_back(ResolvePath(attachment));
    return args;
}

std::string SpoolFaxGateway::DestinationName(const std::string& strName)
{
    std::string name;
    for (const char c : strName)
        if (c != '@' && c != '\r' && c != '\n')
            name += c;
    return name;
}

std::string SpoolFaxGateway::ParseRequestId(const std::string& output)
{
    constexpr std::string_view kMarker = "request id is ";
    const size_t at = output.find(kMarker);
    if (at == std::string::npos)
        return {};
    // For "request id is 7 (group" the marker covers 14 characters and the digit scan stops at the
    // blank, giving "7". No digit after the marker gives an empty id, which Send treats as
    // refused.
    size_t end = at + kMarker.size();
    while (end < output.size() && std::isdigit(static_cast<unsigned char>(output[end])))
        ++end;
    return output.substr(at + kMarker.size(), end - at - kMarker.size());
}

std::string SpoolFaxGateway::JobState(const std::string& status, const std::string& strJobId)
{
    std::istringstream lines(status);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string id, priority, state;
        // The whole first word has to match, so job 7 is not mistaken for job 70. A listed job
        // whose line is cut short gives "?", because an empty state would read as having left the
        // queue.
        if (words >> id && id == strJobId)
            return words >> priority >> state ? state : std::string("?");
    }
    return {};
}

bool SpoolFaxGateway::HasLeftQueue(const std::string& status, const std::string& strJobId)
{
    return JobState(status, strJobId).empty();
}

FaxSendOutcome SpoolFaxGateway::Send(const FaxJob& job)
{
    FaxSendOutcome outcome;
    std::string output;
    const int nExit = RunProgramForOutput(SendArguments(job), &output, kProgramTimeLimit);
    // The outcome goes back as constructed here, NotStarted and without an id, which tells the
    // caller it still owns the job.
    if (nExit == -1)
        return outcome;
    outcome.strJobId = ParseRequestId(output);
    if (nExit != 0 || outcome.strJobId.empty())
    {
        outcome.result = FaxSendResult::Refused;
        return outcome;
    }
    outcome.result = FaxSendResult::NotConfirmed;
    // Sixty waits of 500 ms make 30 seconds, plus the run time of the status program. A status run
    // that fails counts as no news, not as a finished job.
    for (int poll = 0; poll < kStatusPolls; ++poll)
    {
        m_wait(kPollInterval);
        std::string status;
        if (RunProgramForOutput({m_settings.strStatusProgram, "-s"}, &status, kProgramTimeLimit) == 0 &&
            HasLeftQueue(status, outcome.strJobId))
        {
            outcome.result = FinalResult(outcome.strJobId);
            break;
        }
    }
    return outcome;
}

FaxSendResult SpoolFaxGateway::FinalResult(const std::string& strJobId)
{
    // A job leaves the send queue when it went out and also when the spool gave up on it.
    std::string done;
    // Only a listed "D" is success; a failed run, an unlisted job or another state ends as Failed.
    if (RunProgramForOutput({m_settings.strStatusProgram, "-d"}, &done, kProgramTimeLimit) == 0 &&
        JobState(done, strJobId) == "D")
        return FaxSendResult::Done;
    return FaxSendResult::Failed;
}
