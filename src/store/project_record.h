// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"

#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class IniFile;
class SecretBox;
class Clock;

// Key names of a project's own section.
namespace projectkeys {
inline constexpr std::string_view kUrl = "url";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kEmail = "email";
inline constexpr std::string_view kAltEmail = "alt_email";
inline constexpr std::string_view kDescription = "description";
inline constexpr std::string_view kCategory = "catagory";
inline constexpr std::string_view kFirstName = "name";
inline constexpr std::string_view kLastName = "last";
inline constexpr std::string_view kCompany = "company";
inline constexpr std::string_view kAddress1 = "address1";
inline constexpr std::string_view kAddress2 = "address2";
inline constexpr std::string_view kCountry = "country";
inline constexpr std::string_view kCity = "city";
inline constexpr std::string_view kState = "state";
inline constexpr std::string_view kPhone = "phone";
inline constexpr std::string_view kFax = "fax";
inline constexpr std::string_view kZip = "zip";
inline constexpr std::string_view kKeywords = "key1";
inline constexpr std::string_view kPassword = "password";
inline constexpr std::string_view kUsername = "username";
inline constexpr std::string_view kSubmitCustom = "submitcustom";
inline constexpr std::string_view kSubmitEngines = "submitengines";
inline constexpr std::string_view kSubmitFfa = "submitffa";
inline constexpr std::string_view kSubmitNetworks = "submitnetworks";
inline constexpr std::string_view kGenReport = "genreport";
inline constexpr std::string_view kEmailReport = "emailreport";
inline constexpr std::string_view kScheduled = "scheduled";
inline constexpr std::string_view kStartDate = "startdate";
inline constexpr std::string_view kEndDate = "enddate";
inline constexpr std::string_view kBestTime = "besttime";
inline constexpr std::string_view kDaysBetween = "daysbetween";
inline constexpr std::string_view kLastSub = "lastsub";
} // namespace projectkeys

// Booleans in project files.
inline constexpr std::string_view kProjectTrue = "-1";
inline constexpr std::string_view kProjectFalse = "0";

// The values of a project being added, as the wizards and the import fill them.
struct IntakeRecord {
    std::string projectName;
    std::string url, title, description, keywords, category;
    std::string firstName, lastName, email, altEmail, company, address1, address2;
    std::string country, city, state, phone, fax, zip, password;
};

// A project's own section, with every key's default filled in.
struct ProjectRecord {
    std::string url, title, email, altEmail, description, category, firstName, lastName, company;
    std::string address1, address2, country, city, state, phone, fax, zip, keywords;
    std::string password; // plain
    // The stored password is sealed and cannot be opened (the key cannot be read, another user's
    // key): `password` is empty and the stored value must stay.
    bool passwordUnopened = false;
    std::string username;
    bool submitCustom = false;
    bool submitEngines = true;
    bool submitFfa = true;
    bool submitNetworks = true;
    bool genReport = true;
    bool emailReport = false;
    bool scheduled = false;
    Date startDate;
    Date endDate;
    TimeOfDay bestTime;
    std::string daysBetween = "30";
    std::string lastSub; // as stored; empty when missing
    // Keys whose stored date or time text could not be read; their fields hold the default.
    std::vector<std::string> unreadable;
};

// Reads a project's own section. Dates and times default to today and now; a date stored empty
// also gives today.
ProjectRecord ReadProjectRecord(const IniFile& file, std::string_view section, const DateTexts& dates,
                                const Clock& clock, SecretBox* secrets);

// The room a project password has on its line.
std::size_t MaxProjectPasswordBytes();

} // namespace halvora
