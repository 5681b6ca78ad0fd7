// SPDX-License-Identifier: GPL-3.0-or-later
// The meta tag commands: the block of a project, injecting it into a page, stripping a page, and
// the doorway page of a project, with the logic of the MetaTags and Doorways panels.
#include "cli/cli.h"
#include "cli/command_services.h"
#include "cli/terminal_text.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "doorway/doorway_builder.h"
#include "metatags/meta_source.h"
#include "metatags/meta_tag_creator.h"
#include "metatags/meta_tag_editor.h"
#include "workspace/workspace.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace halvora::cli {

namespace {

// Takes a flag out of args; true when it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& name)
{
    const auto found = std::find(args.begin(), args.end(), name);
    if (found == args.end())
        return false;
    args.erase(found);
    return true;
}

// The arguments left are `count` positional ones, none of them an option.
bool Positional(const std::vector<std::string>& args, std::size_t count)
{
    return args.size() == count &&
           std::none_of(args.begin(), args.end(), [](const std::string& a) { return a.size() > 1 && a[0] == '-'; });
}

// Writes a result to OUT (atomically; an unchanged file is left alone) or to standard output.
void Emit(Context& context, const std::string& out, const std::string& bytes)
{
    if (out.empty()) {
        context.out << bytes;
        context.out.flush();
    } else if (ReadFileBytes(out) != bytes) {
        WriteFileAtomic(out, bytes);
    }
}

// A workspace over the installation with the meta tag list read and DOMAIN's PROJECT selected, as
// the window has it once the user picked that project.
class ProjectSession {
public:
    explicit ProjectSession(Context& context)
        : m_shared(context), m_workspace(m_shared.For(context.appDir)), m_context(context)
    {
    }

    // False, after saying why, when the domain or the project is not listed.
    bool Select(const std::string& domain, const std::string& project)
    {
        m_workspace.MetaTags().LoadMetaTagList();
        m_workspace.Lists().Load();
        if (m_workspace.Lists().SelectProjectByName(domain, project))
            return true;
        const auto& domains = m_workspace.Lists().DomainList();
        if (std::find(domains.begin(), domains.end(), domain) == domains.end())
            m_context.err << "duzuzidur-cli: no domain '" << TerminalText(domain) << "'\n";
        else
            m_context.err << "duzuzidur-cli: no project '" << TerminalText(project) << "' in domain '"
                          << TerminalText(domain) << "'\n";
        return false;
    }

    Workspace& Get() { return m_workspace; }

private:
    CommandServices m_shared;
    Workspace m_workspace;
    Context& m_context;
};

} // namespace

// The project's meta tag block exactly as Paste MetaTags inserts it: a CR after each element.
int RunMetaTags(Context& context)
{
    if (!Positional(context.args, 2)) {
        return context.WrongUsage();
    }
    ProjectSession session(context);
    if (!session.Select(context.args[0], context.args[1]))
        return 2;
    Emit(context, "", session.Get().MetaTags().BuildMetaTagBlock());
    return 0;
}

// Loads a page, deletes its meta tags (unless --keep), injects the project's block after its head
// tag and writes it as Save As does. A page without a head tag is written unchanged, status 1.
int RunInject(Context& context)
{
    std::vector<std::string> args = context.args;
    std::string out;
    bool keep = false;
    try {
        TakeOption(args, "-o", out);
        keep = TakeFlag(args, "--keep");
    } catch (const std::invalid_argument&) {
        args.clear();
    }
    if (!Positional(args, 3)) {
        return context.WrongUsage();
    }
    ProjectSession session(context);
    if (!session.Select(args[0], args[1]))
        return 2;
    MetaTagEditor& editor = session.Get().MetaEditor();
    editor.LoadFile(args[2]);
    if (!keep)
        editor.MetaDeleteClick();
    if (!editor.MetaInjectClick()) {
        context.err << MessageText(msg::kNoHeadTag) << "\n";
        Emit(context, out, ReadFileBytes(args[2]).value_or(""));
        return 1;
    }
    Emit(context, out, SaveAsText(editor.Source()));
    return 0;
}

// Deletes a page's meta tags and its title, as Delete MetaTags does, and writes it as Save As does.
int RunStrip(Context& context)
{
    std::vector<std::string> args = context.args;
    std::string out;
    try {
        TakeOption(args, "-o", out);
    } catch (const std::invalid_argument&) {
        args.clear();
    }
    if (!Positional(args, 1)) {
        return context.WrongUsage();
    }
    Emit(context, out, SaveAsText(DeleteMetaTags(ReadSourceFile(args[0]))));
    return 0;
}

// The project's doorway page as Preview builds it from the stored options and texts, written as
// Save As writes it. An empty Title meta tag is told on standard error; the page is still written.
int RunDoorway(Context& context)
{
    std::vector<std::string> args = context.args;
    std::string out;
    std::string number = "1";
    try {
        TakeOption(args, "-o", out);
        TakeOption(args, "--template", number);
    } catch (const std::invalid_argument&) {
        args.clear();
    }
    static const std::vector<std::string> numbers = {"1", "2", "3", "4", "5", "6", "7", "8"};
    const auto chosen = std::find(numbers.begin(), numbers.end(), number);
    if (!Positional(args, 2) || chosen == numbers.end()) {
        return context.WrongUsage();
    }
    ProjectSession session(context);
    if (!session.Select(args[0], args[1]))
        return 2;
    DoorwayBuilder& builder = session.Get().Doorway();
    builder.LoadAtStart();
    const std::string page = builder.BuildPage(static_cast<int>(chosen - numbers.begin()));
    Emit(context, out, SaveAsText(page));
    return 0;
}

} // namespace halvora::cli
