/*
 * Writes MOS protocol messages as XML text and reads incoming ones into the newsroom lists. The
 * functions ending in Body give one inner element, which MosEnvelope wraps with the ids;
 * MosHeartbeatMessage is already a whole message. On the way in, NextElement walks through
 * repeated elements and MosElement picks single values out of each. The running order, story and
 * item ids stored by ParseMosRunningOrder go back out through MosElementStatBody, so both sides
 * have to agree on these fields.
 */
#include "newsroomlink/MosMessages.h"

#include "core/MakerAddresses.h"
#include "core/TextEncodings.h"
#include "core/XmlTagSearch.h"
#include "newsroomlink/NewsroomLists.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>

namespace
{

// Every number of up to 18 digits fits a signed 64-bit integer; one of 19 digits may not.
constexpr size_t kMaxMessageIdDigits = 18;
constexpr size_t kMaxSlugCharacters = 127;

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal takes its length from a alone. The unsigned
    // parameters matter too: std::tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The next element of that tag from start on; start moves behind it.
bool NextElement(const std::string& text, const std::string& tag, int& start, std::string& inner)
{
    std::string element;
    int innerStart = 0;
    int innerEnd = 0;
    if (!XmlTagFind(text, tag, start, &inner, &innerStart, &innerEnd, &element))
        return false;
    // The search runs from the end of the inner text to the end of the closing tag. For an RO
    // element holding two letters at the start of the text, that tag ends at 10, so start becomes
    // 11. Without a closing bracket start moves to the end of the text and the caller's loop can
    // stop.
    const size_t end = text.find('>', static_cast<size_t>(innerEnd));
    start = static_cast<int>(end == std::string::npos ? text.size() : end + 1);
    return true;
}

std::unique_ptr<NM_PLACE_HOLDER> PlaceHolderFromItem(const std::string& item, const std::string& storyId,
                                                     const std::string& roId)
{
    auto record = std::make_unique<NM_PLACE_HOLDER>();
    std::string path;
    // Picks the path by the same techDescription that MosObjBody writes. The search result is not
    // tested, so an item without such a path still gives a record.
    XmlTagFind(item, "objPath", "techDescription=\"MPEG2 VIDEO\"", 0, &path, nullptr, nullptr, nullptr);
    record->Id = MosElement(item, "itemID");
    record->ItemId = record->Id;
    record->Slug = MosElement(item, "itemSlug");
    // Abstract repeats the slug; the item's own mosAbstract is kept apart in MosAbstract.
    record->Abstract = record->Slug;
    record->Duration = MosElement(item, "itemEdDur");
    record->StoryId = storyId;
    record->Media = path;
    record->Filename = path;
    record->SourceFilename = path;
    record->RunningOrderId = roId;
    record->Placeholder = MosElement(item, "placeholder");
    record->ObjectId = MosElement(item, "objID");
    record->MosAbstract = MosElement(item, "mosAbstract");
    return record;
}

} // namespace

std::string MosTimeText(const CTime& time)
{
    // The fields are padded with zeros, so 9:05:02 is written 09:05:02, and no time zone is given.
    return fmt::sprintf("%04d-%02d-%02dT%02d:%02d:%02d", time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
                        time.GetMinute(), time.GetSecond());
}

std::string MosEnvelope(const std::string& mosId, const std::string& ncsId, const std::string& messageId,
                        const std::string& body)
{
    // The body goes in unchanged, so it must already be well-formed XML. It is an argument and not
    // part of the format, so a percent sign in it stays as it is.
    return fmt::sprintf("<mos>\n<mosID>%s</mosID>\n<ncsID>%s</ncsID>\n<messageID>%s</messageID>\n%s</mos>", mosId, ncsId,
                        messageId, body);
}

std::string MosHeartbeatMessage(const std::string& mosId, const std::string& ncsId, const std::string& messageId,
                                const CTime& time)
{
    // Carries its own mos element and must not go through MosEnvelope, which would nest one
    // message in another; MosHeartbeatBody is the form to wrap.
    return fmt::sprintf("<mos><mosID>%s</mosID><ncsID>%s</ncsID><messageID>%s</messageID><heartbeat><time>%s</time>"
                        "</heartbeat></mos>",
                        mosId, ncsId, messageId, MosTimeText(time));
}

std::string MosHeartbeatBody(const CTime& time)
{
    return fmt::sprintf("<heartbeat><time>%s</time></heartbeat>", MosTimeText(time));
}

std::string MosAckBody(const std::string& statusDescription)
{
    // The description is inserted as given, so any markup characters in it must be escaped by the
    // caller.
    return fmt::sprintf("<mosAck><objID></objID><objRev></objRev><status>ACK</status><statusDescription>%s"
                        "</statusDescription></mosAck>",
                        statusDescription);
}

std::string MosPlainAckBody()
{
    return "<mosAck><objID></objID><objRev></objRev><status>ACK</status></mosAck>";
}

std::string MosPlaceholderName(const std::string& messageId, const CTime& time)
{
    // The message id keeps two names made within the same second apart, as long as the ids differ.
    return fmt::sprintf("placeholder_%s_%04d_%02d_%02d__%02d_%02d_%02d", messageId, time.GetYear(), time.GetMonth(),
                        time.GetDay(), time.GetHour(), time.GetMinute(), time.GetSecond());
}

std::string MosMachineInfoBody(const MOS_MACHINE_INFO& info)
{
    // Values are matched to the format by position. The two times are both plain text, so swapping
    // them would compile unnoticed: the current time comes first, the start time second. The
    // profile answers are fixed text, with only profile 0 set to YES, and do not follow from info.
    return fmt::sprintf(
        "<listMachInfo><manufacturer>Quillaton Brokkel</manufacturer><model>QV</model><hwRev></hwRev><swRev>%s</swRev>"
        "<DOM></DOM><SN>%d</SN><ID>%s</ID><time>%s</time><opTime>%s</opTime><mosRev>%s</mosRev>"
        "<supportedProfiles deviceType=\"MOS\"><mosProfile number=\"0\">YES</mosProfile>"
        "<mosProfile number=\"1\">NO</mosProfile><mosProfile number=\"2\">NO</mosProfile>"
        "<mosProfile number=\"3\">NO</mosProfile><mosProfile number=\"4\">NO</mosProfile>"
        "<mosProfile number=\"5\">NO</mosProfile><mosProfile number=\"6\">NO</mosProfile>"
        "<mosProfile number=\"7\">NO</mosProfile></supportedProfiles></listMachInfo>",
        info.strVersion, info.nSerialNumber, info.strMosId, MosTimeText(info.time), MosTimeText(info.startTime),
        info.strMosRevision);
}

std::string MosElement(const std::string& message, const std::string& tag, bool* found)
{
    std::string inner;
    const bool bFound = XmlTagFind(message, tag, &inner, nullptr, nullptr);
    // found may be null. It lets a caller tell an absent element from an empty one, which the
    // returned text alone cannot do.
    if (found)
        *found = bFound;
    return inner;
}

bool MosHasElement(const std::string& message, const std::string& tag)
{
    bool found = false;
    MosElement(message, tag, &found);
    return found;
}

std::string MosUsableMessageId(const std::string& message)
{
    const std::string id = MosElement(message, "messageID");
    // The id is returned as text and not converted, so 007 stays 007. An id with a sign, a blank
    // or a letter, or one of 19 digits, gives an empty string.
    const bool digits = !id.empty() && id.size() <= kMaxMessageIdDigits &&
                        std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
    return digits ? id : std::string();
}

void ParseMosRunningOrderList(const std::string& message, CNewsroomLists& lists, uint64_t now)
{
    int start = 0;
    std::string ro;
    while (NextElement(message, "RO", start, ro))
    {
        // An entry without a slug is skipped, even if it has an id.
        const std::string slug = MosElement(ro, "roSlug");
        if (slug.empty())
            continue;
        auto record = std::make_unique<NM_RUN_DOWN>();
        record->Title = slug;
        record->Id = MosElement(ro, "roID");
        lists.m_runDowns.push_back(std::move(record));
    }
    // Set even when no entry was found, since an empty list is an answer too. Unlike
    // ParseMosRunningOrder, this function only appends; the caller has to clear old rundowns
    // itself.
    lists.m_nRunDownsTick = now;
    lists.m_bRunDownsUnanswered = false;
}

void ParseMosRunningOrder(const std::string& message, const std::string& mosId, CNewsroomLists& lists, uint64_t now)
{
    // The former items go before the message is looked at, so a message without a roList leaves no
    // items and still counts as answered below.
    lists.ClearRundownItems();
    const std::string roList = MosElement(message, "roList");
    const std::string roId = MosElement(roList, "roID");
    int storyStart = 0;
    std::string story;
    while (NextElement(roList, "story", storyStart, story))
    {
        const std::string storyId = MosElement(story, "storyID");
        // Starts at 0 for each story because the position counts within that story's text, while
        // storyStart counts within roList.
        int itemStart = 0;
        std::string item;
        while (NextElement(story, "item", itemStart, item))
        {
            // Only items addressed to this MOS id are taken. The comparison is exact, unlike the
            // one for the placeholder flag, where TRUE and true are equal.
            if (MosElement(item, "mosID") != mosId)
                continue;
            if (lists.m_bMosPlaceHoldersOnly && !EqualsIgnoringCase(MosElement(item, "placeholder"), "true"))
                continue;
            lists.m_placeHolders.push_back(PlaceHolderFromItem(item, storyId, roId));
        }
    }
    lists.m_nPlaceHoldersTick = now;
    lists.m_bPlaceHoldersUnanswered = false;
}

namespace
{

std::string EscapeMosText(const std::string& text)
{
    std::string escaped;
    // One pass over the original characters, so the ampersand of an inserted entity is not escaped
    // again. Apostrophes and the bytes of multi-byte UTF-8 characters pass unchanged.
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

std::string ObjectIdText(const MOS_OBJECT_ANNOUNCEMENT& object)
{
    // Text marked as coming from the newsroom goes back as it is held, because a second escape
    // would turn the ampersand of an existing entity into an entity of its own.
    return object.bObjectIdFromNewsroom ? object.strObjectId : EscapeMosText(object.strObjectId);
}

std::string AbstractText(const MOS_OBJECT_ANNOUNCEMENT& object)
{
    // The abstract has its own flag, so one announcement can combine a newsroom id with a local
    // abstract that needs escaping.
    return object.bAbstractFromNewsroom ? object.strAbstract : EscapeMosText(object.strAbstract);
}

// Where the MOS protocol publishes its 2.8 external-metadata schema.
constexpr const char* kMosSchema = "http://MOSA4.com/mos/supported_schemas/MOSAXML2.08";

} // namespace

std::string MosObjBody(const MOS_OBJECT_ANNOUNCEMENT& object)
{
    const std::string objectId = ObjectIdText(object);
    const std::string abstract = AbstractText(object);
    const std::string stamp = MosTimeText(object.time);
    // Duration, time base and media times are fixed text, the same for every announcement. The
    // object's time appears three times: as created and changed in MosTimeText form, and as
    // ModTime in 14 digits without separators. The slug is cut before it is escaped, so the cut
    // cannot split an entity; the escaped slug may therefore be longer than the limit.
    return fmt::sprintf(
        "<mosObj><objID>%s</objID><objSlug>%s</objSlug><mosAbstract>%s</mosAbstract><objGroup>QuillatonGroup</objGroup>"
        "<objType>VIDEO</objType><objTB>29.97</objTB><objRev>1</objRev><objDur>1800</objDur><status>%s</status>"
        "<objAir>READY</objAir><objPaths><objPath techDescription=\"MPEG2 VIDEO\">%s</objPath>"
        "<objProxyPath techDescription=\"quillaton\">%s</objProxyPath>"
        "<objMetadataPath techDescription=\"MOS Object\"> %s</objMetadataPath></objPaths>"
        "<createdBy>QUILLATON</createdBy><created>%s</created><changedBy>QUILLATON</changedBy><changed>%s</changed>"
        "<description>QUILLATON</description><mosExternalMetadata><mosScope>STORY</mosScope>"
        "<mosSchema>%s</mosSchema><mosPayload><Owner>QUILLATON</Owner><ModTime>%s</ModTime><mediaTime>60</mediaTime>"
        "<TextTime>60</TextTime><ModBy>QUILLATON</ModBy><Approved>0</Approved><Creator>QUILLATON</Creator>"
        "</mosPayload></mosExternalMetadata></mosObj>",
        objectId, EscapeMosText(Utf8Left(object.strSlug, kMaxSlugCharacters)), abstract, "NEW", EscapeMosText(object.strPath),
        kMakerWebSite, kMakerWebSite, stamp, stamp, kMosSchema, fmt::sprintf("%04d%02d%02d%02d%02d%02d", object.time.GetYear(), object.time.GetMonth(),
                     object.time.GetDay(), object.time.GetHour(), object.time.GetMinute(), object.time.GetSecond()));
}

std::string MosElementStatBody(const NM_PLACE_HOLDER& placeHolder, const MOS_OBJECT_ANNOUNCEMENT& object,
                               const CTime& time)
{
    // The place in the running order comes from placeHolder, the object id and abstract from the
    // announcement; the ObjectId stored in placeHolder is not used. The time is the argument, not
    // object.time. The three newsroom ids go out exactly as the record holds them.
    return fmt::sprintf("<roElementStat element = \"ITEM\"><roID>%s</roID><storyID>%s</storyID><itemID>%s</itemID>"
                        "<objID>%s</objID><mosAbstract>%s</mosAbstract><status>READY</status><time>%s</time>"
                        "</roElementStat>",
                        placeHolder.RunningOrderId, placeHolder.StoryId, placeHolder.ItemId, ObjectIdText(object),
                        AbstractText(object), MosTimeText(time));
}
