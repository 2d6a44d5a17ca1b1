/*
 * Checks which UDP datagram a sender makes of an audio item's header, and which categories it lets
 * through. The first two tests aim a sender at a local receiver's port and search the received
 * bytes; the last one asks the filter and the naming directly, without a network.
 */
#include "audio/CAudioFileHeader.h"
#include "stationio/CHdRadioPsdSender.h"
#include "support/UdpReceiver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace
{

} // namespace

TEST(HdRadioPsd, SendsOneDatagramWithTheItem)
{
    UdpReceiver importer;
    ZEVI_SETTINGS settings;
    settings.bMasterEnable = true;
    settings.nPort = importer.Port();
    // The content id leads the datagram, high byte first: 0x1234 arrives as the bytes 12 34,
    // straight before the ID3 tag.
    settings.nContentId = 0x1234;
    // PSA stands at index 2 of the first list, so index 2 of the second, Public, names the
    // category, and the header's Status is not used for it.
    CHdRadioPsdSender sender(settings, {"MUS", "SPOT", "PSA"}, {"s0", "s1", "Public"});
    CAudioFileHeader header;
    header.Description = "Rock_and_Roll_Part_2";
    header.Artist = "A<B";
    header.Category = "PSA";
    header.Status = "own";
    sender.SendHdRadioPsd(header);
    const std::string datagram = importer.Receive();
    ASSERT_FALSE(datagram.empty());
    EXPECT_EQ(datagram.substr(0, 5), std::string("\x12\x34ID3", 5));
    // Underscores in the description go out as commas.
    EXPECT_NE(datagram.find("Rock,and,Roll,Part,2"), std::string::npos);
    EXPECT_NE(datagram.find("<RRS v=\"00\"><cat name=\"Public\">PSA</cat></RRS>"), std::string::npos);
    EXPECT_NE(datagram.find(">ZEVI IS ON THE AIR<"), std::string::npos);

    settings.bMasterEnable = false;
    CHdRadioPsdSender off(settings, {}, {});
    off.SendHdRadioPsd(header);
    sender.SendHdRadioPsd(header); // a marker after the one that must not come
    EXPECT_NE(importer.Receive().find("Rock,and"), std::string::npos);
}

TEST(HdRadioPsd, TextFramesCarryUtf8)
{
    UdpReceiver importer;
    ZEVI_SETTINGS settings;
    settings.bMasterEnable = true;
    settings.nPort = importer.Port();
    CHdRadioPsdSender sender(settings, {}, {});
    CAudioFileHeader header;
    header.Description = "Caf\xE9_Cr\xE8me"; // Windows-1252, as headers hold it
    header.Artist = "Bj\xF6rk";
    header.Album = "Ni\xC3\xB1o"; // already UTF-8: left as it is
    header.Category = "MUS";
    sender.SendHdRadioPsd(header);
    const std::string datagram = importer.Receive();
    ASSERT_FALSE(datagram.empty());
    EXPECT_NE(datagram.find("TIT2"), std::string::npos);
    // Byte 03 marks an ID3 text frame as UTF-8. The literal is split because C is a hex digit and
    // would be read as part of the escape.
    EXPECT_NE(datagram.find("\x03" "Caf\xC3\xA9,Cr\xC3\xA8me"), std::string::npos);
    EXPECT_NE(datagram.find("\x03" "Bj\xC3\xB6rk"), std::string::npos);
    EXPECT_NE(datagram.find("\x03" "Ni\xC3\xB1o"), std::string::npos);
    EXPECT_EQ(datagram.find("Caf\xE9"), std::string::npos);
}

TEST(HdRadioPsd, CategoryFilterAndName)
{
    // Exclusion wins over inclusion, case is ignored, and an empty included list passes whatever
    // is not excluded.
    struct
    {
        const char* included;
        const char* excluded;
        const char* category;
        bool bSent;
    } cases[] = {
        {"SPOT", "SPOT,PSA", "spot", false}, {"", "SPOT,PSA", "MUS", true}, {"MUS", "", "mus", true},
        {"MUS", "", "SPOT", false},          {"", "", "anything", true},     {"", ",SPOT", "SPOT", true},
    };
    for (const auto& c : cases)
    {
        ZEVI_SETTINGS settings;
        settings.strCategoriesIncluded = c.included;
        settings.strCategoriesExcluded = c.excluded;
        EXPECT_EQ(CHdRadioPsdSender(settings, {}, {}).IsCategorySent(c.category), c.bSent)
            << c.included << " / " << c.excluded << " / " << c.category;
    }
    CHdRadioPsdSender sender({}, {"A", "B", "C", "MUS"}, {"s0", "s1", "s2", "s3", "s4"});
    CAudioFileHeader header;
    // Found as MUS at index 3, which gives s3.
    header.Category = "mus";
    header.Status = "own";
    EXPECT_EQ(sender.CategoryName(header), "s3");
    // A category outside the list falls back to the header's Status.
    header.Category = "ZZZ";
    EXPECT_EQ(sender.CategoryName(header), "own");
}
