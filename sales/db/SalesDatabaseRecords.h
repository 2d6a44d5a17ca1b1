#pragma once

#include "platform/COleDateTime.h"

#include <cstdint>
#include <string>

// A row of "ContactData": the copy of one account with its call counters. Texts start empty and
// the call-back date at the zero date with status valid.
struct ContactDataRecord
{
    int32_t UniqueID = 0;
    std::string AccountID;
    std::string AccountName;
    std::string Address1;
    std::string Address2;
    std::string BusCodeNum;
    COleDateTime CallBackDate;
    std::string City;
    std::string ContactName;
    std::string ContactTitle;
    std::string County;
    std::string Credit;
    std::string EmailAddress;
    std::string LastCaller;
    std::string NumEmps;
    std::string ParentCo;
    std::string PhoneNumber;
    std::string FaxNumber;
    std::string PrimaryLOB;
    std::string QuickNote;
    std::string Sales;
    std::string SalesRep;
    std::string State;
    std::string ZipCode;
    std::string CurrentRecordOwner;
    int32_t TotalPitches = 0;
    int32_t NumActivePitches = 0;
    int32_t TotalBought = 0;
    int32_t TotalCalls = 0;
    int32_t TotalBuys = 0;
    int32_t TotalNotInCalls = 0;
    int32_t TotalBusyCalls = 0;
    int32_t TotalVmailCalls = 0;
    int32_t MaxYPitch = 0;
    int32_t MaxNPitch = 0;
    int32_t MinYPitch = 0;
    int32_t MinNPitch = 0;

    bool operator==(const ContactDataRecord&) const = default;
};

// A row of "PitchData". PitchID holds the decimal digits of the number the database gave.
struct PitchDataRecord
{
    std::string SalesPerson;
    std::string PitchNotes;
    int32_t UniqueID = 0;
    std::string PitchID;
    char PitchResult = '\0';
    int32_t AmountPitched = 0;
    int32_t EventPitched = 0;
    int32_t PitchLength = 0;
    COleDateTime PitchDate;
};

// A row of "AdAgencyInfo": the account's advertising agency.
struct AdAgencyInfoRecord
{
    int32_t UniqueID = 0;
    std::string AgencyName;
    std::string ContactName;
    std::string ContactTitle;
    std::string Assistant;
    std::string StreetAddress1;
    std::string StreetAddress2;
    std::string City;
    std::string State;
    std::string Zip;
    std::string Fax;
    std::string Phone;
    std::string EmailAddress;
    std::string WebSite;
    std::string Notes;

    bool operator==(const AdAgencyInfoRecord&) const = default;
};
