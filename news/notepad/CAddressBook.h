#pragma once

#include <string>
#include <vector>

// The station's shared e-mail address book "Email/Address.dat": one market a line, "alias;address;
// folders" with CR LF, the folders comma-separated. The dialogs of the notepad and the file log
// read it through here; Edit Markets writes it.
namespace CAddressBook
{

struct MARKET
{
    std::string alias;
    std::string address;
    std::string folders;
};

// The home folder's "Email/Address.dat".
std::string PathIn(const std::string& homeFolder);
// The three fields of a line: the alias up to the first ";", the address up to the next, the
// folders all the rest (further semicolons included).
MARKET SplitLine(const std::string& line);
// The book sorted by alias ignoring case, ties in file order; empty when it cannot be read.
std::vector<MARKET> Load(const std::string& path);
// Writes "%s;%s;%s" CR LF per market through a temporary file and a rename; false when the book
// could not be written (the old one is then left whole).
bool Save(const std::string& path, const std::vector<MARKET>& markets);

// The Select Email Address list in file order: aliases of lines with a ";" and their addresses
// (the text between the first and the second ";", ending with a backslash; empty without a second ";").
void LoadAddressChoices(const std::string& path, std::vector<std::string>& aliases,
                        std::vector<std::string>& addresses);
// The folders of an alias (case-sensitive), from the line's pieces cut at ";" with empty pieces
// not counted.
std::vector<std::string> FoldersOf(const std::string& path, const std::string& alias);

// The Add Market checks in order: the first failing message, empty when the market is good.
std::string CheckMarket(const MARKET& market);

// Recipient and address texts of the Email information entries: an entry with an "@" after its
// first character is an address; otherwise the addresses of the markets of that alias (ignoring
// case). An alias of no market is left out of the addresses and named in pUnknown.
void ResolveRecipients(const std::vector<std::string>& entries, const std::vector<MARKET>& markets,
                       std::string& recipients, std::string& addresses, std::vector<std::string>* pUnknown = nullptr);
// The message for an alias of no market.
constexpr const char* kNoMarketText = "No market named %s";
// Splits a recipient text at its commas into entries.
std::vector<std::string> SplitRecipients(const std::string& text);

// "<a href=\"mailto:%s\">%s</a>"; an empty display text shows the address.
std::string BuildMailLink(const std::string& address, const std::string& display);
// The address and display text of a link of that form; both empty for any other text.
void ParseMailLink(const std::string& link, std::string& address, std::string& display);

} // namespace CAddressBook
