#pragma once

#include "peers/RadicalePeer.h"
#include "sales/SalesApplication.h"
#include "sales/contacts/CDavSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An empty address book and calendar on the server, made with the session's login.
inline void MakeCollections(const RadicalePeer& server, const CDavSession& admin)
{
    ASSERT_TRUE(server.IsRunning());
    ASSERT_TRUE(admin.Request("MKCOL", server.Url("/sales/")).IsOk());
    ASSERT_TRUE(admin
                    .Request("MKCOL", server.Url("/sales/contacts/"),
                             "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" "
                             "xmlns:CR=\"urn:ietf:params:xml:ns:carddav\"><set><prop><resourcetype><collection/>"
                             "<CR:addressbook/></resourcetype></prop></set></mkcol>",
                             {"Content-Type: application/xml"})
                    .IsOk());
    ASSERT_TRUE(admin.Request("MKCALENDAR", server.Url("/sales/calendar/")).IsOk());
}

// The user's settings for the server's address book and calendar; messages and questions are
// recorded, and questions get the answer given.
inline void AttachDavServer(SalesApplication& app, const RadicalePeer& server, std::vector<std::string>& messages,
                            std::vector<std::string>& questions, const bool& answer)
{
    app.settings.strAddressBookUrl = server.Url("/sales/contacts/");
    app.settings.strCalendarUrl = server.Url("/sales/calendar/");
    app.prompts.messageBox = [&messages](const std::string& text, const std::string&) { messages.push_back(text); };
    app.prompts.askYesNo = [&questions, &answer](const std::string& text) {
        questions.push_back(text);
        return answer;
    };
}

