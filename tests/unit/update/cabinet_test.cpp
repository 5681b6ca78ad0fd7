// SPDX-License-Identifier: GPL-3.0-or-later
// Cabinets unpacked in memory, names that must not leave the folder, and the atomic writes.
#include "core/errors.h"
#include "support/cabinet_maker.h"
#include "support/temp_dir.h"
#include "update/cabinet.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace halvora;

namespace {

// Drives ReadCabinet over cabinets built in memory from a map of names and bytes, and
// WriteCabinetFiles over a temporary folder. The reader answers with a problem code and with
// entries looked up by stored name; the writer turns such names into paths below the folder.
// Escaping names are tried on the bare name check, through the reader and through the writer,
// since each of the three has to refuse them.
const std::map<std::string, std::string> kFiles = {
    {"update-info.txt", "db=2\r\n"},
    {"data/data.czc", std::string(5000, 'x') + "\r\n1,Engine,ENGINE\r\n"},
    {"data/sub/empty.txt", ""},
};

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask drops the file type bits, so results compare directly with values such as 0755.
    return info.st_mode & 0777;
}

} // namespace

TEST(Cabinet, UnpacksEveryFileWithItsStoredName)
{
    for (const bool compress : {false, true}) {
        const Cabinet cabinet = ReadCabinet(test::MakeCabinet(kFiles, compress));
        ASSERT_TRUE(cabinet.Ok());
        ASSERT_EQ(cabinet.files.size(), 3u);
        // Stored names use backslashes although the map's keys use slashes. Find ignores case but
        // not the separator, which is why the slash form below yields null.
        EXPECT_EQ(cabinet.Find("data\\data.czc")->bytes, kFiles.at("data/data.czc"));
        EXPECT_EQ(cabinet.Find("DATA\\SUB\\EMPTY.TXT")->bytes, "");
        EXPECT_EQ(cabinet.Find("update-info.txt")->bytes, "db=2\r\n");
        EXPECT_EQ(cabinet.Find("data/data.czc"), nullptr);
    }
}

TEST(Cabinet, RefusesWhatIsNoCabinetOrIsDamaged)
{
    const std::string good = test::MakeCabinet(kFiles);
    EXPECT_EQ(ReadCabinet("").problem, CabinetProblem::NotACabinet);
    EXPECT_EQ(ReadCabinet("<html>404 Not Found</html>").problem, CabinetProblem::NotACabinet);
    EXPECT_NE(ReadCabinet(good.substr(0, good.size() / 2)).problem, CabinetProblem::None);
    std::string corrupt = good;
    // A changed byte near the end leaves the leading magic intact, so the answer must be Damaged,
    // not NotACabinet.
    corrupt[corrupt.size() - 10] ^= 0x55;
    EXPECT_EQ(ReadCabinet(corrupt).problem, CabinetProblem::Damaged);
}

TEST(Cabinet, StoredNamesMustStayInsideTheFolder)
{
    // A name is judged component by component, split at either slash. Empty, "." and ".."
    // components are refused, even where the path would resolve inside the folder, as "data/../x"
    // does; dots within a longer component, as in "a..b", are fine.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"update-info.txt", true},
        {"data\\data.czc", true},
        {"data/x.txt", true},
        {"a..b\\c", true},
        {"", false},
        {"\\etc\\x", false},
        {"/etc/x", false},
        {"C:x", false},
        {"c:\\x", false},
        {"..\\x", false},
        {"../x", false},
        {"data\\..\\..\\x", false},
        {"data/../x", false},
        {"data\\..", false},
        {"data\\\\x", false},
        {"data\\", false},
        {".", false},
        {"data\\.", false},
        {".\\x", false},
        {".x\\y.", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeStoredName(c.name), c.safe) << c.name;
    EXPECT_EQ(DiskPathOf("data\\sub\\x.txt"), "data/sub/x.txt");
}

TEST(Cabinet, AnEscapingNameRefusesTheWholeCabinet)
{
    // gcab stores "xx\evil.txt" for a folder "xx"; the bytes then get the name under test, which
    // has the same length.
    const std::string made = test::MakeCabinet({{"a.txt", "fine"}, {"xx/evil.txt", "evil"}});
    // The untouched cabinet has to read well first, so that a refusal below can come only from the
    // new name.
    ASSERT_TRUE(ReadCabinet(made).Ok());
    for (const std::string name : {"..\\evil.txt", "\\x\\evil.txt", "C:\\evil.txt", "../evil.txt", "x\\..\\il.txt"}) {
        const Cabinet cabinet = ReadCabinet(test::RenameStored(made, "xx\\evil.txt", name));
        EXPECT_EQ(cabinet.problem, CabinetProblem::UnsafeName) << name;
        EXPECT_EQ(cabinet.unsafeName, name);
        // The harmless "a.txt" is withheld too: one bad name leaves nothing to unpack.
        EXPECT_TRUE(cabinet.files.empty());
    }
}

TEST(Cabinet, WritesEachFileAtItsPathKeepingTheModeOfWhatItReplaces)
{
    test::TempDir dir;
    dir.Write("data/data.czc", "old");
    dir.Write("duzuzidur", "old program");
    ::chmod(dir.File("duzuzidur").c_str(), 0755);
    // The flag gives a new file mode 0755, and without it a new file gets no execute bits. A
    // replaced file keeps its old mode, so the program stays at 0755 with the flag false.
    WriteCabinetFiles(dir.Path(), {{"data\\data.czc", "new", false},
                                   {"duzuzidur", "new program", false},
                                   {"bin\\tool", "tool", true},
                                   {"docs\\a\\b.txt", "b", false}});
    EXPECT_EQ(dir.Read("data/data.czc"), "new");
    EXPECT_EQ(dir.Read("duzuzidur"), "new program");
    EXPECT_EQ(ModeOf(dir.File("duzuzidur")), 0755u);
    EXPECT_EQ(ModeOf(dir.File("bin/tool")), 0755u);
    EXPECT_EQ(ModeOf(dir.File("docs/a/b.txt")) & 0111u, 0u);
    EXPECT_EQ(dir.Read("docs/a/b.txt"), "b");
    EXPECT_THROW(WriteCabinetFiles(dir.Path(), {{"..\\x", "x", false}}), PlatformError);
    EXPECT_FALSE(dir.Exists("../x"));
}
