// SPDX-License-Identifier: GPL-3.0-or-later
#include "submit/request_builder.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/text.h"
#include "engines/category_map.h"
#include "engines/engine_counts.h"
#include "store/indexnow_key.h"
#include "store/project_record.h"
#include "store/project_store.h"

namespace halvora {

namespace {

// Decides what one target record means for one queue entry and, when a submission is due, writes
// the HTTP request for it. BuildEngineRequest tests the record's type, then its due date and
// root-page rule, and has the parameters assembled only for a record that passes. The record's
// columns supply the target's own field names while the project supplies the values, so a column
// left empty drops that field. The functions keep no state between calls: project, category map
// and date come through RequestSources.
constexpr std::string_view kIndexOnly = "Index Only";
constexpr std::string_view kRootProject = "Index";
constexpr std::string_view kKestraPair = "&software=kestraFFF";
constexpr std::string_view kIndexNowKeyPlaceholder = "$indexnowkey";

bool IsAsciiAlnum(unsigned char c)
{
    // The explicit ranges make the answer independent of the locale, and bytes from 0x80 up fail
    // them all, so UTF-8 text is encoded byte by byte.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Puts '&' before the first pair too, which ParameterText takes off at the end. The name goes in
// unencoded, as the record spells it.
void AppendPair(std::string& text, std::string_view name, std::string_view value)
{
    text += '&';
    text += name;
    text += '=';
    text += EncodeFormValue(value);
}

// The date of the project's last submission: its `lastsub`, or one year before today when that is
// missing, empty or no date (such a project counts as never submitted and is due everywhere).
Date LastSubmission(const ProjectRecord& project, const RequestSources& sources)
{
    const Date today = sources.clock.Today();
    if (!project.lastSub.empty())
        if (const auto date = sources.dates.ParseDate(project.lastSub))
            return *date;
    // Twelve months back is just enough for the longest frequency: a "Yearly" target then falls
    // due today, and BuildEngineRequest skips only when today is before the due date.
    return AddMonths(today, -12);
}

// The record's hidden text with "$indexnowkey" filled with the domain's IndexNow key, made on first
// need. A key that cannot be had (the domain is gone, its list file cannot be written) leaves the
// value empty: the target refuses the request and the run counts it as failed.
std::string HiddenText(const EngineRecord& record, std::string_view domain, const RequestSources& sources)
{
    const std::string& hidden = record[EngineColumn::Hidden];
    // Records without the placeholder leave here, so a key is made only for a domain that has a
    // target asking for one.
    if (hidden.find(kIndexNowKeyPlaceholder) == std::string::npos)
        return hidden;
    std::string key;
    try {
        key = EnsureIndexNowKey(sources.store, domain);
    } catch (const PlatformError&) {
    }
    return ReplaceAll(hidden, kIndexNowKeyPlaceholder, key);
}

std::string ParameterText(const EngineRecord& record, const ProjectRecord& project, std::string_view domain,
                          bool mainDatabase, const RequestSources& sources)
{
    std::string text;
    auto field = [&](EngineColumn column, std::string_view value) {
        const std::string& name = record[column];
        // An empty column means the target has no such field. An empty project value is still
        // sent, as "name=".
        if (!name.empty())
            AppendPair(text, name, value);
    };
    field(EngineColumn::Url, project.url);
    field(EngineColumn::Title, project.title);
    field(EngineColumn::Descr, project.description);
    const std::string& catType = record[EngineColumn::CatType];
    if (!project.category.empty() && !catType.empty()) {
        const CategoryMap categories(sources.store.AppDir());
        AppendPair(text, record[EngineColumn::Cat], categories.Lookup(catType, project.category));
    }
    field(EngineColumn::FName, project.firstName);
    field(EngineColumn::LName, project.lastName);
    field(EngineColumn::Company, project.company);
    field(EngineColumn::Add1, project.address1);
    field(EngineColumn::Add2, project.address2);
    field(EngineColumn::Email, project.altEmail);
    field(EngineColumn::City, project.city);
    field(EngineColumn::State, project.state);
    field(EngineColumn::Zip, project.zip);
    field(EngineColumn::Country, project.country);
    field(EngineColumn::Phone, project.phone);
    field(EngineColumn::Fax, project.fax);
    field(EngineColumn::Key1, project.keywords);
    field(EngineColumn::Username, project.username);
    field(EngineColumn::Password, project.password);
    // Appended as it stands, with no '&' added and no encoding, so the record's hidden text has to
    // bring its own separators.
    text += HiddenText(record, domain, sources);
    if (mainDatabase && record[EngineColumn::EName] == kKestraName)
        text += kKestraPair;
    // Removes the separator in front of the first pair: "&url=a&title=b" becomes "url=a&title=b".
    if (!text.empty() && text.front() == '&')
        text.erase(0, 1);
    return text;
}

} // namespace

std::string EncodeFormValue(std::string_view value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Three characters per byte is the worst case, so the loop needs no further allocation.
    encoded.reserve(value.size() * 3);
    for (const char c : value) {
        // A plain char may be signed; without the cast a byte such as 0xC3 could give a negative
        // index into kHex. As unsigned it splits into 12 and 3 and becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (IsAsciiAlnum(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

bool IsSelectedType(std::string_view engineType, std::string_view targetsLine)
{
    // Searching for an empty string succeeds at position 0, hence the separate test. The match is
    // a plain substring search, so a type that is part of a longer word in the line is selected as
    // well.
    return !engineType.empty() && AsciiLower(targetsLine).find(AsciiLower(engineType)) != std::string::npos;
}

// The names are compared with their exact case, so "weekly" takes the one-day path at the end.
Date NextSubmissionDate(const Date& last, std::string_view freq)
{
    if (freq == "Weekly")
        return AddDays(last, 7);
    if (freq == "Monthly")
        return AddMonths(last, 1);
    if (freq == "Yearly")
        return AddMonths(last, 12);
    return AddDays(last, 1); // "Daily" and anything else
}

RequestVerdict BuildEngineRequest(const EngineRecord& record, const RequestEntry& entry, bool mainDatabase,
                                  const RequestSources& sources)
{
    RequestVerdict verdict;
    // Tested before the project is read, so an unselected record costs no file access; the fresh
    // verdict already says NotSelected.
    if (!IsSelectedType(record[EngineColumn::EngineType], entry.targets))
        return verdict;

    const ProjectRecord project = sources.store.ReadProject(entry.domain, entry.projectFile);
    const Date due = NextSubmissionDate(LastSubmission(project, sources), record[EngineColumn::EFreq]);
    const bool rootOnly = record[EngineColumn::EIndex] == kIndexOnly;
    // The due day itself is allowed: a "Weekly" target last served on 1 March is skipped on 7
    // March and gets a request on 8 March.
    if (sources.clock.Today() < due || (rootOnly && entry.projectFile != kRootProject)) {
        verdict.kind = RequestVerdict::Kind::Skipped;
        return verdict;
    }

    verdict.kind = RequestVerdict::Kind::Request;
    EngineRequest& request = verdict.request;
    request.parameters = ParameterText(record, project, entry.domain, mainDatabase, sources);
    request.reference = record[EngineColumn::EUrl];
    // Only the exact text "POST" selects that method; any other value, an empty one included,
    // sends the parameters in the address.
    if (record[EngineColumn::Method] == "POST") {
        request.method = HttpMethod::Post;
        request.url = record[EngineColumn::CgiUrl];
        request.body = request.parameters;
    } else {
        request.method = HttpMethod::Get;
        request.url = record[EngineColumn::CgiUrl] + "?" + request.parameters;
    }
    return verdict;
}

} // namespace halvora
