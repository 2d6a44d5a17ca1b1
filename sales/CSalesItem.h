#pragma once

#include "core/CItem.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"
#include "sales/SalesSettings.h"

#include <functional>
#include <string>

// The sales record store: the station's account file $SALES.DAT, open on every sales workstation
// at once, with the configuration model of $SALES.CFG. The engine below keeps the file, its
// sorted index, the record locks and the catching up with other workstations; this class adds the
// account record's layout, the file's checks and messages, and the configuration.
class CSalesItem : public CItem
{
public:
    static constexpr uint32_t kSalesFileType = 300;
    static constexpr const char* kSalesFileName = "$SALES.DAT";
    static constexpr const char* kCannotOpen = "Cannot Open %s";
    static constexpr const char* kWrongVersion = "Trovella data file is not the proper version.";

    using MessageHandler = std::function<void(const std::string& text)>;

    CSalesItem() = default;
    explicit CSalesItem(const SalesSettings& settings) : m_settings(settings) {}

    // Task-modal messages to the user.
    void SetMessageHandler(MessageHandler handler) { m_showMessage = std::move(handler); }
    const SalesSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SalesSettings& settings) { m_settings = settings; }

    // Makes a $SALES.DAT of that many free slots (at most 16384) at the path; the program itself
    // never creates one, a station's set-up does. 0 or the engine's result code.
    static int CreateSalesFile(const std::string& path, unsigned capacity);

    // Opens "<sales data folder>$SALES.DAT" as the given user and builds the selection. On
    // failure the user is told, the store stays closed, and the engine's result code (itemBadHeader
    // for a file of another record length) is returned.
    int OpenSalesFile(const std::string& salesDataFolder, uint16_t user);
    const std::string& GetSalesDataFolder() const { return m_strSalesDataFolder; }

    // Reads "<configuration folder>$SALES.CFG" whole into the model: 1, or 0 after telling the
    // user, the model unchanged.
    int ReadSalesConfig(const std::string& configFolder);
    SalesConfig& GetConfig() { return m_config; }
    const SalesConfig& GetConfig() const { return m_config; }

    // The account at a position of the sorted index, or in a slot; false outside them.
    bool GetSortedEntry(int position, SalesEntry& entry) const;
    bool GetEntry(int slot, SalesEntry& entry) const;
    // The engine's record operations on an account; the entry comes back as the file now holds it.
    int LockEntry(SalesEntry& entry, uint16_t& owner);
    int SaveEntry(SalesEntry& entry);
    int AddEntry(SalesEntry& entry);
    int DeleteEntry(SalesEntry& entry);

protected:
    // Every account is shown, in slot order, until the browse's filter and sort take over.
    int Compare(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const override;
    int IsElementSelected(const ITEM_ELEMENT_HEADER* element) const override;

private:
    void ShowMessage(const std::string& text) const;
    template <typename Operation>
    int OnImage(SalesEntry& entry, Operation operation);

    SalesSettings m_settings;
    SalesConfig m_config;
    std::string m_strSalesDataFolder;
    MessageHandler m_showMessage;
};
