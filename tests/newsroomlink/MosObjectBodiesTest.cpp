/*
 * Compares the XML bodies built for object announcements and item status with their expected text,
 * and checks with Qt's reader that they are well-formed. The rule under test is that each text is
 * escaped exactly once: local texts are escaped while the body is built, and texts from the
 * newsroom, which are XML already, pass through unchanged.
 */
#include "core/MakerAddresses.h"
#include "newsroomlink/MosMessages.h"
#include "newsroomlink/NewsroomLists.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Whether an XML parser takes the text as well-formed.
bool ParsesAsXml(const std::string& text)
{
    // atEnd() also turns true at the first error, so the loop ends on broken input as well, and
    // hasError() then tells the two endings apart. Text that stops before its root element is
    // closed counts as an error too.
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// Month and day have one digit, so the expected texts also show the zero padding:
// 2024-03-07T10:59:30 in the dates and 20240307105930 in ModTime.
const CTime kTime{2024, 3, 7, 10, 59, 30};

TEST(MosObjectBodies, TheObjectAnnouncementIsTheFixedTextWithLocalValuesEscaped)
{
    // The two flags say whether the ID and the abstract are newsroom XML already. Both are false
    // here, so O&1 must become O&amp;1.
    MOS_OBJECT_ANNOUNCEMENT object{"O&1", "Fire <live>", "A&B", false, false, "/media/fire & ice.mpg", kTime};
    const std::string body = MosObjBody(object);
    EXPECT_EQ(body,
              "<mosObj><objID>O&amp;1</objID><objSlug>Fire &lt;live&gt;</objSlug><mosAbstract>A&amp;B</mosAbstract>"
              "<objGroup>QuillatonGroup</objGroup><objType>VIDEO</objType><objTB>29.97</objTB><objRev>1</objRev>"
              "<objDur>1800</objDur><status>NEW</status><objAir>READY</objAir><objPaths>"
              "<objPath techDescription=\"MPEG2 VIDEO\">/media/fire &amp; ice.mpg</objPath>"
              "<objProxyPath techDescription=\"quillaton\">" + std::string(kMakerWebSite) + "</objProxyPath>"
              "<objMetadataPath techDescription=\"MOS Object\"> " + kMakerWebSite + "</objMetadataPath>"
              "</objPaths><createdBy>QUILLATON</createdBy><created>2024-03-07T10:59:30</created>"
              "<changedBy>QUILLATON</changedBy><changed>2024-03-07T10:59:30</changed><description>QUILLATON</description>"
              "<mosExternalMetadata><mosScope>STORY</mosScope>"
              "<mosSchema>http://MOSA4.com/mos/supported_schemas/MOSAXML2.08</mosSchema><mosPayload><Owner>QUILLATON</Owner>"
              "<ModTime>20240307105930</ModTime><mediaTime>60</mediaTime><TextTime>60</TextTime><ModBy>QUILLATON</ModBy>"
              "<Approved>0</Approved><Creator>QUILLATON</Creator></mosPayload></mosExternalMetadata></mosObj>");
    EXPECT_TRUE(ParsesAsXml(body));

    // A placeholder's own texts are newsroom XML already; the slug is cut to 127 characters.
    object = {"O&amp;1", std::string(130, 's'), "x &lt; y", true, true, "f.mpg", kTime};
    // Escaping the ID again would give O&amp;amp;1, which is still well-formed, so the parser
    // check alone would not notice; the text search does.
    const std::string fromNewsroom = MosObjBody(object);
    EXPECT_NE(fromNewsroom.find("<objID>O&amp;1</objID><objSlug>" + std::string(127, 's') +
                                "</objSlug><mosAbstract>x &lt; y</mosAbstract>"),
              std::string::npos);
    EXPECT_TRUE(ParsesAsXml(fromNewsroom));
}

TEST(MosObjectBodies, TheItemStatusKeepsTheBlanksOfItsAttributeAndEscapesOnlyLocalTexts)
{
    // The status body takes the running order, story and item IDs from this record, and the object
    // ID and abstract from the announcement. The item ID is newsroom XML and must come out
    // unchanged.
    NM_PLACE_HOLDER placeHolder;
    placeHolder.RunningOrderId = "RO1";
    placeHolder.StoryId = "S1";
    placeHolder.ItemId = "I&amp;1";
    MOS_OBJECT_ANNOUNCEMENT object{"O1", "Fire", "Fire", true, true, "f.mpg", kTime};
    const std::string body = MosElementStatBody(placeHolder, object, kTime);
    EXPECT_EQ(body, "<roElementStat element = \"ITEM\"><roID>RO1</roID><storyID>S1</storyID><itemID>I&amp;1</itemID>"
                    "<objID>O1</objID><mosAbstract>Fire</mosAbstract><status>READY</status>"
                    "<time>2024-03-07T10:59:30</time></roElementStat>");
    EXPECT_TRUE(ParsesAsXml(body));

    // A placeholder without an abstract of its own: its object ID goes with the file's slug.
    object = {"O&amp;1", "Fire & <ice>", "Fire & <ice>", true, false, "f.mpg", kTime};
    // With the flags true and false, the ID passes through while the abstract is escaped, and both
    // bodies must treat the pair alike.
    for (const std::string& text : {MosObjBody(object), MosElementStatBody(placeHolder, object, kTime)})
    {
        EXPECT_NE(text.find("<objID>O&amp;1</objID>"), std::string::npos) << text;
        EXPECT_NE(text.find("<mosAbstract>Fire &amp; &lt;ice&gt;</mosAbstract>"), std::string::npos) << text;
        EXPECT_TRUE(ParsesAsXml(text)) << text;
    }
}

} // namespace
