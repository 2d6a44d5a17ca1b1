#pragma once

#include "platform/CTime.h"

#include <string>

class CNewsroomLists;
struct NM_PLACE_HOLDER;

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

// What the video ingest announces of a new video: the object and, for a running order's
// placeholder, the item's new status. Texts from local sources (the slug, the path, a name made
// for the file) are escaped; those taken from the newsroom's answers (a placeholder's object ID
// and abstract, its running order, story and item IDs) are XML text already and go in unchanged.
// objID and mosAbstract each say where they came from: a placeholder's object ID may go with
// the slug as the abstract.
struct MOS_OBJECT_ANNOUNCEMENT
{
    std::string strObjectId;
    std::string strSlug;     // the file's slug; the first 127 characters are sent
    std::string strAbstract;
    bool bObjectIdFromNewsroom = false;
    bool bAbstractFromNewsroom = false;
    std::string strPath;
    CTime time;              // the ingest's time stamp
};
// The mosObj body, for the lower-port queue.
std::string MosObjBody(const MOS_OBJECT_ANNOUNCEMENT& object);
// The roElementStat body marking the placeholder's item READY, for the upper-port queue: the
// placeholder's running order, story and item, the announced object's objID and mosAbstract.
std::string MosElementStatBody(const NM_PLACE_HOLDER& placeHolder, const MOS_OBJECT_ANNOUNCEMENT& object,
                               const CTime& time);
