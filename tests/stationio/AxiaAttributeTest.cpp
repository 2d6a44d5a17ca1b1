/*
 * Covers two small helpers without any network: the function that cuts one value out of a node's
 * reply line, and the list that owns the channel records. The attribute cases are a table of line,
 * key and expected value, run in a single loop.
 */
#include "stationio/AxiaChannels.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

struct ATTRIBUTE_CASE
{
    const char* line;
    const char* key;
    const char* expected;
};

TEST(AxiaAttribute, ValuesAreQuotedOrBareAndMissingOnesAreEmpty)
{
    // A value that starts with a quote runs to the next quote; a bare one runs to the next space
    // or the end of the line. The search for the key pays no heed to quotes. In the last row it
    // finds ADDR: inside the quoted name and reads on to the space, so the closing quote stays in
    // the result.
    const ATTRIBUTE_CASE cases[] = {
        {"DST 3 NAME:\"Studio A\" ADDR:239.192.1.5", "NAME:", "Studio A"},
        {"DST 3 NAME:\"Studio A\" ADDR:239.192.1.5", "ADDR:", "239.192.1.5"},
        {"DST 3 NAME:\"Studio A\" ADDR:239.192.1.5 NCHN:2", "ADDR:", "239.192.1.5"},
        {"DST 3 NAME:\"Studio A\"", "ADDR:", ""},                 // key missing
        {"DST 3 NAME:", "NAME:", ""},                             // key at the very end
        {"DST 3 NAME:\"Studio A ADDR:1.2.3.4", "NAME:", ""},      // quote never closed
        {"DST 3 NAME:\"\" ADDR:1.2.3.4", "NAME:", ""},            // two quotes in a row
        {"DST 3 NAME: ADDR:1.2.3.4", "NAME:", ""},                // a space straight after
        {"SRC 1 PSNM:Tab\there RTPA:1.2.3.4", "PSNM:", "Tab\there"}, // only spaces end it
        {"DST 3 name:\"Studio A\"", "NAME:", ""},                 // case counts
        {"SRC 1 PSNM:\"say ADDR:9.9.9.9\" ADDR:1.2.3.4", "ADDR:", "9.9.9.9\""}, // first occurrence wins
    };
    for (const ATTRIBUTE_CASE& c : cases)
        EXPECT_EQ(GetAxiaAttribute(c.line, c.key), c.expected) << c.line << " / " << c.key;
}

TEST(AxiaList, AddReturnsTheIndexAndGetAtRefusesIndexesOutsideTheList)
{
    CAxiaList<tagAXIA_CHANNEL_STRUCT> channels;
    EXPECT_EQ(channels.Add(std::make_unique<tagAXIA_CHANNEL_STRUCT>()), 0);
    auto second = std::make_unique<tagAXIA_CHANNEL_STRUCT>();
    second->strName = "Studio B";
    // The list takes ownership, so second is empty after the move and the record is reached
    // through GetAt.
    EXPECT_EQ(channels.Add(std::move(second)), 1);
    EXPECT_EQ(channels.GetAt(1)->strName, "Studio B");
    EXPECT_TRUE(channels.GetAt(0)->strTcpipAddress.empty());
    EXPECT_THROW(channels.GetAt(-1), std::invalid_argument);
    EXPECT_THROW(channels.GetAt(2), std::invalid_argument);
    // Emptying the list restarts the numbering, and the next Add returns 0 again.
    channels.RemoveAll();
    EXPECT_EQ(channels.GetSize(), 0);
    EXPECT_EQ(channels.Add(std::make_unique<tagAXIA_CHANNEL_STRUCT>()), 0);
}

} // namespace
