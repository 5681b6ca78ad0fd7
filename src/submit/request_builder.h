// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"
#include "core/http_client.h"
#include "engines/engine_record.h"

#include <string>
#include <string_view>

namespace halvora {

class Clock;
class ProjectStore;

// Every byte that is not an ASCII letter or digit becomes "%" and two upper-case hexadecimal
// digits: a blank is "%20", and "-", ".", "_", "/", ":" are encoded too.
std::string EncodeFormValue(std::string_view value);

// The request that fills in one target's form with one project's values.
struct EngineRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;       // GET: `cgi_url` + "?" + parameters; POST: `cgi_url`
    std::string body;      // POST: the parameters, sent as "application/x-www-form-urlencoded"
    std::string reference; // the referring page: `e_url`
    std::string parameters;
};

// What becomes of one record for one entry.
struct RequestVerdict {
    enum class Kind { NotSelected, Skipped, Request };
    Kind kind = Kind::NotSelected;
    EngineRequest request; // for Kind::Request
};

// The queue entry as the builder needs it.
struct RequestEntry {
    std::string_view targets; // the entry's "Submits to: ..." line
    std::string_view domain;
    std::string_view projectFile; // ProjectFileName of the project's name
};

// Where the builder reads the project, the category maps and today's date. The project file and
// "category.zro" are read anew for every record, so that a change during a run applies to the
// records that follow. A hidden text holding "$indexnowkey" gets the domain's IndexNow key, which
// is made and stored on first need.
struct RequestSources {
    ProjectStore& store;
    const DateTexts& dates;
    const Clock& clock;
};

// Whether a record's `enginetype` is among the kinds of a targets line: the lower-cased type
// occurs in the lower-cased line. An empty type is never selected.
bool IsSelectedType(std::string_view engineType, std::string_view targetsLine);

// The earliest date a project last submitted on `last` may go to a target of frequency `freq`
// again: "Daily" one day later, "Weekly" seven, "Monthly" one calendar month, "Yearly" twelve
// (a day the month lacks becomes its last day); any other text one day.
Date NextSubmissionDate(const Date& last, std::string_view freq);

// Decides for one record and one entry: not selected (the record's kind is not among the entry's
// targets), skipped (not due yet by the record's frequency, or a root-page-only target and the
// project is not the site's root page), or the request to send. `mainDatabase` tells whether the
// record comes from the main database (only there a record named "KESTRA" gets its marker pair).
RequestVerdict BuildEngineRequest(const EngineRecord& record, const RequestEntry& entry, bool mainDatabase,
                                  const RequestSources& sources);

} // namespace halvora
