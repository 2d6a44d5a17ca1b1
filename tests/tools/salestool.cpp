// A developer's look into a sales account file: "salestool dump <sales data folder> <slot>" prints
// the record in that slot as the file holds it, each field with its byte offset in the record.
// "salestool merge <sales data folder> <slot> <template> <output> [--event N] [--form]
// [--logo1 TEXT]" merges a letter template with that record and the folder's $SALES.CFG.
#include "sales/CSalesItem.h"
#include "sales/SalesConfig.h"
#include "sales/links/CFaxEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// The fax spool is never asked by a merge.
class NoFaxGateway : public FaxGateway
{
public:
    bool IsAvailable() override { return false; }
    FaxSendOutcome Send(const FaxJob&) override { return {}; }
};

// The record of a slot of the folder's sales file, read as user 0 (the file is only read); false
// after saying why.
bool ReadSlot(const char* folder, const char* slot, SalesEntry& entry)
{
    CSalesItem store;
    if (const int code = store.OpenSalesFile(folder, 0))
    {
        std::fprintf(stderr, "cannot open the sales file (%d)\n", code);
        return false;
    }
    if (!store.GetEntry(std::atoi(slot), entry))
    {
        std::fprintf(stderr, "no such slot\n");
        return false;
    }
    return true;
}

int Merge(int argc, char** argv)
{
    SalesEntry entry;
    if (!ReadSlot(argv[2], argv[3], entry))
        return 1;
    MergeContext context;
    int nEventId = 0;
    bool bForm = false;
    for (int n = 6; n < argc; ++n)
    {
        if (std::strcmp(argv[n], "--form") == 0)
            bForm = true;
        else if (std::strcmp(argv[n], "--event") == 0 && n + 1 < argc)
            nEventId = std::atoi(argv[++n]);
        else if (std::strcmp(argv[n], "--logo1") == 0 && n + 1 < argc)
            context.logos[0] = argv[++n];
    }
    const auto report = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    SalesConfig config;
    config.Read(std::string(argv[2]) + kSalesConfigFileName, false, [](const std::string&) {});
    CFaxEngine engine(std::make_unique<NoFaxGateway>(), context, report);
    return engine.MergeTemplate(entry, config, argv[4], argv[5], nEventId, bForm) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 6 && std::strcmp(argv[1], "merge") == 0)
        return Merge(argc, argv);
    if (argc != 4 || std::strcmp(argv[1], "dump") != 0)
    {
        std::fprintf(stderr, "usage: salestool dump <sales data folder> <slot>\n"
                             "       salestool merge <sales data folder> <slot> <template> <output> [--event N] "
                             "[--form] [--logo1 TEXT]\n");
        return 2;
    }
    SalesEntry entry;
    if (!ReadSlot(argv[2], argv[3], entry))
        return 1;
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
