/*
 * Feeds literal MOS messages to the parsers and checks the records they leave in a CNewsroomLists,
 * then checks the message ID filter and the envelope text. No connection is involved: the lists
 * object carries both the placeholder filter going in and the records coming out. The number
 * passed last to a parser ends up in the tick that belongs to the list it filled.
 */
#include "newsroomlink/MosMessages.h"
#include "newsroomlink/NewsroomLists.h"

#include <gtest/gtest.h>

namespace
{

// Each item tests a different rule: I1 belongs to this device and is a placeholder, I2 is a
// placeholder of another device, and I3 is this device's but no placeholder. I3's path has another
// description than MPEG2 VIDEO, so it must not become the item's media.
const std::string kRunningOrder =
    "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><messageID>5</messageID><roList><roID>RO7</roID>"
    "<roSlug>Six</roSlug>"
    "<story><storyID>S1</storyID><storySlug>Fire</storySlug>"
    "<item><itemID>I1</itemID><itemSlug>Fire video</itemSlug><objID>O1</objID><mosID>QUILLATON</mosID>"
    "<objPaths><objPath techDescription=\"MPEG2 VIDEO\">\\\\srv\\fire.mpg</objPath></objPaths>"
    "<itemEdDur>300</itemEdDur><mosAbstract>Fire at noon</mosAbstract><placeholder>TRUE</placeholder></item>"
    "<item><itemID>I2</itemID><mosID>OTHERDEVICE</mosID><placeholder>true</placeholder></item>"
    "</story>"
    "<story><storyID>S2</storyID>"
    "<item><itemID>I3</itemID><mosID>QUILLATON</mosID><placeholder>false</placeholder>"
    "<objPath techDescription=\"PROXY\">low.mp4</objPath></item>"
    "</story></roList></mos>";

struct RunningOrderCase
{
    const char* name;
    bool bPlaceHoldersOnly;
    std::vector<std::string> itemIds;
};

TEST(MosMessages, ARunningOrderKeepsThisDevicesItemsAndOnlyPlaceholdersWhenAsked)
{
    const RunningOrderCase cases[] = {
        {"placeholders only", true, {"I1"}},
        {"all items", false, {"I1", "I3"}},
    };
    for (const RunningOrderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNewsroomLists lists;
        // A blank record from before. It is missing from the expected IDs, so parsing a running
        // order has to replace the list.
        lists.m_placeHolders.push_back(std::make_unique<NM_PLACE_HOLDER>());
        // The filter travels in the lists object, not as an argument. I1 says TRUE in capitals and
        // must still count as a placeholder.
        lists.m_bMosPlaceHoldersOnly = c.bPlaceHoldersOnly;
        ParseMosRunningOrder(kRunningOrder, "QUILLATON", lists, 777);
        std::vector<std::string> ids;
        for (const auto& record : lists.m_placeHolders)
            ids.push_back(record->Id);
        EXPECT_EQ(ids, c.itemIds);
        EXPECT_EQ(lists.m_nPlaceHoldersTick, 777u);
    }
}

TEST(MosMessages, ARunningOrderItemFillsTheSixteenFields)
{
    CNewsroomLists lists;
    // The placeholder flag keeps its default here, which lets both I1 and I3 through.
    ParseMosRunningOrder(kRunningOrder, "QUILLATON", lists, 1);
    ASSERT_EQ(lists.m_placeHolders.size(), 2u);
    const NM_PLACE_HOLDER& first = *lists.m_placeHolders[0];
    const std::vector<std::string> fields = {first.Id,          first.ItemId,      first.Slug,     first.Abstract,
                                             first.Duration,    first.StoryId,     first.Description, first.Media,
                                             first.Filename,    first.SourceFilename, first.Tag1,  first.Status,
                                             first.RunningOrderId, first.Placeholder, first.ObjectId, first.MosAbstract};
    // Same order as the fields above. The item ID fills two fields, the slug fills Slug and
    // Abstract, and the path fills Media, Filename and SourceFilename; mosAbstract goes to
    // MosAbstract alone. Description, Tag1 and Status stay empty.
    const std::vector<std::string> expected = {"I1", "I1", "Fire video", "Fire video", "300", "S1", "",
                                               "\\\\srv\\fire.mpg", "\\\\srv\\fire.mpg", "\\\\srv\\fire.mpg", "", "",
                                               "RO7", "TRUE", "O1", "Fire at noon"};
    EXPECT_EQ(fields, expected);
    const NM_PLACE_HOLDER& other = *lists.m_placeHolders[1];
    EXPECT_EQ(other.StoryId, "S2");
    EXPECT_EQ(other.Media, "") << "only the MPEG2 VIDEO path counts";
}

TEST(MosMessages, ARunningOrderListSkipsOrdersWithoutASlugAndAppends)
{
    CNewsroomLists lists;
    // Unlike a running order, a list of orders is added to what is there: "Kept" plus A and C
    // makes 3, as B has no slug.
    lists.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"Kept", "K", ""}));
    ParseMosRunningOrderList("<mos><roListAll><ro><roID>A</roID><roSlug>Noon</roSlug></ro><ro><roID>B</roID></ro>"
                             "<ro><roID>C</roID><roSlug>Six</roSlug></ro></roListAll></mos>",
                             lists, 9);
    ASSERT_EQ(lists.m_runDowns.size(), 3u);
    EXPECT_EQ(lists.m_runDowns[1]->Title, "Noon");
    EXPECT_EQ(lists.m_runDowns[2]->Id, "C");
    EXPECT_EQ(lists.m_runDowns[2]->ObjectType, "");
    EXPECT_EQ(lists.m_nRunDownsTick, 9u);
}

TEST(MosMessages, OnlyAPlainNumberIsUsedAsThePeersMessageId)
{
    // What follows the closing tag does not matter, but the text inside must be digits alone, so a
    // sign or a stray "]]>" gives an empty ID. So does the 19-digit number, although it would fit
    // a signed 64-bit integer.
    const std::pair<std::string, std::string> cases[] = {
        {"<messageID>7</messageID>", "7"},
        {"<messageID>7</messageID><x>", "7"},
        {"<messageID></messageID>", ""},
        {"<messageID>7]]></messageID>", ""},
        {"<messageID>-7</messageID>", ""},
        {"<messageID>1234567890123456789</messageID>", ""},
        {"<mos></mos>", ""},
    };
    for (const auto& [message, id] : cases)
        EXPECT_EQ(MosUsableMessageId(message), id) << message;
}

TEST(MosMessages, TheEnvelopePutsEachPartOnALineOfItsOwn)
{
    // A line break follows each header element, but none stands between the body and the closing
    // tag.
    EXPECT_EQ(MosEnvelope("M", "N", "42", "<roAck></roAck>"),
              "<mos>\n<mosID>M</mosID>\n<ncsID>N</ncsID>\n<messageID>42</messageID>\n<roAck></roAck></mos>");
}

} // namespace
