// A developer's look into a sales account file: "salestool dump <sales data folder> <slot>" prints
// the record in that slot as the file holds it, each field with its byte offset in the record.
#include "sales/CSalesItem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

uint16_t Word(const unsigned char* record, size_t offset)
{
    return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

uint32_t Long(const unsigned char* record, size_t offset)
{
    return Word(record, offset) | (static_cast<uint32_t>(Word(record, offset + 2)) << 16);
}

std::string Text(const unsigned char* record, size_t offset, size_t size)
{
    const auto* start = reinterpret_cast<const char*>(record + offset);
    return std::string(start, strnlen(start, size));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[1], "dump") != 0)
    {
        std::fprintf(stderr, "usage: salestool dump <sales data folder> <slot>\n");
        return 2;
    }
    CSalesItem store;
    // User 0: the file is only read.
    if (const int code = store.OpenSalesFile(argv[2], 0))
    {
        std::fprintf(stderr, "cannot open the sales file (%d)\n", code);
        return 1;
    }
    SalesEntry entry;
    if (!store.GetEntry(std::atoi(argv[3]), entry))
    {
        std::fprintf(stderr, "no such slot\n");
        return 1;
    }
    const SalesRecordImage image = entry.ToImage();
    const unsigned char* record = image.data();
    std::printf("slot@10 %u\n", Word(record, 10));
    std::printf("owner@12 %u\n", Word(record, 12));
    const struct
    {
        const char* name;
        size_t offset;
        size_t size;
    } texts[] = {{"name", 16, 26},    {"id", 42, 7},        {"business", 49, 11}, {"category", 60, 11},
                 {"lastcaller", 71, 5}, {"salesrep", 76, 5}, {"phone", 81, 21},     {"fax", 102, 15},
                 {"contact", 135, 26}, {"title", 161, 16},   {"summary", 177, 51},  {"address1", 228, 36},
                 {"address2", 264, 36}, {"city", 300, 21},   {"state", 321, 11},    {"zip", 332, 11},
                 {"email", 343, 51}};
    for (const auto& field : texts)
    {
        std::printf("%s@%zu %s\n", field.name, field.offset, Text(record, field.offset, field.size).c_str());
    }
    std::printf("callback@1940 %u\n", Long(record, 1940));
    return 0;
}
