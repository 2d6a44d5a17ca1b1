#include "sales/links/FaxGateway.h"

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
    return RunProgramForOutput({m_settings.strStatusProgram, "-s"}, &output) == 0;
}

std::vector<std::string> SpoolFaxGateway::SendArguments(const FaxJob& job) const
{
    std::vector<std::string> args{m_settings.strSendProgram, "-n"};
    // Options hold for the destinations named after them.
    args.push_back(job.bFineResolution ? "-m" : "-l");
    args.insert(args.end(), {"-c", job.strFaxText});
    for (const FaxJobRecipient& recipient : job.recipients)
    {
        args.insert(args.end(), {"-x", recipient.strCompany, "-r", job.strSubject});
        if (recipient.bOffPeak)
            args.insert(args.end(), {"-a", m_settings.strOffPeakTime});
        args.insert(args.end(), {"-d", recipient.strName + "@" + recipient.strAreaCode + recipient.strLocalNumber});
    }
    args.insert(args.end(), job.attachments.begin(), job.attachments.end());
    return args;
}

std::string SpoolFaxGateway::ParseRequestId(const std::string& output)
{
    constexpr std::string_view kMarker = "request id is ";
    const size_t at = output.find(kMarker);
    if (at == std::string::npos)
        return {};
    size_t end = at + kMarker.size();
    while (end < output.size() && std::isdigit(static_cast<unsigned char>(output[end])))
        ++end;
    return output.substr(at + kMarker.size(), end - at - kMarker.size());
}

bool SpoolFaxGateway::HasLeftQueue(const std::string& status, const std::string& strJobId)
{
    std::istringstream lines(status);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == strJobId)
            return false;
    }
    return true;
}

FaxSendOutcome SpoolFaxGateway::Send(const FaxJob& job)
{
    FaxSendOutcome outcome;
    std::string output;
    const int nExit = RunProgramForOutput(SendArguments(job), &output);
    if (nExit < 0)
        return outcome;
    outcome.strJobId = ParseRequestId(output);
    if (nExit != 0 || outcome.strJobId.empty())
    {
        outcome.result = FaxSendResult::Refused;
        return outcome;
    }
    outcome.result = FaxSendResult::NotConfirmed;
    for (int poll = 0; poll < kStatusPolls; ++poll)
    {
        m_wait(kPollInterval);
        std::string status;
        if (RunProgramForOutput({m_settings.strStatusProgram, "-s"}, &status) == 0 &&
            HasLeftQueue(status, outcome.strJobId))
        {
            outcome.result = FaxSendResult::Done;
            break;
        }
    }
    return outcome;
}
