#include "platform/PasswordHash.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace
{

constexpr const char* kPrefixes[] = {"$y$", "$6$"};
// Both kinds end in a checksum of 43 or more characters.
constexpr size_t kMinChecksumLength = 40;

std::string HashWithSetting(const std::string& password, const char* setting)
{
    // The work area is about 32 KB: too large for the stack of a worker thread.
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(password.c_str(), setting, data.get(), sizeof(crypt_data));
    std::string result = hash ? hash : "";
    explicit_bzero(data.get(), sizeof(crypt_data));
    return result;
}

} // namespace

std::string HashPassword(const std::string& password)
{
    // A NUL would end the password early inside the library.
    if (password.find('\0') != std::string::npos)
        return {};
    for (const char* prefix : kPrefixes)
    {
        char setting[CRYPT_GENSALT_OUTPUT_SIZE];
        if (!crypt_gensalt_rn(prefix, 0, nullptr, 0, setting, sizeof setting))
            continue;
        std::string hash = HashWithSetting(password, setting);
        if (!hash.empty())
            return hash;
    }
    return {};
}

bool VerifyPassword(const std::string& password, const std::string& hash)
{
    if (!IsPasswordHash(hash) || password.find('\0') != std::string::npos)
        return false;
    const std::string computed = HashWithSetting(password, hash.c_str());
    if (computed.size() != hash.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < hash.size(); ++i)
        difference |= static_cast<unsigned char>(computed[i] ^ hash[i]);
    return difference == 0;
}

bool IsPasswordHash(const std::string& text)
{
    bool known = false;
    for (const char* prefix : kPrefixes)
        known = known || text.rfind(prefix, 0) == 0;
    // A whole hash ends with its checksum after the last '$'; a bare setting has none.
    const size_t lastDollar = text.rfind('$');
    return known && lastDollar > 3 && text.size() - lastDollar > kMinChecksumLength &&
           crypt_checksalt(text.c_str()) == CRYPT_SALT_OK;
}
