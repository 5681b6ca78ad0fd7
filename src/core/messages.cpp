// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/messages.h"

#include "core/text.h"

#include <bit>

namespace halvora {

// Gives access to the one table behind all texts in this file. It is built on the first call and
// lives until the program ends, so the reference stays valid and other static objects may use it
// while they are being initialised. C++ guarantees that only one thread builds it; afterwards it
// is only read, as callers get it as const.
const std::vector<MessageRow>& MessageTable()
{
    // Each row is a key, a text and, for section headings only, a third value of true. Keys must
    // differ by more than case, since lookups ignore case. Where a text runs over several lines,
    // the compiler joins the pieces with nothing between them, so the space between two words must
    // stand inside one of the pieces. "%1" to "%9" are filled by MessageWith; markers such as
    // $name, $count or $url are left alone by it. Keys such as "TagListBox" are names of controls,
    // so renaming a control means renaming its row.
    static const std::vector<MessageRow> table = {
        {"[lables]", "", true},
        {"label2", "URL:"},
        {"label21", "Category:"},
        {"label4", "Description:"},
        {"label23", "First Name:"},
        {"label27", "Last Name:"},
        {"label28", "Main Email:"},
        {"label5", "Alternate Email:"},
        {"label29", "Company:"},
        {"label31", "Address 1:"},
        {"label32", "Address 2:"},
        {"label33", "City:"},
        {"label69", "State:"},
        {"label34", "Zip/Postal:"},
        {"label35", "Country:"},
        {"label39", "Phone:"},
        {"label70", "Fax:"},
        {"label6", "Password:"},
        {"label3", "Title:"},
        {"label19", "Keywords:"},
        {"label1", "Minimum Required Fields"},
        {"label15", "Status: Disabled"},
        {"label13", "Scheduled:"},
        {"label14", "Manual Engine Count"},
        {"label11", "Total:"},
        {"label12", "Completed:"},
        {"label9", "End the submission on this date."},
        {"label8", "Start the submission on this date."},
        {"label7", "How many days between submissions?"},
        {"label10", "What time of day is the best time to submit?"},
        {"submitnetworks", "Submit to Link Networks"},
        {"submitffa", "Submit to FFA's, Classifieds"},
        {"submitengines", "Submit to search engines"},
        {"submitcustom", "Submit to custom database"},
        {"genreport", "Generate report after submission"},
        {"emailreport", "E-mail report after submission"},
        {"17", "Please complete this entire form then proceed to \"Step 2\""},
        {"19", "Import Spider Options"},
        {"25", "Max pages to Import"},
        {"26", "How many Levels deep do you want to spider?"},
        {"27", "What extensions do you want to import?"},
        {"30", "Close"},
        {"31", "Add New Domain"},
        {"33", "Import Status"},
        {"34", "Url's Found"},
        {"35", "Url's Spidered"},
        {"36", "Import Monitor"},
        {"41", "Project - Information"},
        {"42", "Project - Options"},
        {"43", "Project - Schedule"},
        {"44", "Project - History"},
        {"45", "Projects"},
        {"46", "Domains"},
        {"59", "By using the project options can customize each project independently. <br>Set each project option "
               "depending on where you want the project submitted to and whether a report needs to be created."},
        {"60", "Scheduling your projects for submission can be the most affective way to promote your site. You can "
               "activate your project to submit at a specific time, day and even how many days between submissions. "
               "<br><b>Note:</b> Search engine rules are followed on all engines ffas and networks. This means if some "
               "search engines only allow submissions every 30 days and you have it set to submit once a week the "
               "search engine will be skipped during that scheduled submission. Go to the submit tab to start the "
               "Scheduler after you have activated your projects. "},
        {"61", "Auto Submission"},
        {"62", "Manual Submissions"},
        {"63", "Scheduled Submissions"},
        {"64", "Engine activity during submission"},
        {"65", "Add Checked Projects"},
        {"66", "Start Scheduler"},
        {"67", "Stop Scheduler"},
        {"70", "Sheduler Activity Log"},
        {"71", "Clear Log"},
        {"72", "Scheduled projects list (Scheduler must be running to activate list)"},
        {"74", "Projects to submit"},
        {"77", "Pause"},
        {"78", "Reset"},
        {"79", "Start"},
        {"80", "Stop"},
        {"81", "Activate scheduled submission for this project"},
        {"86", "Scheduler options"},
        {"87", "Schedule tips"},
        {"94", "Project option tips"},
        {"95", "Step 1"},
        {"96", "Step 2"},
        {"97", "Add New Project"},
        {"98", "Please complete the \"URL\" or the entire form then proceed to \"Step 2\""},
        {"99", "Add Project Options"},
        {"100", "Add Project and Import all pages. \"Automatically add the pages as projects\""},
        {"101", "Add Project and Import all pages. \"I will add them manually when completed\""},
        {"102", "Add Just this Project  \"I will fill out the rest\""},
        {"103", "Add Just this Project and \"Import the title, description and keywords\""},
        {"104", "Add Project"},
        {"105", "Click \"Add Project\" to add your new project or close if you do not want to add it now!"},
        {"106", "Status: <b>Submission Complete...</b>"},
        {"107", "Submits to: Engines,FFAs,Networks"},
        {"108", "Total: 50"},
        {"109", "OK: 50"},
        {"110", "Failed: 0"},
        {"111", "Timeout: 0"},
        {"112", "Test Website [/index1.htm]"},
        {"113", "http://www.example.com/index1.htm"},
        {"114", "Test Title"},
        {"115", "Test Description"},
        {"116", "Test,Keywords,"},
        {"117", "Business"},
        {"118", "Test Engine"},
        {"119", "OK"},
        {"120", "ENGINE"},
        {"121", "Template Html Document"},
        {"122", "All Files"},
        {"123", "Completed"},
        {"124", "View Report"},
        {"125", "No"},
        {"126", "Generate Report: Yes"},
        {"127", "Yes"},
        {"128", "Request Timeout"},
        {"129", "Status: <b>Submission Paused...</b>"},
        {"130", "Submission Stopped"},
        {"131", "Status: <b>Submission Stopped</b>"},
        {"132", "Could not resolve to host"},
        {"133", "Failed:"},
        {"134", "Timeout:"},
        {"135", "Skipped"},
        {"136", "Status: <b>Under Promotion...</b>"},
        {"137", "Status: <b>Under Promotion (Scheduled)...</b>"},
        {"138", "Waiting to submit"},
        {"139", "(Scheduled)"},
        {"140", "Status: <b>Checking for updates...</b>"},
        {"141", "Downloading database updates..."},
        {"142", "Downloading software updates..."},
        {"143", "Status:"},
        {"144", "There was an error downloading the update Code"},
        {"145", "To complete this update please shut down and restart this software"},
        {"146", "Status: <b>Update Completed</b>"},
        {"147", "Status: <b>Connecting...</b>"},
        {"148", "Ranking Database Updated"},
        {"149", "Database Categories Updated"},
        {"150", "Manual Database Updated"},
        {"151", "Main Database Updated"},
        {"154", "Software Updates: <b>Current</b>"},
        {"155", "Software Updates: <b>Update available</b>"},
        {"156", "Databases: <b>Current</b>"},
        {"157", "Databases: <b>Update available</b>"},
        {"158", "Status: <b>Update check completed</b>"},
        {"159", "<b>Checking for updates</b>"},
        {"160", "Status: <b>Connecting...</b>"},
        {"161", "Software Databases:"},
        {"162", "Software Updates:"},
        {"163", "Html Document"},
        {"164", "Title"},
        {"165", "Description"},
        {"166", "Keywords"},
        {"167", "Downloading..."},
        {"168", "Connecting..."},
        {"169", "Inject Html Document"},
        {"170", "Your database needs to be updated. Do you want to update now?"},
        {"174", "You have to create a domain before you can pake a project."},
        {"175", "You have no domain groups created. Do you want to create your first Domain group now?"},
        {"176", "Your doorway page is incomplete. You need to create your metatags for the doorway page to be created "
                "properly."},
        {"dbupdate", "Update"},
        {"updatebardbitem", "Databases Updates"},
        {"updatebarsoftitem", "Software Updates"},
        {"updatestatuscaption", "Update Status"},
        {"restartcaption", "Update"},
        {"restartinstalled", "Update Installed"},
        {"metanone", "None"},
        {"metatoolong", "Important! $name is to long"},
        {"metatooshort", "Important! $name to short"},
        {"metakeepbelow", "Hint: Keep your $name length below $count characters"},
        {"metakeepabove", "Hint: Keep your $name length above $count characters"},
        {"TagListBox", "MetaTag Selection"},
        {"TagNameCaption", "Meta Tag Name:"},
        {"TagCheck", "Include when building meta tags"},
        {"CharCountCaption", "Characters Count"},
        {"WordCountCaption", "Word Count"},
        {"WarningsCaption", "Warnings:"},
        {"HintsCaption", "Hints:"},
        {"TagViewBox", "Meta Tag Viewer"},
        {"MetaCopy", "Copy from project"},
        {"MetaLF", "Load File"},
        {"MetaLURL", "Load URL"},
        {"MetaPaste", "Paste MetaTags"},
        {"MetaSave", "Save As"},
        {"MetaDelete", "Delete MetaTags"},
        {"MetaInject", "Inject MetaTags"},
        {"MetaGo", "Go"},
        {"MetaSourceBox", "Source Code Viewer"},
        {"DoorBorderLabel", "Border Size"},
        {"DoorBorderColorLabel", "Border Color"},
        {"DoorPageBgColorLabel", "Page BgColor"},
        {"DoorTableBgColorLabel", "Table BgColor"},
        {"DoorCellpaddingLabel", "CellPadding"},
        {"DoorCellspacingLabel", "CellSpacing"},
        {"DoorTitleFontLabel", "Title Font Style"},
        {"DoorBodyFontLabel", "Body Font Style"},
        {"DoorJavaLabel", "Java Redirect"},
        {"DoorHeaderBox", "Header"},
        {"DoorBodyBox", "Body"},
        {"DoorFooterBox", "Footer"},
        {"SaveDoorProp", "Save Properties"},
        {"DoorTemplatesBox", "Select Table Style"},
        {"doortemplate", "Template $number"},
        {"DoorPre", "Preview"},
        {"DoorSave", "Save As"},
        {"schstatusrunning", "Status: Running"},
        {"schstarting", "Starting Sheduler..."},
        {"schshutdown", "Windows shutdown detected..."},
        {"schrestarting", "Restarting Sheduler..."},
        {"schisrunning", "Scheduler is running..."},
        {"schhint", "Hint: you may close the program and the scheduler will remain running"},
        {"schtrayhint", "in your task bar \"Right click the spinning clock to re open the software\""},
        {"schdisabled", "Scheduler Disabled"},
        {"schdetected", "Sheduled project detected..."},
        {"schadding", "Adding Project to Auto submitter"},
        {"schalready", "Project removed (Already Submitted)"},
        {"schgone", "Project removed (its project file no longer exists)"},
        {"schunreadable", "Skipped $entry: \"$text\" cannot be read as a date or time"},
        {"schtrayopen", "Open"},
        {"[errors]", "", true},
        {"nofname", "You forgot to enter your first name."},
        {"nolname", "You forgot to enter your last name."},
        {"noemail", "You forgot to enter your email address."},
        {"noaltemail", "You forgot to enter your alternate email address."},
        {"nourl", "You forgot to enter a URL."},
        {"nocategory", "You forgot to enter a Category."},
        {"duplicatedomain",
         "This domain is already in your domains list use \"New Project\" to add another url to this "
         "domain."},
        {"nodomainselect", "You have not selected a domain to Delete"},
        {"noprojectselect", "You have not selected a project to Delete"},
        {"duplicateproject", "This project is already in your Projects list. Please use a different url to make a new "
                             "project."},
        {"wrongdomain", "You can not add a different domain to this project group. Select \"New Domain' to add this "
                        "url."},
        {"skippro", "One or more of your projects has already been submitted today and will be skipped."},
        {"nodbedit", "Sorry you can not edit the database while a submission is active."},
        {"reserveddomain", "\"%1\" cannot be used as a domain name: its list file would be one of the program's own "
                           "files."},
        {"listlinename", "\"%1\" cannot be kept in a list: a name may not begin with \"[\", \";\" or \"#\", and may "
                         "not hold \"=\"."},
        {"sameprojectfile", "\"%1\" cannot be added: its files would be those of the project \"%2\" of this domain "
                            "(\"/\" and \"_\" give the same file name)."},
        {"badurl", "\"%1\" is not a web address. Enter an address that begins with http:// or https:// and names a "
                   "host, such as https://www.example.com/."},
        {"valuetoolong", "The %1 is too long to be stored: it may hold at most %2 bytes."},
        {"passwordtoolong", "The password is too long to be stored: it may hold at most %1 bytes."},
        {"keyunusable", "Stored passwords cannot be opened, and the key file was left as it is."},
        {"sealeddamaged", "The stored password was sealed with another key or is damaged."},
        {"passwordunopened", "A stored password cannot be opened: %1 It is kept as it is; type a new password to "
                             "replace it."},
        {"enginefileclosed", "The submission cannot start: the target database \"%1\" is not open."},
        {"cannotopenfile", "The file \"%1\" could not be opened with the desktop's default program."},
        {"rankbadtop", "\"Check in Top\" must be a whole number of at least 10."},
        {"rankbadurl", "Invalid URL"},
        {"updatenoserver", "No update server is set: put its address into updatecheck in the [Application] section "
                           "of zaz.ini."},
        {"updatenokey", "The cabinet was refused: no valid update key is set (updatekey in zaz.ini)."},
        {"updatenosignature", "The cabinet was refused: its signature could not be downloaded. Code"},
        {"updatebadsignature", "The cabinet was refused: its signature is malformed."},
        {"updatewrongsignature", "The cabinet was refused: its signature does not match it."},
        {"updatenotacabinet", "The cabinet was refused: it is not a cabinet file."},
        {"updatedamagedcabinet", "The cabinet was refused: it is damaged."},
        {"updatecabinettoolarge", "The cabinet was refused: it holds too many files or too much data."},
        {"updateunsafename", "The cabinet was refused: it holds a file name that leaves the installation folder:"},
        {"updatebadvalue", "A value is missing or not an integer:"},
        {"updatenotinstalled", "The update could not be installed:"},
        {"restartnotinstalled", "The software update was not installed:"},
        {"softwarebypackagemanager", "Install it with your system's package manager."},
        {"notthereyet", "This part of the program is not there yet in this version."},
        {"quitmenu", "Quit"},
        {"updatesbypackagemanager",
         "This program was installed as a package: Update brings the databases, and the program itself is "
         "updated by your system's package manager."},
        {"pagetoolarge", "The page is larger than $count MB."},
        {"pagenotloaded", "The page $url could not be loaded: $reason"},
        {"noheadtag", "The page has no head tag: the meta tags were not injected."},
        {"indexnowmenu", "IndexNow: Submit Checked Projects"},
        {"indexnowgroup", "IndexNow"},
        {"indexnowkeylabel", "Key of this domain:"},
        {"indexnowsavekeyfile", "Save key file..."},
        {"indexnowcheckkeyfile", "Check key file"},
        {"indexnowkeyfiletype", "Text files (*.txt)"},
        {"indexnowhint", "Search engines that take part in IndexNow (Bing, Yandex, Seznam, Naver, Yep) learn about "
                         "your pages from one submission. Save the key file, upload it to the top folder of your "
                         "site, check it, then use Submit > IndexNow: Submit Checked Projects."},
        {"indexnownodomain", "The domain \"%1\" is not in the domain list, so it has no IndexNow key."},
        {"indexnowkeybad", "The IndexNow key stored for the domain \"%1\" in \"%2\" is not a valid key (8 to 128 "
                           "letters, digits and \"-\"). It is kept as it is; correct or remove it."},
        {"indexnowbusy", "An IndexNow request is still in progress; wait until it has ended."},
        {"indexnownoaddress", "The domain \"%1\" has no project with an http:// or https:// address to send."},
        {"indexnowbadendpoint", "The IndexNow endpoint \"%1\" is not an http:// or https:// address (zaz.ini, "
                                "section [IndexNow], key endpoint)."},
        {"indexnowresult", "IndexNow: %1 %2 for %3 URL(s) of %4 sent to %5."},
        {"indexnowunsent", "The remaining %1 URL(s) were not sent."},
        {"indexnowleftout", "%1 address(es) were left out because they are not on %2: %3"},
        {"indexnow200", "The URLs were received and the key was accepted."},
        {"indexnow202", "The URLs were received; the key is not validated yet. The search engines will fetch your "
                        "key file to check it."},
        {"indexnow400", "The request was refused as malformed (bad request)."},
        {"indexnow403", "The key is not valid: the key file was not found on your site or does not hold the key."},
        {"indexnow422", "The URLs do not belong to the host, or the key does not match the key file."},
        {"indexnow429", "Too many requests: the search engine suspects spam. Wait before you submit again."},
        {"indexnowotherstatus", "The endpoint answered with a status that IndexNow does not describe."},
        {"indexnownoreply", "No reply came: %1"},
        {"keyfileok", "The key file %1 holds the key."},
        {"keyfilestatus", "The key file %1 was not found: the server answered %2 %3."},
        {"keyfilenoreply", "The key file %1 could not be fetched: %2"},
        {"keyfileempty", "The key file %1 is empty; it must hold the key."},
        {"keyfileother", "The key file %1 does not hold the key; it holds: %2"},
        {"keyfilesaved", "The key file was saved as \"%1\". Upload it to your site so that it can be fetched at %2, "
                         "then press \"Check key file\"."},
        {"indexnownoproject", "Select a project with a web address first."},
        {"indexnownokeyyet", "made when it is first needed"},
        {"helppagemissing", "The help page %1 cannot be found. The help files of this installation may be "
                            "incomplete."},
        {"[question]", "", true},
        {"deletedomain", "Are you sure you want to delete the domain and all projects?"},
        {"deletedomainall", "Are you sure you want to delete all domains and projects?"},
        {"deleteallpro", "Are you sure you want to delete all projects?"},
    };
    return table;
}

// Finds a text by walking the table from the top and returns a copy that the caller owns. The cost
// grows with the table, which matters only for code that asks very often. Section headings are
// passed over, so asking for "[errors]" gives an empty string and not a heading.
std::string MessageText(std::string_view key)
{
    // The first row that fits wins. A second row with the same key further down would never be
    // reached here, although CaptionsByName would take its text.
    for (const MessageRow& row : MessageTable())
        if (!row.header && EqualsNoCase(row.key, key))
            return std::string(row.text);
    // An unknown key is not reported in any way: the caller gets an empty string, the same as for
    // a row whose text is empty.
    return {};
}

// Fetches the text through MessageText and puts the arguments in by position: "%1" takes the
// first, "%2" the second, up to "%9". A marker may occur twice or out of order, which lets a
// reworded message move its values around. An unknown key gives an empty pattern and so an empty
// result, and the arguments are lost with it. The arguments are views, so the strings behind them
// must live until the call returns.
std::string MessageWith(std::string_view key, std::initializer_list<std::string_view> args)
{
    // One pass over the message: a "%2" inside the text put in for "%1" (a name, an address, a
    // server's answer) stays as it is.
    const std::string pattern = MessageText(key);
    std::string text;
    // Only a starting size to save reallocations; the string still grows when the arguments are
    // longer than their markers.
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The null character stands in for the missing neighbour of the last character, so a "%"
        // at the very end, as in "100%", is not read past and is copied like any other character.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Worked out before it is known that next is a digit. For other characters the number is
        // meaningless, and for those below '0' it wraps to a huge value, so n may be used only
        // after the range test on the next line.
        const auto n = static_cast<std::size_t>(next - '0');
        // Only one digit counts: "%10" is the first argument followed by "0". "%0" is no marker. A
        // number beyond the arguments given also fails the test, so with one argument "%2" stays
        // visible in the text instead of reading past the list. There is no escape for a percent
        // sign: in "%%1" the first "%" is copied and "%1" is still replaced.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && n <= args.size()) {
            // Markers count from 1 and the list from 0, hence n - 1. The test above guarantees
            // that n is at least 1 and at most the size of the list.
            text += *(args.begin() + (n - 1));
            // Skips the digit; the loop's own step then moves past it. Without this the "1" of
            // "%1" would be copied after the argument.
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// Collects the captions for a set of controls in one go, taking the control names themselves as
// keys of the table. A name without a row is simply missing from the result, so the caller can
// tell it from a control whose caption is empty. Names given twice lead to one entry.
std::map<std::string, std::string> CaptionsByName(const std::vector<std::string>& controlNames)
{
    std::map<std::string, std::string> captions;
    // Compares every row with every name, so the work is rows times names. The result is keyed by
    // the control's own spelling, not the table's: for a control "LABEL2" the entry is "LABEL2"
    // with the text "URL:", and the caller can look it up without caring about case. Should two
    // rows fit one name, the later one overwrites the earlier.
    for (const MessageRow& row : MessageTable())
        for (const std::string& name : controlNames)
            if (EqualsNoCase(name, row.key))
                captions[name] = std::string(row.text);
    return captions;
}

// Integer division that rounds to the nearest whole number and sends exact halves to the even
// neighbour: 8/3 gives 3, 5/2 gives 2 and 7/2 gives 4. It is meant for num of zero or more and den
// above zero. A den of zero is undefined, and a negative num would only be cut towards zero, as
// its remainder is never positive.
int DivideRoundHalfEven(int num, int den)
{
    int quotient = num / den;
    // Comparing twice the remainder with den tells below, at or above one half without floating
    // point. For 7/2 the remainder is 1 and twice is 2, equal to den: a tie.
    const int twice = 2 * (num % den);
    // A tie goes up only from an odd quotient: 7/2 starts at 3 and becomes 4, while 5/2 starts at
    // 2 and stays there.
    if (twice > den || (twice == den && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

// Computes the size of a message dialog and the place of each button from the size of its text and
// the set of buttons wanted. It only calculates and creates no controls. The width must be final
// before the step is taken from it, and the step before the buttons are placed. Example: a label
// of 150 by 40 with Yes, No and Cancel gives a dialog of 308 by 140, a step of 77 and buttons at x
// 32, 109 and 186, all at y 80.
DialogLayout LayoutDialog(int labelWidth, int labelHeight, DialogButtons buttons)
{
    DialogLayout layout;
    layout.width = labelWidth + 100;
    layout.height = labelHeight + 100;
    // One set bit is one button. The mask keeps the low eleven bits, so higher bits in the value
    // affect neither width nor step. std::popcount accepts only unsigned types, which
    // DialogButtons therefore has to be.
    const int n = std::popcount(buttons & 0x7FFu);
    // Widens the dialog when the text is too narrow for its buttons, at 100 per button. With three
    // buttons a width of 250 becomes 308, while exactly 300 is enough and stays as it is.
    if (layout.width < n * 100)
        layout.width = n * 100 + 8;
    // n buttons divide the width into n + 1 equal parts, one button to each inner boundary. Adding
    // 1 also keeps the divisor above zero when no button is set; the step is then the whole width
    // and the list stays empty. With one button a width of 305 gives 152 and 307 gives 154,
    // because halves go to the even number.
    layout.step = DivideRoundHalfEven(layout.width, n + 1);
    // This list alone decides the order from left to right; the numeric values of the buttons play
    // no part. A new button has to be added here and fall within the mask above: counted but not
    // listed, it would take up room in the step and never appear.
    static constexpr DialogButton order[] = {ButtonYes,   ButtonNo,     ButtonOk,  ButtonCancel, ButtonAbort,
                                             ButtonRetry, ButtonIgnore, ButtonAll, ButtonHelp};
    // Counts the buttons placed so far, not the position in the list, so buttons that are not
    // wanted leave no gap.
    int i = 0;
    for (const DialogButton button : order) {
        if (buttons & button) {
            // Raised before it is used, so the first button lands on the first step and not at the
            // left edge.
            ++i;
            // The left edge lies 45 to the left of the button's step and the top 60 above the
            // bottom of the dialog. In the example above the second button gets 2 * 77 - 45 = 109
            // and the top 140 - 60 = 80.
            layout.buttons.push_back({button, i * layout.step - 45, layout.height - 60});
        }
    }
    return layout;
}

// Turns the button pressed into the dialog's result code. It expects a single button, not a set of
// them: several bits combined match none of the cases unless their sum is itself one of the named
// values.
int ResultOf(DialogButton button)
{
    switch (button) {
    case ButtonYes: return ResultYes;
    case ButtonNo: return ResultNo;
    case ButtonOk: return ResultOk;
    case ButtonAbort: return ResultAbort;
    case ButtonRetry: return ResultRetry;
    case ButtonIgnore: return ResultIgnore;
    case ButtonAll: return ResultAll;
    // ButtonCancel has no case of its own and arrives here, and so does ButtonHelp, which
    // LayoutDialog can place as well. A newly added button also counts as Cancel until it gets its
    // own case, and having a default can keep the compiler from pointing that out.
    default: return ResultCancel;
    }
}

} // namespace halvora
