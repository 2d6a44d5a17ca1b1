/*
 * Carries accounts to and from an address book and a calendar reached through a CDavSession: an
 * account becomes a vCard, a call back becomes a calendar event. ConnectOutlook has to fill the
 * session first; the other methods only use it. Card and account are tied by the record number
 * that the export writes on the card, and both the import and an updating export search for it.
 * The export merges the account into what the card already holds, while the import copies card
 * properties into the caller's record in memory. Failed requests are reported through the
 * application's prompts.
 */
#include "sales/CSalesUtility.h"

#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"
#include "sales/contacts/CDavContact.h"

#include <fmt/printf.h>

#include <algorithm>
#include <ctime>
#include <set>

namespace
{

// The property that carries the account's record number on its card.
constexpr const char* kCustomerIdProperty = "X-CUSTOMER-ID";
constexpr const char* kVCardType = "text/vcard; charset=utf-8";
constexpr const char* kCalendarType = "text/calendar; charset=utf-8";

std::string TrimLeft(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string Trim(const std::string& text)
{
    std::string out = TrimLeft(text);
    const size_t end = out.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

// "John Smith" is filed as " Smith, John"; a name without a blank as it is.
std::string ExportFullName(const std::string& contactName)
{
    // The blank is looked for only after leading white space is gone, so " John Smith" splits in
    // the right place. The first blank decides: "Mary Ann Smith" becomes " Ann Smith, Mary".
    const std::string name = TrimLeft(contactName);
    const size_t blank = name.find(' ');
    if (blank == std::string::npos)
        return contactName;
    return fmt::sprintf("%s, %s", name.substr(blank), name.substr(0, blank));
}

// Copies at most count bytes of the value into the field, which always stays ended. The cut
// never splits a UTF-8 character: it steps back before the bytes that continue one.
template <size_t N>
void ImportText(char (&field)[N], const std::string& value, size_t count)
{
    // The limit is the smallest of the caller's count, the room left beside the ending zero and
    // the length of the value: a count of 25 and a field of 20 bytes let 19 bytes in.
    size_t cut = std::min({count, N - 1, value.size()});
    // value[cut] is the first byte left out. If a two-byte character lies at bytes 24 and 25 and
    // the cut is 25, that byte continues the character, so the cut moves back to 24 and the whole
    // character is dropped. A value that fits needs no test.
    if (cut < value.size())
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
            --cut;
    SetSalesText(field, value.substr(0, cut));
}

// As ImportText, but a property the card does not have leaves the field as it is.
template <size_t N>
void ImportProperty(char (&field)[N], const VTextProperty* property, size_t count)
{
    if (property)
        ImportText(field, property->value, count);
}

// Removes hyphens and leading white space and nothing else, so brackets, a plus sign and inner
// blanks stay: "(555) 123-4567" becomes "(555) 1234567".
std::string PhoneDigits(const std::string& value)
{
    std::string out;
    for (char c : value)
        if (c != '-')
            out += c;
    return TrimLeft(out);
}

// The properties of a card that the export sets; the card's other properties are kept.
struct ExportedProperty
{
    const char* name;
    // Types the property must carry to match; the next member lists the types it must not carry.
    std::vector<std::string> with;
    std::vector<std::string> without;
};

// Each row takes out at most the one property that Find returns, so a second e-mail address on the
// card is kept. The work number excludes FAX because the export writes the fax number as WORK,FAX,
// which would fit both TEL rows. A property newly added to the export needs a row here, or the
// card's old one stays beside the new one.
const ExportedProperty kExported[] = {
    {"FN", {}, {}},
    {"N", {}, {}},
    {"TITLE", {}, {}},
    {"ORG", {}, {}},
    {"TEL", {"WORK"}, {"FAX"}},
    {"TEL", {"FAX"}, {}},
    {"EMAIL", {}, {}},
    {"ADR", {"WORK"}, {}},
    {kCustomerIdProperty, {}, {}},
    {"CATEGORIES", {}, {}},
};

// Gives the UTC form of iCalendar, marked by the final Z, so the event needs no time zone of its
// own: 1700000000 becomes 20231114T221320Z.
std::string UtcStamp(std::time_t seconds)
{
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

} // namespace

// Replaces the caller's session with one built from the settings and returns 1 once the server has
// answered, or 0 after a message. Either address may be empty, but not both.
int CSalesUtility::ConnectOutlook(CDavSession& session)
{
    session = CDavSession(m_settings.strAddressBookUrl, m_settings.strCalendarUrl, m_settings.strContactsUser,
                          m_settings.strContactsPassword);
    // One request tests the connection. The address book is preferred, and the calendar is probed
    // only when no address book is set.
    const std::string& probe = !session.AddressBookUrl().empty() ? session.AddressBookUrl() : session.CalendarUrl();
    if (probe.empty())
    {
        m_app.prompts.Show("No address book or calendar is set up: [Sales Contacts] \"Address Book URL\" and "
                           "\"Calendar URL\".",
                           "");
        return 0;
    }
    // Both addresses are checked, not just the one to be probed, and this has to stay ahead of
    // Probe so that a refused address ends the method before any request is made.
    for (const std::string& url : {session.AddressBookUrl(), session.CalendarUrl()})
        if (!url.empty() && session.SendsLoginInClear(url))
        {
            m_app.prompts.Show("The address book login is sent only over https, or to this computer: set "
                               "[Sales Contacts] \"Address Book URL\" and \"Calendar URL\" to https:// addresses.",
                               "");
            return 0;
        }
    const CDavResponse response = session.Probe(probe);
    if (!response.IsOk())
    {
        m_app.prompts.Show(fmt::sprintf("CreateDispatch() failed w/error 0x%08lx", response.ErrorCode()), "");
        return 0;
    }
    return 1;
}

// Goes by record number and not by name, so the card is still found after the account or the card
// was renamed. The first match wins, and contact is changed only then. A result of 0 means no
// match or a failed listing; only the failed listing shows a message.
int CSalesUtility::FindOutlookContact(const CDavSession& session, CDavContact& contact, const SalesEntry& record)
{
    std::vector<CDavResource> cards;
    CDavResponse response;
    if (!session.ListCards(cards, response))
    {
        m_app.prompts.Show("Could not find default contacts folder - Outlook Error", "");
        return 0;
    }
    // Compared as text, so it has to be formed just as the export writes it: record 42 is "42",
    // and a card holding "042" would not match.
    const std::string key = fmt::sprintf("%d", record.wRecordNumber);
    for (const CDavResource& card : cards)
    {
        CDavContact candidate;
        candidate.Attach(card);
        if (candidate.Value(kCustomerIdProperty) == key)
        {
            contact = std::move(candidate);
            return 1;
        }
    }
    return 0;
}

// Returns 1 for a card with the account's name, 0 for none and kContactLookupFailed when the cards
// could not be listed, so a caller can tell the last two apart. The names have to be equal as they
// stand.
int CSalesUtility::FindOutlookContactByCompany(const CDavSession& session, const SalesEntry& record)
{
    std::vector<CDavResource> cards;
    CDavResponse response;
    if (!session.ListCards(cards, response))
    {
        m_app.prompts.Show("Outlook Error - Could not find default contacts folder.", "");
        return kContactLookupFailed;
    }
    const std::string company = GetSalesText(record.szAccountName);
    for (const CDavResource& card : cards)
    {
        CDavContact candidate;
        candidate.Attach(card);
        if (candidate.Company() == company)
            return 1;
    }
    return 0;
}

// With update equal to 1 the account's card is looked up and rewritten. Any other value skips the
// search and makes a new card, as does a search that finds nothing.
void CSalesUtility::ExportContactToOutlook(const CDavSession& session, const SalesEntry& record, int update)
{
    const std::string accountName = GetSalesText(record.szAccountName);
    CDavContact target;
    bool bExisting = false;
    if (update == 1 && FindOutlookContact(session, target, record))
    {
        // The names differ when either side was renamed, so the user decides. Answering no ends
        // the export before anything is written.
        if (target.Company() != accountName &&
            !m_app.prompts.Ask(fmt::sprintf("Account Name \"%s\" in Outlook is now \"%s\" in Trovella\n"
                                            "do you wish to overwrite this account?",
                                            target.Company(), accountName)))
            return;
        bExisting = true;
    }

    // An existing card keeps its own identity and the properties the export does not set.
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    // Holds the addresses of elements of target.properties, which the loop below compares by
    // identity. target must not be changed or moved in between.
    std::set<const VTextProperty*> replaced;
    if (bExisting)
        for (const ExportedProperty& exported : kExported)
            if (const VTextProperty* p = target.Find(exported.name, exported.with, exported.without))
                replaced.insert(p);
    bool bHasUid = false;
    if (bExisting)
        for (const VTextProperty& property : target.properties)
        {
            // BEGIN, VERSION and END are written by this method, so copying them would put them on
            // the card twice. A replaced property is dropped even if the account's field is now
            // empty: clearing the fax number in the account takes it off the card.
            if (replaced.count(&property) || property.name == "BEGIN" || property.name == "END" ||
                property.name == "VERSION")
                continue;
            bHasUid = bHasUid || property.name == "UID";
            card += FoldVTextLine(property.raw);
        }
    if (!bHasUid)
        card += VTextLine("UID", CDavSession::NewResourceName(""));

    const std::string contactName = GetSalesText(record.szContactName);
    const std::string trimmedName = TrimLeft(contactName);
    const size_t blank = trimmedName.find(' ');
    // For "John Smith" the given name is "John" and the family name "Smith", written as
    // "Smith;John;;;". A single word counts as the given name.
    const std::string given = blank == std::string::npos ? trimmedName : trimmedName.substr(0, blank);
    const std::string family = blank == std::string::npos ? std::string() : Trim(trimmedName.substr(blank));
    // vCard 3.0 requires both FN and N, so they are written even for an empty contact name, while
    // the values passed to optional are left out when empty.
    card += VTextLine("FN", EscapeVText(ExportFullName(contactName)));
    card += VTextLine("N", EscapeVText(family) + ";" + EscapeVText(given) + ";;;");
    auto optional = [&card](const std::string& head, const std::string& value) {
        if (!value.empty())
            card += VTextLine(head, EscapeVText(value));
    };
    optional("TITLE", TrimLeft(GetSalesText(record.szContactTitle)));
    optional("ORG", accountName);
    optional("TEL;TYPE=WORK,VOICE", FormatPhoneNumber(GetSalesText(record.szPhone)));
    optional("TEL;TYPE=WORK,FAX", FormatPhoneNumber(GetSalesText(record.szFax)));
    optional("EMAIL;TYPE=INTERNET", TrimLeft(GetSalesText(record.szEmail)));
    const std::string street =
        Trim(fmt::sprintf("%s\n%s", GetSalesText(record.szAddress1), GetSalesText(record.szAddress2)));
    const std::string city = GetSalesText(record.szCity);
    const std::string state = GetSalesText(record.szState);
    const std::string zip = GetSalesText(record.szZip);
    // ADR has seven components in fixed order; the two before the street and the country at the
    // end stay empty. Each part is escaped by itself so that a semicolon inside it is not read as
    // a separator.
    if (!street.empty() || !city.empty() || !state.empty() || !zip.empty())
        card += VTextLine("ADR;TYPE=WORK", ";;" + EscapeVText(street) + ";" + EscapeVText(city) + ";" +
                                               EscapeVText(state) + ";" + EscapeVText(zip) + ";");
    card += VTextLine(kCustomerIdProperty, fmt::sprintf("%d", record.wRecordNumber));
    card += VTextLine("CATEGORIES", "Trovella Contact");
    card += "END:VCARD\r\n";

    // An existing card goes back to its own address, together with the ETag it was listed with. A
    // new card gets a fresh name in the address book and has no ETag to pass.
    const std::string url = bExisting ? target.resource.strUrl
                                      : session.ResourceUrl(session.AddressBookUrl(), CDavSession::NewResourceName(".vcf"));
    const CDavResponse response = session.Put(url, kVCardType, card, bExisting ? target.resource.strEtag : "");
    if (!response.IsOk())
        m_app.prompts.Show(fmt::sprintf("Could not save the contact for \"%s\" (error %ld).", accountName,
                                        response.ErrorCode()),
                           "");
}

// Changes the record in place and returns nothing, so a caller cannot tell an import from a
// missing card or a refused question; in those cases the record is untouched.
void CSalesUtility::ImportContactFromOutlook(const CDavSession& session, SalesEntry& record)
{
    CDavContact contact;
    if (!FindOutlookContact(session, contact, record))
        return;
    const std::string accountName = GetSalesText(record.szAccountName);
    const std::string company = contact.Company();
    if (company != accountName &&
        !m_app.prompts.Ask(fmt::sprintf("Account Name \"%s\" in Outlook is now \"%s\" in Trovella\n"
                                        "do you wish to update this Trovella account?",
                                        company, accountName)))
        return;

    // A property the card lacks leaves the account's field as it is. The business number and
    // address are the WORK ones; a card from a client that types neither gives its first
    // number that is not a fax, and its first address.
    if (const VTextProperty* n = contact.Find("N"))
    {
        // N starts with the family name: "Smith;John;;;" gives "John Smith". Without a second
        // component the result starts with a blank, which the export trims off again.
        const std::vector<std::string> parts = SplitVTextComponents(n->value);
        const std::string first = parts.size() > 1 ? parts[1] : std::string();
        ImportText(record.szContactName, fmt::sprintf("%s %s", first, parts[0]), 25);
    }
    ImportProperty(record.szContactTitle, contact.Find("TITLE"), 15);
    // Without this test a card that has no ORG could overwrite the account's name.
    if (contact.Find("ORG"))
        ImportText(record.szAccountName, company, 25);
    const VTextProperty* phone = contact.Find("TEL", {"WORK"}, {"FAX"});
    if (!phone)
        phone = contact.Find("TEL", {}, {"FAX"});
    if (phone)
        ImportText(record.szPhone, PhoneDigits(phone->value), 14);
    if (const VTextProperty* fax = contact.Find("TEL", {"FAX"}))
        ImportText(record.szFax, PhoneDigits(fax->value), 14);
    ImportProperty(record.szEmail, contact.Find("EMAIL"), 50);
    const VTextProperty* adr = contact.Find("ADR", {"WORK"});
    if (!adr)
        adr = contact.Find("ADR");
    if (!adr)
        return;
    std::vector<std::string> address = SplitVTextComponents(adr->value);
    // Fills a short address up with empty parts so that indexes 2 to 5 below exist. From here on
    // an empty part clears its field, unlike a missing property: an address without a city empties
    // szCity.
    address.resize(7);
    // The street holds line 1, a line break (LF or CR LF) and line 2.
    std::string street = address[2];
    street.erase(std::remove(street.begin(), street.end(), '\r'), street.end());
    const size_t lineEnd = street.find('\n');
    std::string line2 = lineEnd == std::string::npos ? std::string() : street.substr(lineEnd + 1);
    std::replace(line2.begin(), line2.end(), '\n', ' ');
    ImportText(record.szAddress1, street.substr(0, lineEnd), 35);
    ImportText(record.szAddress2, line2, 35);
    ImportText(record.szCity, address[3], 20);
    ImportText(record.szState, address[4], 10);
    ImportText(record.szZip, address[5], 10);
}

void CSalesUtility::AddCallbackAppointment(const CDavSession& session, const SalesEntry& record)
{
    // The subject is also the key by which the earlier call back is found, so with a changed
    // wording the events already in the calendar would no longer be matched and replaced.
    const std::string subject = fmt::sprintf("Callback for: %s", GetSalesText(record.szAccountName));
    std::vector<CDavResource> events;
    CDavResponse response;
    if (!session.ListEvents(events, response))
    {
        m_app.prompts.Show("Could not find default Calendar folder - Outlook Error", "");
        return;
    }
    // Without a call-back time there is nothing to put in the calendar, and the account's
    // appointment there stays.
    if (record.nCallBackTime <= 0)
        return;
    // The account's earlier call back is replaced: the new event is saved first, so that a
    // failed save keeps the old one, and the old one goes only once the new one is stored.
    const CDavResource* old = nullptr;
    // The first event with this summary is taken. old points into events, which therefore has to
    // stay unchanged until the delete at the end.
    for (const CDavResource& event : events)
    {
        const std::vector<VTextProperty> properties = ParseVText(event.strData);
        const bool bSame = std::any_of(properties.begin(), properties.end(), [&](const VTextProperty& p) {
            return p.name == "SUMMARY" && p.value == subject;
        });
        if (bSame)
        {
            old = &event;
            break;
        }
    }
    const std::string uid = CDavSession::NewResourceName("");
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Station Suite//Sales//EN\r\nBEGIN:VEVENT\r\n";
    text += VTextLine("UID", uid);
    text += VTextLine("DTSTAMP", UtcStamp(Now()));
    text += VTextLine("DTSTART", UtcStamp(record.nCallBackTime));
    text += VTextLine("DURATION", "PT5M");
    text += VTextLine("SUMMARY", EscapeVText(subject));
    text += VTextLine("CATEGORIES", "Trovella Call back");
    text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // The freshly made uid is both the UID and the file name, so the new event gets an address of
    // its own and the earlier one stays until it is deleted.
    const CDavResponse saved = session.Put(session.ResourceUrl(session.CalendarUrl(), uid + ".ics"), kCalendarType, text, "");
    if (!saved.IsOk())
    {
        m_app.prompts.Show(fmt::sprintf("Could not save the call back \"%s\" (error %ld).", subject, saved.ErrorCode()),
                           "");
        return;
    }
    if (!old)
        return;
    // The call back is already stored here, so a failed delete leaves both events in the calendar
    // and gets a message that says so.
    const CDavResponse deleted = session.Delete(old->strUrl, old->strEtag);
    if (!deleted.IsOk())
        m_app.prompts.Show(fmt::sprintf("The new call back \"%s\" is saved, but the earlier one could not be removed "
                                        "from the calendar (error %ld).",
                                        subject, deleted.ErrorCode()),
                           "");
}
