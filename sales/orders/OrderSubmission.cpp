/*
 * Carries an order from its form to a text file in a folder the user chooses. Both submit
 * functions ask for the form and then the folder, build the body as text, write it behind a header
 * block and may then leave a second copy in the "txt2brw/" folder; a Cancel at either question
 * ends the action before anything is written. A production order also gets a story header, which
 * needs the file to exist already. The contract launcher stands apart and only asks for a password
 * and starts a program. Questions and messages go through SubmissionUi, where only showMessage and
 * editHeader may be left unset.
 */
#include "sales/orders/OrderSubmission.h"

#include "core/CFileString.h"
#include "core/CTextFileHeader.h"
#include "core/StoryHeaderFile.h"

#include <fmt/printf.h>

#include <filesystem>

namespace
{

// The buffer holds 63 characters and the result of strftime is not checked, so a format must stay
// short; the longest one used here, "%m/%d/%y %I:%M %p", gives 17.
std::string Strftime(std::time_t t, const char* format)
{
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// Joins a calendar date and seconds after midnight into one local moment before formatting it:
// 34200 seconds with "%H:%M" gives "09:30".
std::string DateText(const OrderDate& date, int nSeconds, const char* format)
{
    return Strftime(LocalMoment(date, nSeconds), format);
}

const char* Box(bool bOn)
{
    return bOn ? "[*]" : "[ ]";
}

// Puts a CR before each line feed. A CR already there is kept, so the text must come with bare
// line feeds and pass through here only once; a second pass would give CR CR LF.
std::string ReplaceLineFeeds(const std::string& text)
{
    std::string out;
    // Leaves room for one line feed in every 20 characters; more of them only cost a reallocation.
    out.reserve(text.size() + text.size() / 20);
    for (char ch : text)
    {
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
    return out;
}

// Creates the file for writing (others may not write meanwhile) and writes the text; false when it
// cannot be created or written.
bool WriteNewFile(const std::string& path, const std::string& text)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite))
        return false;
    bool bWritten = true;
    try
    {
        // Close stands inside the try as well, so an exception on closing counts as a failed write
        // and does not reach the caller.
        file.Write(text.data(), static_cast<unsigned>(text.size()));
        file.Close();
    }
    catch (...)
    {
        bWritten = false;
    }
    return bWritten;
}

// showMessage may be empty; calling an empty std::function would throw.
void Tell(const SubmissionUi& ui, const std::string& text)
{
    if (ui.showMessage)
        ui.showMessage(text);
}

// The file for a name made from outside text inside the folder; empty (after telling the user)
// when the name holds nothing that can name a file.
std::string FileInFolder(const SubmissionUi& ui, const std::string& folder, const std::string& name)
{
    // The check is on the cleaned name, since a name of dots alone looks filled but leaves
    // nothing. The message shows the name as it was given.
    const std::string safe = SafeFileName(name);
    if (safe.empty())
    {
        Tell(ui, fmt::sprintf("Could not create %s", folder + name));
        return {};
    }
    return folder + safe;
}

// The copy for the text-to-browser folder: a "<name25> z z" line, then the body.
void WriteTxt2Brw(const SubmissionContext& context, const SubmissionUi& ui, const std::string& fileName,
                  const std::string& firstLineName, const std::string& body)
{
    const std::string folder = context.strHomeFolder + "txt2brw/";
    std::error_code error;
    // The error code form does not throw. If the folder cannot be made, the write below fails and
    // tells the user, so the error needs no check here.
    std::filesystem::create_directories(folder, error);
    const std::string path = FileInFolder(ui, folder, fileName);
    if (path.empty())
        return;
    // Only the name in the first line is cut to 25 bytes; the file name keeps its full length. By
    // now the submission itself is on disk, so a failure here is told but does not undo it.
    if (!WriteNewFile(path, fmt::sprintf("%s z z\n", firstLineName.substr(0, 25)) + body))
        Tell(ui, fmt::sprintf("Could not create %s", path));
}

// Opens the submission file for the stem in the chosen folder; empty after telling the user.
std::string CreateSubmission(const SubmissionContext& context, const SubmissionUi& ui, const std::string& folder,
                             const std::string& text)
{
    // Both cleanings are needed, as SubmissionStem leaves "/" alone: "A/B, Inc." becomes
    // "A/B--Inc." and then "A-B--Inc.". An account name that is empty or only dots leaves no stem
    // and is refused.
    const std::string stem = SafeFileName(SubmissionStem(context.strAccountName));
    if (stem.empty())
    {
        Tell(ui, fmt::sprintf("Could not create %s", SubmissionFileName(folder, stem, context.start)));
        return {};
    }
    const std::string path = SubmissionFileName(folder, stem, context.start);
    if (!WriteNewFile(path, text))
    {
        Tell(ui, fmt::sprintf("Could not create %s", path));
        return {};
    }
    return path;
}

// Puts the header in front of the body through a temporary file and a rename, so that the
// submission stays whole when anything fails. The slug to use afterwards.
std::string AddSubmissionHeader(const SubmissionUi& ui, const std::string& path, const ProductionOrder& order)
{
    CTextFileHeader header;
    // A header already in the file is read first, so the fields not set below keep their values.
    if (CTextFileHeader::HasHeader(path))
        header.ReadFromPath(path);
    header.Slug = order.strClient;
    header.Category = order.strJobType;
    header.Who = order.strAccountManager;
    // The Date field takes both the day and the clock time the order is needed, as in "03/05/2024
    // 14:30", because the Time field holds the length of the spot.
    header.Date = fmt::sprintf("%s %s", DateText(order.dateNeeded, order.nTimeNeeded, "%m/%d/%Y"),
                               DateText(order.dateNeeded, order.nTimeNeeded, "%H:%M"));
    header.Time = SpotLengthTime(order.nLength);
    // Without an editor, or on Cancel, the file stays without a new header. The client's name is
    // still returned, so the text-to-browser copy is made all the same.
    if (!ui.editHeader || !ui.editHeader(header))
        return order.strClient;

    // The two failures show the same message but differ for the caller: an unreadable file returns
    // an empty slug, which stops the text-to-browser copy, while an unwritten header still returns
    // the edited slug.
    switch (PutStoryHeaderInFront(path, header))
    {
    case StoryHeaderWrite::Unreadable: Tell(ui, "Unable to save header information"); return {};
    case StoryHeaderWrite::NotWritten: Tell(ui, "Unable to save header information"); break;
    case StoryHeaderWrite::Written: break;
    }
    return header.Slug;
}

} // namespace

// The result is also used as plain text in the first line of the text-to-browser copy. It may
// still hold "/" or leading dots, so it needs SafeFileName before it names a file.
std::string SubmissionStem(const std::string& accountName)
{
    std::string stem = accountName;
    for (char& ch : stem)
        if (std::string_view(" \\?,*:'\"").find(ch) != std::string_view::npos)
            ch = '-';
    return stem;
}

// Replaces first and strips the dots afterwards: "../a" becomes "..-a" and then "-a". Without a
// "/" left, the name cannot lead into another folder.
std::string SafeFileName(const std::string& name)
{
    std::string safe = name;
    for (char& ch : safe)
        if (ch == '/' || ch == '\0')
            ch = '-';
    // When there is nothing but dots, find_first_not_of gives npos and the whole name is erased;
    // callers must expect an empty result.
    safe.erase(0, safe.find_first_not_of('.') == std::string::npos ? safe.size() : safe.find_first_not_of('.'));
    return safe;
}

// The numbers are not padded with zeros: "Acme" on March 5, 2024 at 09:07 gives
// "Acme-SBMT-3-5-2024-9-7.txt". The folder must end with its separator.
std::string SubmissionFileName(const std::string& folder, const std::string& stem, std::time_t start)
{
    std::tm local{};
    localtime_r(&start, &local);
    return fmt::sprintf("%s%s-SBMT-%d-%d-%d-%d-%d.txt", folder, stem, local.tm_mon + 1, local.tm_mday,
                        local.tm_year + 1900, local.tm_hour, local.tm_min);
}

std::string SubmissionHeaderBlock(const SubmissionContext& context)
{
    // The login appears whenever a secure user is set, whatever bSecureStartup says. This form
    // ends without the blank line that the other one puts before the body.
    if (!context.strSecureUser.empty())
        return fmt::sprintf("Generated by User: %s Login: %s\nFor Account: %s\n", context.strCurrentUser,
                            context.strSecureUser, context.strAccountName);
    return fmt::sprintf("Generated by User: %s\nFor Account: %s\n\n", context.strCurrentUser, context.strAccountName);
}

// A format such as "%-25.25s" both pads and cuts to 25, so a long client name cannot push the next
// column aside. Fields with a plain "%s" are printed whole.
std::string EventOrderBody(const EventOrder& o)
{
    std::string text;
    text += fmt::sprintf("Booth Type: %s \tPackage Type: %s\n\n", o.strBoothType, o.strPackageType);
    text += fmt::sprintf("Client:  %-25.25s Adv#: %-6.6s \n", o.strClient, o.strAdvertiser);
    text += fmt::sprintf("Address: %-35.35s\n", o.strAddress);
    text += fmt::sprintf("City:    %-20.20s Phone: %s\n", o.strCity, o.strPhone);
    text += fmt::sprintf("State:   %-20.20s Fax: %s\n", o.strState, o.strFax);
    text += fmt::sprintf("Zip:     %-20.20s Email: %s\n\n", o.strZip, o.strEmail);
    text += fmt::sprintf("Account Mgr: %-4.4s\t\tExt#: %4.4s SLS#: %-4.4s\n\n", o.strAccountManager, o.strExtension,
                         o.strSalesNumber);
    text += fmt::sprintf("Category/Position:\nCategory: %s\tPosition: %s\n\n", o.strCategory, o.strPosition);
    text += fmt::sprintf("Web Site Information:\nCompany Name: %s\nContact: %s\nEvent Date: %s\t\tEmail %s\nWeb "
                         "Address: %s\n\n",
                         o.strWebCompany, o.strWebContact, o.strEventDate, o.strWebEmail, o.strWebAddress);
    text += fmt::sprintf("Electricity %s", Box(o.bElectricity));
    // The color is printed only with the balloons box ticked; a color left over in the form
    // without it is dropped.
    text += o.bBalloons ? fmt::sprintf("\tBalloons [*]\tBalloon Color %s\n\n", o.strBalloonColor)
                        : std::string("\tBalloons [ ]\n\n");
    text += fmt::sprintf("Lunch: %s\t\tResumes: %s\n\n", o.strLunch, o.strResumes);
    text += fmt::sprintf("Other Needs:\n%s", o.strNeeds);
    return text;
}

// The index is the form's length choice, so this table must keep the order of the 60, 30, 15 and
// 10 boxes in ProductionOrderBody. kNoChoice (99) falls outside and gives "00:00:00".
std::string SpotLengthTime(int nLength)
{
    static const char* const kTimes[] = {"00:00:60", "00:00:30", "00:00:15", "00:00:10"};
    return nLength >= 0 && nLength < 4 ? kTimes[nLength] : "00:00:00";
}

std::string ProductionOrderBody(const ProductionOrder& o, std::time_t start)
{
    // Noon keeps the date clear of clock changes around midnight. The blank at the end of the
    // format separates the date from the time added after it.
    auto dateD = [](const OrderDate& date) { return DateText(date, 12 * 3600, "%m/%d/%y "); };
    auto timeT = [&](int nSeconds) { return DateText(LocalOrderDate(start), nSeconds, "%I:%M %p"); };
    std::string text;
    text += fmt::sprintf("Job type: %s \tPhysical Delivery: %s   EDelivery: %s\n\n", o.strJobType,
                         o.strPhysicalDelivery, o.strEDelivery);
    text += fmt::sprintf("Client:  %-25.25s Adv#: %-6.6s Today's Date:    %s\n", o.strClient, o.strAdvertiser,
                         Strftime(start, "%m/%d/%y %I:%M %p"));
    text += fmt::sprintf("Contact: %-24.24s  Est: %-5.5s   Start Date/Time: %s\n\n", o.strContact, o.strEstimate,
                         dateD(o.startDate) + timeT(o.nStartTime));
    text += fmt::sprintf("Address: %-35.35s    Date/Time Needed %s\n", o.strAddress,
                         dateD(o.dateNeeded) + timeT(o.nTimeNeeded));
    text += fmt::sprintf("City:    %-20.20s Phone: %s\n", o.strCity, o.strPhone);
    text += fmt::sprintf("State:   %-20.20s Fax: %s\n", o.strState, o.strFax);
    text += fmt::sprintf("Zip:     %-20.20s Email: %s\n\n", o.strZip, o.strEmail);
    text += fmt::sprintf("Account Mgr: %-4.4s Ext#: %4.4s SLS#: %-4.4s Prod: %-4.4s\n\n", o.strAccountManager,
                         o.strExtension, o.strSalesNumber, o.strProducer);
    // Prints the stations as two tables of five, 0 to 4 and 5 to 9, so the label and contract
    // arrays must hold at least ten. The four rows grow side by side, one column per station, and
    // are joined once the fifth column has ended each line.
    for (size_t first : {size_t{0}, size_t{5}})
    {
        std::string labels = "Station         ";
        std::string numbers = "Contract#     ";
        std::string starts = "Start         ";
        std::string ends = "End           ";
        for (size_t k = first; k < first + 5; ++k)
        {
            const OrderContract& contract = o.contracts[k];
            const bool bLast = k == first + 4;
            labels += fmt::sprintf(bLast ? "%-5.5s\n" : "%-5.5s    ", o.strLabels[k]);
            numbers += fmt::sprintf(bLast ? "%-8.8s\n\n" : "%-8.8s ", contract.strNumber);
            // A contract without a number counts as unused. Its dates are replaced by eight
            // blanks, the width of "03/05/24", so the later columns stay in line.
            const bool bUsed = !contract.strNumber.empty();
            const std::string start = bUsed ? DateText(contract.start, 12 * 3600, "%m/%d/%y") : "        ";
            const std::string end = bUsed ? DateText(contract.end, 12 * 3600, "%m/%d/%y") : "        ";
            starts += start + (bLast ? "\n" : " ");
            ends += end + (bLast ? "\n\n" : " ");
        }
        text += labels + numbers + starts + ends;
    }
    // Each group compares its choice with 0, 1 and 2, so kNoChoice leaves all three boxes empty.
    text += fmt::sprintf("Production:                          New:\nDubs %s  Production %s Other %s ",
                         Box(o.nProductionKind == 0), Box(o.nProductionKind == 1), Box(o.nProductionKind == 2));
    text += fmt::sprintf("  New %s  Revision %s Other %s\n\n", Box(o.nNewKind == 0), Box(o.nNewKind == 1),
                         Box(o.nNewKind == 2));
    text += fmt::sprintf("Time:\n60 %s  30 %s 15 %s 10 %s\n\n", Box(o.nLength == 0), Box(o.nLength == 1),
                         Box(o.nLength == 2), Box(o.nLength == 3));
    text += fmt::sprintf("Add Tag: %s ", Box(o.bAddTag));
    text += fmt::sprintf("Script: %s    Voice: %s     ", o.strScript, o.strVoice);
    text += fmt::sprintf("Music %s  Music Type: ", Box(o.bMusic));
    text += o.strMusicType + "\n\n";
    text += "Specific Continnuity/special production needs: \n" + o.strSpecialNeeds + "\n\n";
    text += "Cart#          Tape Cut#     Tape/Title:          Tag  %    Start/End\n";
    return text;
}

// The order is taken by value, so what the user fills in changes this copy and not the caller's.
std::string SubmitEventOrder(const SubmissionContext& context, const SubmissionUi& ui, EventOrder order)
{
    if (!ui.eventForm(order))
        return {};
    std::string folder;
    if (!ui.chooseFolder(folder))
        return {};
    const std::string body = EventOrderBody(order);
    const std::string path = CreateSubmission(context, ui, folder, SubmissionHeaderBlock(context) + body);
    if (path.empty())
        return {};
    // "JobFair-" takes 8 of the 25 bytes kept in the copy's first line, leaving 17 for the
    // account. This copy is written whatever bSendTxt2Brw says.
    const std::string name = "JobFair-" + SubmissionStem(context.strAccountName);
    WriteTxt2Brw(context, ui, name + ".txt", name, body);
    return path;
}

std::string SubmitProductionOrder(const SubmissionContext& context, const SubmissionUi& ui, ProductionOrder order)
{
    if (!ui.productionForm(order))
        return {};
    std::string folder;
    if (!ui.chooseFolder(folder))
        return {};
    const std::string body = ProductionOrderBody(order, context.start);
    // Only the submission file gets CR LF line ends. The body itself stays unchanged for the
    // text-to-browser copy below, which is written with bare line feeds.
    const std::string path =
        CreateSubmission(context, ui, folder, ReplaceLineFeeds(SubmissionHeaderBlock(context) + body));
    if (path.empty())
        return {};
    // Must follow CreateSubmission, because the header is put in front of a file already on disk.
    // The path is returned whether or not the header could be added.
    const std::string slug = AddSubmissionHeader(ui, path, order);
    if (context.bSendTxt2Brw && !slug.empty())
    {
        // The slug names both the file and its first line, and unlike the event copy the file gets
        // no extension.
        const std::string name = SubmissionStem(slug);
        WriteTxt2Brw(context, ui, name, name, body);
    }
    return path;
}

std::vector<std::string> ContractArguments(const SubmissionContext& context, const std::string& password)
{
    // Here bSecureStartup decides which user is sent, not whether strSecureUser is filled as in
    // SubmissionHeaderBlock.
    const std::string& user = context.bSecureStartup ? context.strSecureUser : context.strCurrentUser;
    return {context.strContractPath, " -" + user, " -" + password, " -template.xml", context.strContractPath};
}

// An empty handle means either Cancel or a failed start; only the failed start shows a message.
CProcessHandle LaunchContractProgram(const SubmissionContext& context, const SubmissionUi& ui)
{
    std::string password;
    if (!ui.askPassword(password))
        return {};
    CProcessHandle program = RunProgramArguments(ContractArguments(context, password));
    if (!program)
        Tell(ui, fmt::sprintf("Cannot execute %s", context.strContractPath));
    return program;
}
