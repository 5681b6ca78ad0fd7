// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/command_services.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/secret.h"
#include "intake/wizards.h"
#include "platform/user_secret_key.h"
#include "store/url.h"
#include "workspace/workspace.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace halvora::cli {

namespace {

// The options and the wizard field each one fills.
struct FieldOption {
    const char* name;
    // A pointer to member, so one loop can write any field of a form and the length check can find
    // an option by the field it fills.
    std::string WizardForm::*member;
};

// Read in both directions: parsing goes from option name to field, and the length check goes from
// field back to option name. The URL has no row because it is the positional argument.
constexpr FieldOption kOptions[] = {
    {"--category", &WizardForm::category},
    {"--first", &WizardForm::firstName},
    {"--last", &WizardForm::lastName},
    {"--email", &WizardForm::email},
    {"--alt-email", &WizardForm::altEmail},
    {"--company", &WizardForm::company},
    {"--address1", &WizardForm::address1},
    {"--address2", &WizardForm::address2},
    {"--city", &WizardForm::city},
    {"--state", &WizardForm::state},
    {"--zip", &WizardForm::zip},
    {"--country", &WizardForm::country},
    {"--phone", &WizardForm::phone},
    {"--fax", &WizardForm::fax},
    {"--password", &WizardForm::password},
};

} // namespace

// Adds a URL as the New Domain wizard does with "Add Just this Project" when its domain is not
// listed, and as the New Project wizard does (with that domain selected) when it is.
int RunAdd(Context& context)
{
    // A copy, because TakeOption removes what it finds and the context's own list stays whole.
    std::vector<std::string> args = context.args;
    WizardForm form;
    try {
        for (const FieldOption& option : kOptions)
            TakeOption(args, option.name, form.*option.member);
    } catch (const std::invalid_argument& error) {
        return context.WrongUsage(error.what());
    }
    // With the known options taken out, only the URL may be left. An unknown option fails here,
    // either by its leading dashes or by making the count two or more. A lone "-" passes.
    if (args.size() != 1 || (args[0].size() > 1 && args[0].rfind("--", 0) == 0)) {
        return context.WrongUsage();
    }
    form.url = args[0];
    // A password of "-" means one line from standard input, which keeps the real one off the
    // command line. At end of input the password is empty.
    if (form.password == "-") {
        form.password.clear();
        std::getline(std::cin, form.password);
        // getline drops only the line feed, so a line ending in CR LF would leave a CR in the
        // password.
        if (!form.password.empty() && form.password.back() == '\r')
            form.password.pop_back();
    }
    // What the wizard's edits could not hold is refused rather than cut.
    for (const WizardFieldInfo& field : WizardFields()) {
        // A limit of 0 means no limit. The size is in bytes, so a multibyte character counts more
        // than once; a value of exactly maxBytes passes.
        if (field.maxBytes == 0 || (form.*field.member).size() <= field.maxBytes)
            continue;
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&field](const FieldOption& o) { return o.member == field.member; });
        const std::string name = option == std::end(kOptions) ? "the URL" : option->name;
        context.err << "The value of " << name << " is longer than " << field.maxBytes << " bytes.\n";
        // Status 1, not 2: the command line was well formed but its value is refused, before the
        // workspace is opened.
        return 1;
    }

    CommandServices services(context);
    Workspace workspace(services.For(context.appDir));
    workspace.LoadAtStart();
    IntakeWizards wizards(workspace.Lists(), workspace.Dialogs(), workspace.Secrets(), nullptr);

    const auto& domains = workspace.Lists().DomainList();
    const auto listed = std::find(domains.begin(), domains.end(), DomainFromUrl(form.url));
    IntakeWizards::Outcome outcome;
    // An empty URL takes the domain branch whatever the lookup found.
    if (!form.url.empty() && listed != domains.end()) {
        // The lists select by index, so the iterator becomes its distance from the start: the
        // third domain gives 2. The selection comes before the click, which adds to the selected
        // domain.
        workspace.Lists().SelectDomain(static_cast<int>(listed - domains.begin()));
        wizards.ProjectForm() = form;
        outcome = wizards.AddProjectClick(AddChoice::JustAdd);
    } else {
        wizards.DomainForm() = form;
        outcome = wizards.AddDomainClick(AddChoice::JustAdd);
    }
    // Any outcome other than Added gives status 1.
    return outcome == IntakeWizards::Outcome::Added ? 0 : 1;
}

} // namespace halvora::cli
