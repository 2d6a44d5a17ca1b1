#include "soapNewsServiceBindingProxy.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A loopback port that nobody listens on: bound, then closed again.
int RefusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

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
