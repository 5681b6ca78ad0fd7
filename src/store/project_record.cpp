// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/project_record.h"

#include "core/clock.h"
#include "core/ini_file.h"
#include "core/secret.h"

namespace halvora {

// Turns one section of a project's INI file into a ProjectRecord, with a default for a missing key
// and a note of dates and times that cannot be parsed instead of a failure. A sealed password is
// opened through the SecretBox when there is one, and dates and times fall back to the clock. The
// password limit is derived from the same line format, so that a sealed password still fits on its
// line.
std::size_t MaxProjectPasswordBytes()
{
    // The key and one more character share the line with the sealed text, so both come off
    // kMaxLine first.
    return SecretBox::MaxPlainBytes(IniFile::kMaxLine - projectkeys::kPassword.size() - 1);
}

ProjectRecord ReadProjectRecord(const IniFile& file, std::string_view section, const DateTexts& dates,
                                const Clock& clock, SecretBox* secrets)
{
    using namespace projectkeys;
    ProjectRecord r;
    auto text = [&](std::string_view key) { return file.ReadString(section, key, ""); };
    r.url = text(kUrl);
    r.category = text(kCategory);
    r.title = text(kTitle);
    r.description = text(kDescription);
    r.email = text(kEmail);
    r.firstName = text(kFirstName);
    r.lastName = text(kLastName);
    r.company = text(kCompany);
    r.address1 = text(kAddress1);
    r.address2 = text(kAddress2);
    r.country = text(kCountry);
    r.city = text(kCity);
    r.state = text(kState);
    r.phone = text(kPhone);
    r.fax = text(kFax);
    r.zip = text(kZip);
    r.keywords = text(kKeywords);
    r.altEmail = text(kAltEmail);
    const std::string stored = text(kPassword);
    // Text that is not sealed is taken as the password itself. A sealed one that fails to open, or
    // comes without a SecretBox, leaves the password empty, and the flag tells this apart from a
    // project with no password.
    if (!SecretBox::IsSealed(stored)) {
        r.password = stored;
    } else if (std::optional<std::string> plain = secrets ? secrets->TryOpen(stored) : std::nullopt) {
        r.password = std::move(*plain);
    } else {
        r.passwordUnopened = true;
    }
    r.username = text(kUsername);

    r.submitEngines = file.ReadBool(section, kSubmitEngines, true);
    r.submitFfa = file.ReadBool(section, kSubmitFfa, true);
    r.submitNetworks = file.ReadBool(section, kSubmitNetworks, true);
    r.submitCustom = file.ReadBool(section, kSubmitCustom, false);
    r.emailReport = file.ReadBool(section, kEmailReport, false);
    r.genReport = file.ReadBool(section, kGenReport, true);
    r.scheduled = file.ReadBool(section, kScheduled, false);

    // Read once, so the start and end dates fall back to the same day even around midnight.
    const LocalDateTime now = clock.Now();
    auto date = [&](std::string_view key, Date& out) {
        // A missing key yields today's date as text and parses normally. An empty value also means
        // today, without a note; an unparsable one means today and puts the key in `unreadable`.
        const std::string value = file.ReadString(section, key, dates.FormatDate(now.date));
        out = now.date;
        if (value.empty())
            return;
        if (const auto parsed = dates.ParseDate(value))
            out = *parsed;
        else
            r.unreadable.emplace_back(key);
    };
    date(kStartDate, r.startDate);
    date(kEndDate, r.endDate);
    // An empty value has no branch of its own here; it goes to ParseTime like any other text.
    const std::string time = file.ReadString(section, kBestTime, dates.FormatTime(now.time));
    r.bestTime = now.time;
    if (const auto parsed = dates.ParseTime(time))
        r.bestTime = *parsed;
    else
        r.unreadable.emplace_back(kBestTime);
    r.daysBetween = file.ReadString(section, kDaysBetween, "30");
    r.lastSub = text(kLastSub);
    return r;
}

} // namespace halvora
