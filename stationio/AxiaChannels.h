#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Records of the audio-over-IP network: the devices that channel discovery may poll and the
// channels they offer. The application object keeps three lists of them, each beside a mutex of
// its own; start-up fills them from the settings, discovery refills the two channel lists.

// One device that discovery may poll.
struct tagAXIA_IP_ADDRESS_STRUCT
{
    std::string strAddress;  // dotted IPv4 address; never empty nor "0.0.0.0" in a list
    std::string strPassword; // empty: log in without one. Never logged.
};

// One channel. In the list of all channels the number is the third octet times 256 plus the
// fourth of the source's stream address; in the record-channel list it is the destination's
// number on this computer's node.
struct tagAXIA_CHANNEL_STRUCT
{
    int32_t nChannelNumber = 0;
    std::string strTcpipAddress; // dotted IPv4 address without spaces
    std::string strName;         // as the network gives it; may be empty
};

// A list that owns its records, in the order they were added. Records are never removed one by
// one: the list is emptied as a whole, last record first.
template <class T>
class CAxiaList
{
public:
    // Appends the record; the index it got, which is the count before the call.
    int Add(std::unique_ptr<T> record)
    {
        m_records.push_back(std::move(record));
        return static_cast<int>(m_records.size()) - 1;
    }
    // The record at the index; an index outside the list is a caller's fault.
    T* GetAt(int index) const
    {
        if (index < 0 || index >= GetSize())
            throw std::invalid_argument("audio-over-IP list index out of range");
        return m_records[static_cast<size_t>(index)].get();
    }
    int GetSize() const { return static_cast<int>(m_records.size()); }
    void RemoveAll()
    {
        while (!m_records.empty())
            m_records.pop_back();
    }

private:
    std::vector<std::unique_ptr<T>> m_records;
};

// The value of the first attribute named by the key ("NAME:", "ADDR:", "PSNM:", "RTPA:") in a
// reply line of an audio-network node: the text between double quotes after the key, or the bare
// text up to the next space. Empty when the key is missing or its opening quote is never closed.
// The key is found as a plain, case-sensitive substring, wherever it stands.
std::string GetAxiaAttribute(std::string line, std::string key);

// False for a node password holding a double quote, a carriage return or a line feed: sent in
// the login line, it would end the line and send commands of its own.
bool IsSafeAxiaPassword(const std::string& password);
