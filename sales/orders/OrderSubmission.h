#pragma once

#include "platform/Processes.h"
#include "sales/orders/ProductionRules.h"

#include <array>
#include <ctime>
#include <functional>
#include <string>

class CTextFileHeader;

// The fields of a filled event order form.
struct EventOrder
{
    std::string strEvent;
    std::string strEventDate;
    std::string strBoothType;
    std::string strPackageType;
    std::string strClient;
    std::string strAdvertiser;
    std::string strContact;
    std::string strEstimate;
    std::string strAddress;
    std::string strCity;
    std::string strState;
    std::string strZip;
    std::string strFax;
    std::string strPhone;
    std::string strEmail;
    std::string strSalesNumber;
    std::string strCategory;
    std::string strPosition;
    std::string strAccountManager;
    std::string strExtension;
    std::string strWebCompany;
    std::string strWebCategory;
    std::string strWebContact;
    std::string strWebPosition;
    std::string strWebEmail;
    std::string strWebAddress;
    bool bElectricity = false;
    bool bBalloons = false;
    std::string strBalloonColor;
    std::string strTableSign;
    std::string strLunch;
    std::string strResumes;
    std::string strNeeds;
};

// The fields of a filled production order form. The radio groups hold 0, 1, 2 (3 for the
// length) or kNoChoice.
struct ProductionOrder
{
    static constexpr int kNoChoice = 99;

    std::string strJobType; // as listed: "%s %d Shifts"
    std::string strPhysicalDelivery = "None";
    std::string strEDelivery = "None";
    std::string strClient;
    std::string strAdvertiser;
    std::string strContact;
    std::string strEstimate;
    std::string strAddress;
    std::string strCity;
    std::string strState;
    std::string strZip;
    std::string strFax;
    std::string strPhone;
    std::string strEmail;
    std::string strAccountManager;
    std::string strExtension;
    std::string strSalesNumber;
    std::string strProducer;
    OrderDate startDate;
    int nStartTime = 0; // seconds after midnight
    OrderDate dateNeeded;
    int nTimeNeeded = 0;
    std::array<std::string, ProductionSettings::kStations> strLabels;
    std::array<OrderContract, ProductionSettings::kStations> contracts;
    int nProductionKind = kNoChoice;
    int nNewKind = kNoChoice;
    int nLength = kNoChoice;
    bool bAddTag = false;
    std::string strScript;
    std::string strVoice;
    bool bMusic = false;
    std::string strMusicType;
    std::string strSpecialNeeds;
};

// Who submits what from where.
struct SubmissionContext
{
    std::string strAccountName;
    std::string strCurrentUser;
    std::string strSecureUser; // the secure login's user; empty without one
    bool bSecureStartup = false;
    std::string strHomeFolder; // ends with a separator; holds "txt2brw/"
    std::string strContractPath = "_NONE";
    bool bSendTxt2Brw = false;
    std::time_t start = 0; // when the action started
};

// The questions a submission asks; each returns false for Cancel.
struct SubmissionUi
{
    std::function<bool(ProductionOrder& order)> productionForm;
    std::function<bool(EventOrder& order)> eventForm;
    // A folder ending with a separator.
    std::function<bool(std::string& folder)> chooseFolder;
    std::function<bool(CTextFileHeader& header)> editHeader;
    std::function<bool(std::string& password)> askPassword;
    std::function<void(const std::string& text)> showMessage;
};

// The account name with blank \ ? , * : ' and " as "-".
std::string SubmissionStem(const std::string& accountName);
// A stem made fit to name a file: also "/" and NUL become "-" and leading dots go.
std::string SafeFileName(const std::string& name);
// "<folder><stem>-SBMT-M-D-YYYY-H-M.txt"
std::string SubmissionFileName(const std::string& folder, const std::string& stem, std::time_t start);
std::string SubmissionHeaderBlock(const SubmissionContext& context);
// The texts after the header block, with bare line feeds.
std::string EventOrderBody(const EventOrder& order);
std::string ProductionOrderBody(const ProductionOrder& order, std::time_t start);
// The story header's time field for the spot length.
std::string SpotLengthTime(int nLength);

// Each returns the submission file written, or an empty text when the action ended early.
std::string SubmitEventOrder(const SubmissionContext& context, const SubmissionUi& ui, EventOrder order);
std::string SubmitProductionOrder(const SubmissionContext& context, const SubmissionUi& ui, ProductionOrder order);

// The contract program's arguments: the program, " -<user>", " -<password>", " -template.xml"
// and the program again.
std::vector<std::string> ContractArguments(const SubmissionContext& context, const std::string& password);
// Asks for the password and starts the contract program without waiting for it.
CProcessHandle LaunchContractProgram(const SubmissionContext& context, const SubmissionUi& ui);
