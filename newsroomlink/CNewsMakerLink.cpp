#include "newsroomlink/CNewsMakerLink.h"

#include "newsroomlink/NewsMakerMedia.h"
#include "newsroomlink/NewsroomText.h"
#include "core/TextEncodings.h"

#include <fmt/printf.h>

#include <cctype>
#include <string_view>
#include <utility>

namespace
{

// Text from a local source as XML character data.
std::string EscapeXml(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// A character XML 1.0 allows in a document.
bool IsXmlChar(uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// A reference at text[pos] that an XML parser accepts without a DTD: one of the five predefined
// entities, or a character reference to a character XML allows. Its length (0: none) and the
// text it stands for.
struct XML_REFERENCE
{
    size_t nLength = 0;
    std::string text;
};

XML_REFERENCE ReferenceAt(std::string_view text, size_t pos)
{
    const size_t end = text.find(';', pos + 1);
    if (end == std::string_view::npos)
        return {};
    const std::string_view name = text.substr(pos + 1, end - pos - 1);
    const size_t length = name.size() + 2;
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : kEntities)
        if (name == entity)
            return {length, std::string(1, c)};
    if (!name.starts_with('#'))
        return {};
    const bool hex = name.starts_with("#x");
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return {};
    uint32_t code = 0;
    for (const char c : digits)
    {
        const int digit = hex ? HexDigitValue(c) : (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : -1);
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        if (digit < 0 || code > 0x10FFFF)
            return {};
    }
    return IsXmlChar(code) ? XML_REFERENCE{length, Utf8FromCodePoint(code)} : XML_REFERENCE{};
}

// A header's ID or description as element text. The ingest keeps the newsroom's own texts there
// as the newsroom wrote them (XML text, "Fire &amp; Ice"), the metadata editor what the user
// typed ("AT&T"): a reference an XML parser accepts stays as written, and every other "&" (an
// undefined entity, a reference to a character XML forbids) and a "<" are escaped, so the
// newsroom gets its own text back unchanged and any other text arrives whole as valid XML.
std::string XmlTextKeepingReferences(const std::string& text)
{
    std::string escaped;
    for (size_t pos = 0; pos < text.size(); ++pos)
    {
        const char c = text[pos];
        if (c == '&' && ReferenceAt(text, pos).nLength == 0)
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>' && escaped.ends_with("]]"))
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

// What XmlTextKeepingReferences' element text reads as: a parameter the SOAP layer escapes
// itself takes this, so that it goes out escaped once, as the element does.
std::string XmlTextRead(const std::string& text)
{
    std::string read;
    for (size_t pos = 0; pos < text.size(); ++pos)
    {
        const XML_REFERENCE reference = text[pos] == '&' ? ReferenceAt(text, pos) : XML_REFERENCE{};
        if (reference.nLength == 0)
        {
            read += text[pos];
            continue;
        }
        read += reference.text;
        pos += reference.nLength - 1;
    }
    return read;
}

// Text for a CDATA section: a "]]>" inside would end it early, so it is split across two sections.
std::string SplitCdataEnd(const std::string& text)
{
    std::string split;
    for (size_t pos = 0;;)
    {
        const size_t end = text.find("]]>", pos);
        if (end == std::string::npos)
            return split + text.substr(pos);
        split += text.substr(pos, end - pos) + "]]]]><![CDATA[>";
        pos = end + 3;
    }
}

// The value of "<tag>…</tag>" in a section; empty when missing.
std::string Element(const std::string& section, const char* tag)
{
    std::string value;
    ExtractXmlElement(section, 0, tag, &value, nullptr, false, nullptr);
    return value;
}

std::string Between(const std::string& section, const std::string& start, const char* end)
{
    std::string value;
    ExtractBetween(section, 0, start, end, &value, nullptr, false, nullptr);
    return value;
}

std::string Property(const std::string& section, const char* name)
{
    return Between(section, fmt::sprintf("<property name=\"%s\" flavor=\"text\">", name), "</property>");
}

// Calls visit with each "<tag>" section of the answer, in order.
template <typename Visit>
void ForEachSection(const std::string& answer, const char* tag, Visit visit)
{
    size_t pos = 0;
    std::string section;
    while (ExtractXmlElement(answer, pos, tag, &section, nullptr, false, &pos))
        visit(section);
}

NM_PLACE_HOLDER ItemFromSection(const std::string& section, const std::string& storyId)
{
    NM_PLACE_HOLDER item;
    item.Id = Element(section, "id");
    item.ItemId = Element(section, "itemid");
    item.Slug = Element(section, "itemslug");
    item.Abstract = Element(section, "abstract");
    item.Duration = Element(section, "duration");
    item.StoryId = storyId;
    item.Description = Element(section, "description");
    // The rest of the start tag (further attributes and its ">") belongs to the media text.
    item.Media = Between(section, "<media type=\"MPG\"", "</media>");
    item.Filename = Property(section, "Filename");
    item.SourceFilename = Property(section, "Source Filename");
    item.Tag1 = Property(section, "Tag1");
    item.Status = Property(section, "Status");
    return item;
}

// Event answers shorter than this hold no event.
constexpr size_t kShortestEvent = 28;

const char* UpdateFailure(PlaceHolderUpdate result)
{
    switch (result)
    {
    case PlaceHolderUpdate::LockNotTaken:
        return "folder lock not taken";
    case PlaceHolderUpdate::PlaceHolderBusy:
        return "file busy";
    case PlaceHolderUpdate::NewNotCreated:
        return "working copy not written";
    case PlaceHolderUpdate::NotReplaced:
        return "working copy not renamed";
    case PlaceHolderUpdate::Updated:
        break;
    }
    return "";
}

}  // namespace

std::string NewsMakerMediaPath(const std::string& media)
{
    const size_t end = media.find('>');
    return end == std::string::npos ? std::string() : media.substr(end + 1);
}

bool NewsMakerItemAdmitted(const NM_PLACE_HOLDER& item, int mode)
{
    if (item.ItemId.empty())
        return false;
    const bool bDeleted = item.Status == "DELETED";
    const bool bUnassigned = item.Status.empty() && item.Duration == "0";
    switch (mode)
    {
    case 0:
        return bUnassigned;
    case 1:
        return !bDeleted && !bUnassigned;
    case 2:
        return bDeleted;
    case 3:
        return !bDeleted;
    case 4:
        return true;
    default:
        return false;
    }
}

CNewsMakerLink::CNewsMakerLink(TraceLog traceLog, NewsServiceTimeouts timeouts)
    : m_client(timeouts), m_traceLog(std::move(traceLog))
{
}

bool CNewsMakerLink::Login(const NEWSMAKER_LOGIN& login)
{
    m_client.SetEndpoint(login.strServer);
    // Every login opens a session on the service: the earlier one is closed first.
    if (m_handle)
    {
        int ignored = 0;
        m_client.Logout(m_handle->c_str(), ignored);
        m_handle.reset();
    }
    std::optional<std::string> handle;
    const int status =
        m_client.Login(login.strUser.c_str(), login.strPassword.c_str(), login.strDescription.c_str(), handle);
    if (status == 0)
    {
        m_handle = std::move(handle);
        m_bLoggedIn = true;
    }
    else if (m_traceLog)
    {
        m_traceLog(fmt::sprintf("NewsMaker Login Failed with Result: %d", status));
    }
    return m_bLoggedIn;
}

bool CNewsMakerLink::FetchRundowns(const NEWSMAKER_LOGIN& login, CNewsroomLists& lists, uint64_t now)
{
    Login(login);
    std::optional<std::string> answer;
    const bool bOk = m_client.getRundownList(HandleText(), answer) == 0;
    lists.ClearRunDowns();
    if (bOk)
    {
        ForEachSection(answer.value_or(""), "object", [&](const std::string& section) {
            auto rundown = std::make_unique<NM_RUN_DOWN>();
            rundown->Title = Element(section, "title");
            if (rundown->Title.empty())
                return;
            rundown->Id = Element(section, "id");
            rundown->ObjectType = Element(section, "objecttype");
            lists.m_runDowns.push_back(std::move(rundown));
        });
    }
    lists.m_nRunDownsTick = now;
    return bOk;
}

bool CNewsMakerLink::FetchStories(CNewsroomLists& lists, const std::string& rundownId)
{
    std::optional<std::string> answer;
    const bool bOk = m_client.getStoriesFromRundown(HandleText(), rundownId.c_str(), "", answer) == 0;
    m_strLastAnswer = answer.value_or("");
    lists.ClearStories();
    if (!bOk)
        return false;
    ForEachSection(m_strLastAnswer, "object", [&](const std::string& section) {
        auto story = std::make_unique<NM_STORY>();
        story->Title = Element(section, "title");
        if (story->Title.empty())
            return;
        story->Id = Element(section, "id");
        story->ObjectType = Element(section, "objecttype");
        story->Slug = Element(section, "slug");
        lists.m_stories.push_back(std::move(story));
    });
    return true;
}

bool CNewsMakerLink::FetchPlaceHolders(CNewsroomLists& lists, const std::string& storyId, int mode)
{
    std::optional<std::string> answer;
    const int status = m_client.getItemsFromStory(HandleText(), storyId.c_str(), "", answer);
    m_strLastAnswer = answer.value_or("");
    if (status != 0)
        return false;
    ForEachSection(m_strLastAnswer, "automationitem", [&](const std::string& section) {
        NM_PLACE_HOLDER item = ItemFromSection(section, storyId);
        if (NewsMakerItemAdmitted(item, mode))
            lists.m_placeHolders.push_back(std::make_unique<NM_PLACE_HOLDER>(std::move(item)));
    });
    return true;
}

bool CNewsMakerLink::WriteEvent(CPlaceHolderFile& file, const NM_PLACE_HOLDER_EVENT& event)
{
    const PlaceHolderUpdate result = file.Update(event);
    if (result == PlaceHolderUpdate::Updated)
    {
        m_pendingEvent.reset();
        m_lastWriteFailure.reset();
        return true;
    }
    m_pendingEvent = event;
    // Once for each run of failures of one kind: a file that can never be written (its folder
    // missing, say) is named in the trace log instead of holding every poll silently.
    if (m_lastWriteFailure != result && m_traceLog)
        m_traceLog(fmt::sprintf("NewsMaker Place Holder File Not Written: %s (%s)", file.GetPath(),
                                UpdateFailure(result)));
    m_lastWriteFailure = result;
    return false;
}

void CNewsMakerLink::UpdatePlaceHolderFile(const NEWSMAKER_LOGIN& login, const std::string& placeHolderPath)
{
    Login(login);
    CPlaceHolderFile file(placeHolderPath);
    // The service hands an event out once: one that could not be written is written first.
    if (m_pendingEvent && !WriteEvent(file, NM_PLACE_HOLDER_EVENT(*m_pendingEvent)))
        return;
    // A service that keeps handing out events cannot hold the user-interface thread: the rest
    // wait for the next poll.
    for (int taken = 0; taken < kMaxEventsPerPoll; ++taken)
    {
        std::optional<std::string> received;
        if (m_client.getEvents(HandleText(), 1, received) != 0)
            return;
        const std::string answer = received.value_or("");
        std::string code;
        ExtractXmlElement(answer, 0, "eventcode", &code, nullptr, false, nullptr);
        if (answer.size() < kShortestEvent)
            return;
        if (LeadingNumber(code) != kNewsMakerItemEvent)
            continue;
        if (!WriteEvent(file, CPlaceHolderFile::EventFromText(answer)))
            return;
    }
}

std::string NewsMakerStatusProperty(const std::string& status)
{
    return status == "UPDATED" ? "READY" : status;
}

std::string NewsMakerObjectText(const NEWSMAKER_OBJECT_STATUS& object, const std::string& status)
{
    const std::string fileId = XmlTextKeepingReferences(object.strFileId);
    const std::string description = XmlTextKeepingReferences(object.strDescription);
    const std::string path = EscapeXml(object.strPath);
    const bool bDeleted = status == "DELETED";
    const std::string duration =
        bDeleted ? "0" : std::to_string(object.nLengthMs * object.nFrameRateX1000 / 1000000);
    return fmt::sprintf("<object>\r\n  <id>%s</id>\r\n  <slug>%s</slug>\r\n  <description><![CDATA[%s]]></description>\r\n"
                        "  <group>Quillaton</group>\r\n  <revision>1</revision>\r\n  <duration>%s</duration>\r\n"
                        "  <fps>30</fps>\r\n  <dropframe>yes</dropframe>\r\n  <mediastatus>%s</mediastatus>\r\n"
                        "  <status>%s</status>\r\n  <media type=\"video\">%s</media>\r\n  <createdby>Quillaton</createdby>\r\n"
                        "  <property name=\"Filename\" flavor=\"text\">%s</property>\r\n"
                        "  <property name=\"Status\" flavor=\"text\">%s</property>\r\n</object>\r\n",
                        fileId, bDeleted ? "*** DELETED ***" + description : description,
                        SplitCdataEnd(object.strTag1), duration, bDeleted ? "NOT READY" : "READY",
                        bDeleted ? "UPDATED" : status, bDeleted ? "" : path, path, NewsMakerStatusProperty(status));
}

bool CNewsMakerLink::PutObjectStatus(const NEWSMAKER_LOGIN& login, const NEWSMAKER_OBJECT_STATUS& object,
                                     const std::string& status)
{
    Login(login);
    int result = 0;
    const std::string objectId = XmlTextRead(object.strFileId);
    int callStatus =
        m_client.putObject(HandleText(), objectId.c_str(), NewsMakerObjectText(object, status).c_str(), result);
    if (status == "DELETED")
    {
        const std::string fileId = XmlTextKeepingReferences(object.strFileId);
        const std::string withdrawn =
            fmt::sprintf("<object>\r\n  <id>%s</id>\r\n  <status>DELETED</status>\r\n</object>\r\n", fileId);
        callStatus = m_client.putObject(HandleText(), objectId.c_str(), withdrawn.c_str(), result);
    }
    return callStatus == 0;
}
