#pragma once

#include "sales/SalesEntry.h"

#include <cstdint>
#include <cstring>
#include <string_view>

// Read-only look at the fields of a record image in place, for the browse's sort, which compares
// a few fields of two records many times over and need not decode the whole record.
class SalesRecordView
{
public:
    explicit SalesRecordView(const unsigned char* record) : m_record(record) {}

    std::string_view AccountName() const { return Text(16, 26); }
    std::string_view AccountId() const { return Text(42, 7); }
    std::string_view BusinessCode() const { return Text(49, 11); }
    std::string_view Category() const { return Text(60, 11); }
    std::string_view LastCaller() const { return Text(71, 5); }
    std::string_view SalesRep() const { return Text(76, 5); }
    std::string_view Phone() const { return Text(81, 21); }
    std::string_view Fax() const { return Text(102, 15); }
    std::string_view ContactName() const { return Text(135, 26); }
    std::string_view City() const { return Text(300, 21); }
    std::string_view State() const { return Text(321, 11); }
    std::string_view Zip() const { return Text(332, 11); }
    std::string_view Email() const { return Text(343, 51); }
    uint32_t TotalCalls() const { return U32(394); }
    uint32_t TotalPitches() const { return U32(398); }
    uint32_t TotalBuys() const { return U32(402); }
    uint16_t CloseRatio() const { return static_cast<uint16_t>(m_record[406] | m_record[407] << 8); }
    uint32_t LargestYesAmount() const { return U32(408); }
    uint32_t SmallestYesAmount() const { return U32(412); }
    uint32_t TotalAmountBought() const { return U32(416); }
    uint32_t AmountPerCall() const { return U32(420); }
    int32_t CallBackTime() const { return static_cast<int32_t>(U32(1940)); }
    uint16_t RecordNumber() const { return static_cast<uint16_t>(m_record[10] | m_record[11] << 8); }

private:
    std::string_view Text(size_t offset, size_t size) const
    {
        const char* text = reinterpret_cast<const char*>(m_record + offset);
        return {text, strnlen(text, size)};
    }
    uint32_t U32(size_t offset) const
    {
        return static_cast<uint32_t>(m_record[offset]) | static_cast<uint32_t>(m_record[offset + 1]) << 8 |
               static_cast<uint32_t>(m_record[offset + 2]) << 16 | static_cast<uint32_t>(m_record[offset + 3]) << 24;
    }

    const unsigned char* m_record;
};
