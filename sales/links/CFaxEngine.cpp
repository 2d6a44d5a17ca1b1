/*
 * Queues recipients and documents for one fax job, and fills the merge tags of a template file
 * from an account, an event and the sales reps. AddRecipient copies the public recipient texts at
 * the time of the call, while the subject, fax text and resolution are read when Send builds the
 * job. Merging does not touch the queues: MergeTemplate walks the tag rows by number, MergeValue
 * finds the text for each, and that text is escaped to suit the template before it goes in.
 * Failures are reported through the message handler.
 */
#include "sales/links/CFaxEngine.h"

#include "platform/PathMap.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"
#include "sales/links/MergeTags.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace
{

// Rows of the merge table (0-based), grouped by where their values come from.
constexpr int kPhoneRow = 4;
constexpr int kFaxRow = 5;
constexpr int kCityRow = 8;
constexpr int kStateRow = 9;
constexpr int kZipRow = 10;
// The account rows are 0 to this one. These numbers have to follow the order of the merge table,
// because rows are matched by position alone.
constexpr int kLastAccountRow = 11;
constexpr int kFirstLogoRow = 28;
constexpr int kLastLogoRow = 30;

// Underscores drawn in place of a value on a blank form.
constexpr size_t kBlankLine = 40;
constexpr size_t kBlankCity = 12;
constexpr size_t kBlankState = 5;
constexpr size_t kBlankZip = 9;
constexpr const char* kBlankPhone = "(_____)_____-_______";

bool EndsWith(const std::string& text, std::string_view end)
{
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // ending. Case matters here.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "555-123-4567" as "(555)123-4567"; fewer than ten digits give nothing.
std::string PhoneValue(const std::string& number)
{
    std::string stripped;
    // Only hyphens are removed, so the number should hold nothing else but digits. Characters past
    // the tenth are dropped: "555-123-4567-89" gives "(555)123-4567".
    std::copy_if(number.begin(), number.end(), std::back_inserter(stripped), [](char c) { return c != '-'; });
    if (stripped.size() < 10)
        return {};
    return "(" + stripped.substr(0, 3) + ")" + stripped.substr(3, 3) + "-" + stripped.substr(6, 4);
}

std::string RepLongName(const SalesConfig& config, const std::string& initials)
{
    // Initials match in either case and the first match wins; unknown initials give an empty text.
    for (const SalesRep& rep : config.m_reps)
        if (strcasecmp(rep.strInitials.c_str(), initials.c_str()) == 0)
            return rep.strAlias;
    return {};
}

std::string DateValue(const COleDateTime& date)
{
    return date.Format("%m/%d/%Y");
}

// Call this only for rows that IsEventRow accepts. The default case treats what is left as user
// tags, row 35 being strUserTags[0] and row 39 strUserTags[4], so another row would index outside
// them.
std::string EventValue(int row, const SalesEventSlot& event)
{
    switch (row)
    {
    case 12: return event.strShortName;
    case 13: return fmt::sprintf("%d", event.nQuota);
    case 14: return DateValue(event.startSell);
    case 15: return DateValue(event.stopSell);
    case 16: return DateValue(event.startAir);
    case 17: return DateValue(event.stopAir);
    case 18: return event.strBrandName;
    case 19: return event.strHomeTeam;
    case 20: return event.strVisitorTeam;
    case 21: return fmt::sprintf("%d", event.nLength);
    case 22: return fmt::sprintf("%d", event.nPriceLow);
    case 23: return fmt::sprintf("%d", event.nFrequencyLow);
    case 24: return fmt::sprintf("%d", event.nPriceMedium);
    case 25: return fmt::sprintf("%d", event.nFrequencyMedium);
    case 26: return fmt::sprintf("%d", event.nPriceHigh);
    case 27: return fmt::sprintf("%d", event.nFrequencyHigh);
    case 34: return event.strLongName;
    default: return event.strUserTags[static_cast<size_t>(row - 35)];
    }
}

bool IsEventRow(int row)
{
    // The gap from 28 to 33 belongs to the logos and to the record's caller and rep, which need no
    // event.
    return (row >= 12 && row <= 27) || (row >= 34 && row <= 39);
}

std::string BlankValue(int row)
{
    switch (row)
    {
    case kPhoneRow:
    case kFaxRow: return kBlankPhone;
    case kCityRow: return std::string(kBlankCity, '_');
    case kStateRow: return std::string(kBlankState, '_');
    case kZipRow: return std::string(kBlankZip, '_');
    default: return std::string(kBlankLine, '_');
    }
}

// Expects rows 0 to 11 only; the default case stands for row 11, the e-mail address.
std::string AccountValue(int row, const SalesEntry& record)
{
    switch (row)
    {
    case 0: return GetSalesText(record.szAccountName);
    case 1: return GetSalesText(record.szAccountId);
    case 2: return GetSalesText(record.szContactName);
    case 3: return GetSalesText(record.szContactTitle);
    case kPhoneRow: return PhoneValue(GetSalesText(record.szPhone));
    case kFaxRow: return PhoneValue(GetSalesText(record.szFax));
    case 6: return GetSalesText(record.szAddress1);
    case 7: return GetSalesText(record.szAddress2);
    case kCityRow: return GetSalesText(record.szCity);
    case kStateRow: return GetSalesText(record.szState);
    case kZipRow: return GetSalesText(record.szZip);
    default: return GetSalesText(record.szEmail);
    }
}

// Which characters of a pasted value need escaping, chosen from the template's file ending.
enum class Markup
{
    None,
    Html,
    Rtf,
};

Markup MarkupOf(const std::string& templatePath)
{
    std::string lower = templatePath;
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (EndsWith(lower, ".htm") || EndsWith(lower, ".html"))
        return Markup::Html;
    return EndsWith(lower, ".rtf") ? Markup::Rtf : Markup::None;
}

// A value pasted into markup must not open markup of its own.
std::string Escaped(const std::string& value, Markup markup)
{
    if (markup == Markup::None)
        return value;
    std::string out;
    for (const char c : value)
    {
        if (markup == Markup::Html)
        {
            // Each continue skips the plain append at the end of the loop, so a replaced character
            // is not written a second time.
            switch (c)
            {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            default: break;
            }
        }
        else if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        // For RTF this follows the backslash just added, so a brace goes out as backslash and
        // brace.
        out += c;
    }
    return out;
}

bool ReadAll(const std::string& path, std::string& bytes)
{
    // Binary mode keeps line ends and other bytes exactly as they are in the template.
    std::ifstream in(ResolvePath(path), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

// Takes over the gateway, which must not be null because Send and IsFaxServerAvailable use it
// untested. The message handler must be set as well: calling an empty std::function throws.
CFaxEngine::CFaxEngine(std::unique_ptr<FaxGateway> gateway, MergeContext context, MessageHandler showMessage)
    : m_gateway(std::move(gateway)), m_context(std::move(context)), m_showMessage(std::move(showMessage))
{
    // MergeTemplate calls the clock without a test, so a context without one gets the system time.
    if (!m_context.now)
        m_context.now = [] { return std::time(nullptr); };
}

CFaxEngine::~CFaxEngine() = default;

void CFaxEngine::AddRecipient()
{
    CARecipient recipient;
    // The order is fixed, because BuildJob picks the texts by index: 7 is the name, 2 the company,
    // 0 the area code and 6 the local number. The public texts are not cleared afterwards, so a
    // caller must overwrite each one that differs for the next recipient.
    recipient.texts = {AreaCode,      RecipientText2, Company,     RecipientText4,
                       RecipientText5, RecipientText6, LocalNumber, RecipientName};
    recipient.nKind = RecipientKind;
    recipient.nSequence = ++m_nRecipientCount;
    m_recipients.push_back(std::move(recipient));
}

void CFaxEngine::AddAttachment(const std::string& path)
{
    ++m_nAttachmentCount;
    m_attachments.push_back({path, true});
}

// Copies the queues without changing them, which lets Send keep them when the fax program does not
// start.
FaxJob CFaxEngine::BuildJob() const
{
    FaxJob job;
    for (const CARecipient& recipient : m_recipients)
        job.recipients.push_back(
            {recipient.texts[7], recipient.texts[2], recipient.texts[0], recipient.texts[6], recipient.nKind == kOffPeakKind});
    for (const CAtt& attachment : m_attachments)
        job.attachments.push_back(attachment.strPath);
    job.strSubject = Subject;
    // The fax program is always given some fax text.
    job.strFaxText = FaxText.empty() ? std::string(" ") : FaxText;
    job.bFineResolution = FineResolution;
    return job;
}

bool CFaxEngine::Send()
{
    const FaxSendOutcome outcome = m_gateway->Send(BuildJob());
    if (outcome.result == FaxSendResult::NotStarted)
    {
        m_showMessage(kNotStarted);
        return false;
    }
    // From here on the queues are emptied whatever the outcome, so a refused or failed fax has to
    // be queued again. Numbering of recipients then restarts at 1.
    m_nRecipientCount = 0;
    m_nAttachmentCount = 0;
    m_recipients.clear();
    m_attachments.clear();
    if (outcome.result == FaxSendResult::Refused)
        m_showMessage(kRefused);
    else if (outcome.result == FaxSendResult::NotConfirmed)
        m_showMessage(fmt::sprintf(kNotConfirmed, outcome.strJobId));
    else if (outcome.result == FaxSendResult::Failed)
        m_showMessage(fmt::sprintf(kFailed, outcome.strJobId));
    // Done is the one outcome that shows no message and gives true.
    return outcome.result == FaxSendResult::Done;
}

bool CFaxEngine::IsFaxServerAvailable()
{
    return m_gateway->IsAvailable();
}

std::string CFaxEngine::MergeValue(int row, const SalesEntry& record, const SalesConfig& config, int nEventId,
                                   bool bBlankForm, bool bLogoAllowed, std::time_t now) const
{
    // The ranges are tested before the single rows below. The blank form flag matters only here;
    // other rows get their real values on a blank form too.
    if (row <= kLastAccountRow)
        return bBlankForm ? BlankValue(row) : AccountValue(row, record);
    if (IsEventRow(row))
    {
        // An event number below 1 is not looked up, and an event that is not found gives an empty
        // text as well.
        const SalesEventSlot* pEvent = nEventId >= 1 ? config.GetEvent(nEventId) : nullptr;
        return pEvent ? EventValue(row, *pEvent) : std::string();
    }
    if (row >= kFirstLogoRow && row <= kLastLogoRow)
    {
        // Row 28 is the first logo, so row 29 reads logos[1]. The "no logo" text is never merged;
        // it gives an empty value.
        const std::string& logo = m_context.logos[static_cast<size_t>(row - kFirstLogoRow)];
        return bLogoAllowed && logo != MergeContext::kNoLogo ? logo : std::string();
    }
    switch (row)
    {
    case 31: return GetSalesText(record.szLastCaller);
    case 32: return GetSalesText(record.szSalesRep);
    case 33: return RepLongName(config, GetSalesText(record.szSalesRep));
    case 40: return RepLongName(config, GetSalesText(record.szLastCaller));
    case 41: return m_context.strCurrentRepInitials;
    case 42: return m_context.strCurrentRepLongName;
    default:
    {
        // A row not handled above gets the date in local time; "12/31/2024" and its end mark take
        // 11 of the 16 characters.
        char date[16];
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(date, sizeof date, "%m/%d/%Y", &local);
        return date;
    }
    }
}

bool CFaxEngine::MergeTemplate(const SalesEntry& record, const SalesConfig& config, const std::string& templatePath,
                               const std::string& outputPath, int nEventId, bool bBlankForm)
{
    // The clock is read once, so dates in one document agree even if the merge runs across
    // midnight.
    const std::time_t now = m_context.now();
    std::error_code ignored;
    const std::string output = ResolvePath(outputPath);
    // The output goes before the template is read, so the two paths must not name the same file.
    // An error is ignored here, as there is often no old output to remove.
    std::filesystem::remove(output, ignored);
    std::string text;
    if (!ReadAll(templatePath, text))
    {
        m_showMessage(fmt::sprintf(kCannotOpenInput, templatePath));
        return false;
    }
    // Opened only after the template was read, so that a missing template does not leave an empty
    // output.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        m_showMessage(fmt::sprintf(kCannotOpenOutput, outputPath));
        return false;
    }
    // Changes the text in memory only; the template file stays as it is. It has to run before the
    // loop below starts replacing tags.
    RepairMergeTags(text);
    // Logos are markup of their own and go in only where the template is a web page.
    const bool bLogoAllowed = EndsWith(templatePath, "htm");
    const Markup markup = MarkupOf(templatePath);
    for (int row = 0; row < kMergeTagCount; ++row)
    {
        const std::string value = MergeValue(row, record, config, nEventId, bBlankForm, bLogoAllowed, now);
        // A logo goes in unescaped, since escaping would make its markup show as plain text.
        const bool bLogo = row >= kFirstLogoRow && row <= kLastLogoRow;
        ReplaceMergeTag(text, row, bLogo ? value : Escaped(value, markup));
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing writes out what is still buffered, so the test after it also catches a disk that
    // filled up at the last moment.
    out.close();
    if (!out)
    {
        // Removes a partly written document, which could otherwise be taken for a finished one.
        std::filesystem::remove(output, ignored);
        m_showMessage(fmt::sprintf(kCannotOpenOutput, outputPath));
        return false;
    }
    return true;
}

bool CFaxEngine::FileHasMergeTags(const std::string& path)
{
    std::ifstream in(ResolvePath(path), std::ios::binary);
    if (!in)
    {
        m_showMessage(fmt::sprintf(kCannotOpenInput, path));
        return false;
    }
    // Each block starts with the end of the one before, so that a tag across a border is seen.
    const size_t overlap = LongestMergeTag() - 1;
    std::string block;
    char buffer[kTagScanBlock];
    // The last read usually comes up short and fails, yet its bytes still have to be searched;
    // gcount tells that there are some. The next read then gets none and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    {
        block.append(buffer, static_cast<size_t>(in.gcount()));
        // No tag holds a NUL, so the whole block is searched: a NUL early in a word processor's
        // file hides nothing after it.
        if (ContainsMergeTag(block))
            return true;
        // The kept tail is one byte shorter than the longest tag: for a tag of 20 bytes, 19 stay,
        // enough to complete it with the next block. It also keeps memory use small for large
        // files.
        if (block.size() > overlap)
            block.erase(0, block.size() - overlap);
    }
    return false;
}
