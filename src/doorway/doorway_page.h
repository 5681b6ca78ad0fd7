// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "doorway/doorway_options.h"

#include <string>
#include <string_view>

namespace halvora {

// "Customize Doorway Page Content": the header, body and footer texts, lines separated by CR LF.
struct DoorwayTexts {
    std::string header;
    std::string body;
    std::string footer;

    bool operator==(const DoorwayTexts&) const = default;
};

// The texts of an installation that has none stored: "$title", six lines of body, "$copyright".
DoorwayTexts DefaultDoorwayTexts();

// What the page takes from the project: the values of its meta tags Title, Description, Copyright
// and Keywords, its stored "url" (the redirect's target) and the URL of the project editor (the
// links' target).
struct DoorwayProject {
    std::string title;
    std::string description;
    std::string copyright;
    std::string keywords;
    std::string storedUrl;
    std::string editorUrl;
};

// The two keyword menus: every piece of the keywords between commas becomes a link to `url`; the
// vertical menu puts "<br>" after each, the horizontal one starts with "|" and puts a blank before
// and " |" after each. Pieces after the first lose their leading blanks; the last is trimmed.
struct NavigationMenus {
    std::string vertical;
    std::string horizontal;
};
NavigationMenus BuildNavigationMenus(std::string_view keywords, std::string_view url);

// The redirect script: a function Start that sends the window to `url` (not called by the script).
std::string RedirectScript(std::string_view url);

// A link to `url` with the text `text`: <a href="url">text</a>.
std::string DoorwayLink(std::string_view url, std::string_view text);

// Fills the placeholders of a template, each everywhere, in this order (later ones are filled
// inside the texts that earlier ones inserted): $content, $footer, $header; $metatags (the
// elements, each followed by CR LF); $redirect; $tableborder, $cellpadding, $cellspacing; $pagebg;
// $title, $description, $copyright, $keywords; $vnav, $hnav; $url; $background, $bordercolor;
// $bodycolor, $bodyface, $bodysize; $tcolor, $tface, $tsize. Font sizes are written less 10.
std::string BuildDoorwayPage(std::string_view templateText, const DoorwayTexts& texts, const DoorwayOptions& options,
                             std::string_view metaTags, const DoorwayProject& project);

} // namespace halvora
