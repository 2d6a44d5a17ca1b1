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
    EXPECT_STREQ(binding.namespaces[4].id, "ns2");
    EXPECT_STREQ(binding.namespaces[4].ns, "urn:NewsLibrary-NewsService");
}

TEST(NewsServiceBinding, ARefusedConnectionFailsAndLeavesTheResultAlone)
{
    NewsServiceBindingProxy binding;
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/SOAP?service=NewsService";
    binding.soap_endpoint = endpoint.c_str();
    char user[] = "TestUser";
    char password[] = "";
    char description[] = "Ingest";
    char kept[] = "kept";
    char* result = kept;
    EXPECT_NE(binding.Login(user, password, description, &result), 0);
    EXPECT_EQ(result, kept);
    EXPECT_EQ(binding.soap_endpoint, endpoint.c_str());
}

}  // namespace
