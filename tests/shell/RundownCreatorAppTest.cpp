/*
 * Fetches a rundown list and then a placeholder list over HTTPS from a local server, and checks
 * that each fetch stamps its own tick. Both answers come from one file in the web folder, which
 * the test rewrites between the two calls. The clock is set to a different fixed value before each
 * fetch.
 */
#include "AppTestSupport.h"

#include "peers/HttpServerPeer.h"

#include <cstdlib>
#include <fstream>

namespace
{

TEST(RundownCreatorAppTest, TheRundownAndPlaceholderTicksMoveSoThePickersShowTheLists)
{
    TestHome home;
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                home.Path("key.pem") + "' -out '" + home.Path("cert.pem") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    home.MakeFolder("web/zidevuREzizi");
    HttpServerPeer peer(home.Path("web"), home.Path("port"), home.Path("requests.log"), home.Path("cert.pem"),
                        home.Path("key.pem"));
    ASSERT_TRUE(peer.IsRunning());

    TestApp test{home.Path()};
    CQVApp& app = *test.app;
    app.m_nMosProvider = kMosProviderRundownCreator;
    app.m_strRundownCreatorServer = peer.Url("zidevuREzizi/API.php");
    app.m_strRundownCreatorCaFile = home.Path("cert.pem");
    app.m_clock.Tick = [] { return uint64_t{91}; };

    // The temporary stream is destroyed at the end of the statement, which writes the file out
    // before the request is made.
    std::ofstream(home.Path("web/zidevuREzizi/API.php")) << R"([{"Title":"Morning","RundownID":5}])";
    EXPECT_TRUE(app.GetRundownList());
    ASSERT_EQ(app.m_runDowns.size(), 1u);
    EXPECT_EQ(app.m_nRunDownsTick, 91u);

    std::ofstream(home.Path("web/zidevuREzizi/API.php"))
        << R"([{"RowID":17,"Objects":{"Type":"Video","ObjectID":"o1","Status":"Not Ready"}}])";
    app.m_clock.Tick = [] { return uint64_t{92}; };
    app.ClearRundownItems();
    // The row asked for, "17", is the RowID in the answer just written.
    EXPECT_TRUE(app.GetPlaceHolderList("17", 0));
    ASSERT_EQ(app.m_placeHolders.size(), 1u);
    EXPECT_EQ(app.m_nPlaceHoldersTick, 92u);
}

} // namespace
