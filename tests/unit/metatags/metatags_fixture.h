// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"
#include "core/ini_file.h"
#include "metatags/meta_tag_creator.h"
#include "store/project_lists.h"
#include "store/project_store.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace halvora::test {

// Definitions of five tags: a list tag with an empty choice, hints on some.
inline constexpr const char* kTestDefinitions =
    "[Tags]\r\nTitle\r\nDescription\r\nKeywords\r\nRobots\r\nAuthor\r\n\r\n"
    "[Title]\r\nhint=Title hint\r\ncontent=text\r\ntype=name\r\n\r\n"
    "[Description]\r\ncontent=text\r\ntype=name\r\n\r\n"
    "[Keywords]\r\nhint=Keywords hint\r\ncontent=text\r\ntype=name\r\n\r\n"
    "[Robots]\r\nhint=Robots hint\r\ncontent=list\r\nlist=all,none,,noindex\r\n"
    "type=name\r\n\r\n"
    "[Author]\r\ncontent=text\r\ntype=http-equiv\r\n\r\n";

// An installation with the test definitions and the domain example.com with the projects "/b.htm"
// (first in list order) and "Index"; the creator follows the selected project as the workspace
// wires it.
struct MetaTagsFixture : ::testing::Test {
    TempDir dir;
    ManualClock clock;
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    RecordingDialogs dialogs;
    ProjectStore store{dir.Path(), dates, clock, nullptr};
    ProjectLists lists{store, dialogs};
    MetaTagCreator creator{lists, dir.Path()};
    Subscription follow;

    MetaTagsFixture()
    {
        dir.MakeInstallation();
        dir.Write("data/metatags.czc", kTestDefinitions);
        store.StoreDomainList({"example.com"}, "example.com");
        std::vector<std::string> names;
        for (const char* name : {"/b.htm", "Index"}) {
            names.emplace_back(name);
            IntakeRecord values;
            values.projectName = name;
            values.url = std::string("http://example.com/") + (name[0] == '/' ? name + 1 : "");
            values.title = "Project title of " + std::string(name);
            values.description = "Project description";
            values.keywords = "red, green ,blue";
            store.CreateProjectFile("example.com", names, values);
        }
        follow = lists.Events().Connect([this](ListEvent event) {
            if (event == ListEvent::ProjectLoaded)
                creator.ProjectSelected();
        });
    }

    // Writes lines into the [MetaTags] section of a project file.
    void WriteMetaTags(const std::string& projectFile, const std::vector<std::pair<std::string, std::string>>& keys)
    {
        IniFile file(ProjectPath(projectFile));
        for (const auto& [key, value] : keys)
            file.WriteString("MetaTags", key, value);
        file.UpdateFile();
    }
    std::string ProjectPath(const std::string& projectFile) const
    {
        return store.ProjectFilePath("example.com", projectFile);
    }
    std::string Stored(const std::string& projectFile, const std::string& key) const
    {
        return IniFile(ProjectPath(projectFile)).ReadString("MetaTags", key, "(absent)");
    }
    // Starts as the program does: the tag list, then the lists with the first project loaded.
    void Start()
    {
        creator.LoadMetaTagList();
        lists.Load();
    }
};

} // namespace halvora::test
