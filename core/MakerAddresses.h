#pragma once

// The maker's own addresses, the same wherever the program shows or sends them: the About box's
// links and the proxy and metadata paths of the objects the newsroom link announces.
constexpr const char* kMakerWebSite = "https://www.quillaton.example/";
constexpr const char* kMakerSupportMail = "mailto:support@quillaton.example";
constexpr const char* kMakerSalesMail = "mailto:sales@quillaton.example";
