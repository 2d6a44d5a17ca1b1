/*
 * Does the groundwork for message files: it advances message counters, locates a message's slot,
 * composes the stored text, lists the users who have a file and marks the recipients to preselect.
 * The functions share no state; callers pass everything in.
 */
#include "shell/services/InstantMessageFile.h"

#include "core/files/CFTPFile.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

uint32_t NextMessageCounter(uint32_t counter)
{
    const uint32_t next = counter + 1;
    // The fold keeps the remainder by kMessageSlots, so the slot order goes on unbroken.
    return next > kMessageCounterFold ? next % kMessageSlots + kMessageSlots : next;
}

uint64_t MessageSlotOffset(uint32_t messageNumber)
{
    // Numbers kMessageSlots apart share a slot. The product is formed in 64 bits so it cannot
    // wrap.
    return kMessageHeaderSize + uint64_t{kMessageSlotSize} * (messageNumber % kMessageSlots);
}

std::string BuildStoredMessage(const std::string& text, const std::string& sender, const CTime& now)
{
    std::string stored =
        "--- " + text +
        fmt::sprintf(" from %s %02u:%02u %02u/%02u/%u  ", sender, now.GetHour(), now.GetMinute(),
                     now.GetMonth(), now.GetDay(), now.GetYear());
    for (char& c : stored)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    // The cut takes the end, so overlong text loses the time and sender first.
    if (stored.size() > kMessageMaxText)
        stored.resize(kMessageMaxText);
    return stored;
}

std::vector<std::string> ListMessageUsers(const std::string& folder)
{
    std::vector<std::string> names;
    CFTPFile finder;
    constexpr std::string_view kSuffix = ".MSG";
    for (std::string path = finder.FindFirst(folder + "*.MSG"); !path.empty(); path = finder.FindNext())
    {
        const std::string name = path.substr(path.find_last_of("/\\") + 1);
        // The match is case-sensitive and takes the first ".MSG"; a file named just ".MSG" is
        // skipped.
        const size_t suffix = name.find(kSuffix);
        if (suffix != std::string::npos && suffix > 0)
            names.push_back(name.substr(0, suffix));
    }
    finder.FindClose();
    return names;
}

std::vector<bool> PreselectRecipients(const std::vector<std::string>& names,
                                      const std::vector<std::string>& recipients)
{
    std::vector<bool> selected(names.size(), false);
    bool any = false;
    for (size_t i = 0; i < names.size(); ++i)
        for (const std::string& recipient : recipients)
            if (SameNameIgnoringCase(names[i], recipient))
                selected[i] = any = true;
    // Without a match the first name is selected; an empty list stays empty.
    if (!any && !selected.empty())
        selected[0] = true;
    return selected;
}
