/*
 * Checks which endpoint a gSOAP client proxy uses and how a call ends when no connection is made.
 * No news service is needed: one call goes to a port that refuses, another is stopped in a
 * replaced connect hook that records its target.
 */
#include "soapNewsServiceBindingProxy.h"
#include "support/RefusedPort.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

TEST(NewsServiceBinding, AFreshBindingHasNoEndpointAndTheServiceNamespace)
{
    NewsServiceBindingProxy binding;
    EXPECT_EQ(binding.soap_endpoint, nullptr);
    ASSERT_NE(binding.namespaces, nullptr);
    // In gSOAP's table the first four entries are the SOAP envelope, SOAP encoding, xsi and xsd,
    // so the service's own namespace comes at index 4.
    EXPECT_STREQ(binding.namespaces[4].id, "ns2");
    EXPECT_STREQ(binding.namespaces[4].ns, "urn:NewsLibrary-NewsService");
}

TEST(NewsServiceBinding, ARefusedConnectionFailsAndLeavesTheResultAlone)
{
    NewsServiceBindingProxy binding;
    // The proxy holds a bare pointer to this text, so the string must outlive the call.
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/SOAP?service=NewsService";
    binding.soap_endpoint = endpoint.c_str();
    char user[] = "TestUser";
    char password[] = "";
    char description[] = "Ingest";
    char kept[] = "kept";
    char* result = kept;
    EXPECT_NE(binding.Login(user, password, description, &result), 0);
    // Compares addresses, not text: the failed call must not have redirected the pointer.
    EXPECT_EQ(result, kept);
    EXPECT_EQ(binding.soap_endpoint, endpoint.c_str());
}

// Where a fresh binding's call goes, taken at the point it would connect, so no port is used.
TEST(NewsServiceBinding, AFreshBindingPostsToTheDefaultEndpointAndKeepsIt)
{
    struct Opened
    {
        std::string endpoint, host;
        int port = 0;
    };
    // Static because the hook is a plain function pointer: a lambda that captures could not be
    // assigned to it.
    static Opened opened;
    NewsServiceBindingProxy binding;
    binding.fopen = [](soap* s, const char* endpoint, const char* host, int port) {
        opened = {endpoint, host, port};
        // The error code together with the invalid socket ends the call as a failed connection,
        // before anything is sent.
        s->error = SOAP_TCP_ERROR;
        return SOAP_INVALID_SOCKET;
    };
    char user[] = "TestUser";
    char password[] = "";
    char description[] = "Ingest";
    char* result = nullptr;
    EXPECT_NE(binding.Login(user, password, description, &result), 0);
    EXPECT_EQ(opened.host, "localhost");
    EXPECT_EQ(opened.port, 8335);
    EXPECT_EQ(opened.endpoint, "http://localhost:8335/SOAP?service=NewsService");
    EXPECT_STREQ(binding.path, "/SOAP?service=NewsService");
    ASSERT_NE(binding.soap_endpoint, nullptr);
    EXPECT_STREQ(binding.soap_endpoint, "http://localhost:8335/SOAP?service=NewsService");
}

}  // namespace
