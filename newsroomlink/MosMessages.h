#pragma once

#include "platform/CTime.h"

#include <string>

class CNewsroomLists;

// Texts of the MOS link: the envelope, the answers' bodies and the parsing of the two
// running-order answers. Element values are cut out by the plain tag search, without entity
// decoding.

// "%Y-%m-%dT%H:%M:%S" in local time.
std::string MosTimeText(const CTime& time);

// The envelope of replies and queued messages; the lines end in single line feeds.
std::string MosEnvelope(const std::string& mosId, const std::string& ncsId, const std::string& messageId,
                        const std::string& body);
// The one-line envelope of the timed heartbeat.
std::string MosHeartbeatMessage(const std::string& mosId, const std::string& ncsId, const std::string& messageId,
                                const CTime& time);

std::string MosHeartbeatBody(const CTime& time);
// The acknowledgement with a description (mosReqAll, mosObjCreate) and the plain one.
std::string MosAckBody(const std::string& statusDescription);
std::string MosPlainAckBody();
// "placeholder_<id>_YYYY_MM_DD__hh_mm_ss".
std::string MosPlaceholderName(const std::string& messageId, const CTime& time);

struct MOS_MACHINE_INFO
{
    std::string strVersion;  // the program's version text
    int nSerialNumber = 0;   // identifies the installation; 0 when none is known
    std::string strMosId;
    CTime time;
    CTime startTime;
    std::string strMosRevision;
};
std::string MosMachineInfoBody(const MOS_MACHINE_INFO& info);

// The element's inner text, or empty; found tells whether it is there at all.
std::string MosElement(const std::string& message, const std::string& tag, bool* found = nullptr);
bool MosHasElement(const std::string& message, const std::string& tag);

// The peer's messageID when it is all digits (and not too long to be a counter); otherwise
// empty, so that the answer takes a fresh identifier and no peer text enters the envelope.
std::string MosUsableMessageId(const std::string& message);

// An roListAll answer: one rundown per "ro" element that has a slug, appended in order; the
// list's update tick becomes now.
void ParseMosRunningOrderList(const std::string& message, CNewsroomLists& lists, uint64_t now);
// An roList answer: the placeholder list is emptied and refilled with the items of this MOS
// device (only placeholders while the placeholders-only flag is set); its tick becomes now.
void ParseMosRunningOrder(const std::string& message, const std::string& mosId, CNewsroomLists& lists,
                          uint64_t now);
