// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/ini_file.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using halvora::IniFile;
using halvora::PlatformError;
using halvora::test::TempDir;

namespace {

// Drives IniFile against real files in a temporary folder and checks both what it answers from
// memory and the exact bytes it leaves on disk. Most tests put raw bytes down with Write, open an
// IniFile on the same path, read or change it, call UpdateFile, and compare Read with the expected
// text. Changes stay in memory until UpdateFile, so a check of the file has to follow that call.
// Text is compared with CRLF ends and an empty line after a section, the form the writer produces.
struct IniFixture : ::testing::Test {
    TempDir dir;
    // Initialized from dir, so dir has to be declared first: members are built in the order of
    // their declaration.
    std::string path = dir.File("test.ini");
    void Write(const std::string& bytes) { dir.Write("test.ini", bytes); }
    std::string Read() { return dir.Read("test.ini"); }
    time_t ModTime()
    {
        // Zeroed first, so the result does not come from uninitialized memory if the file cannot
        // be found.
        struct stat st {};
        ::stat(path.c_str(), &st);
        // Seconds and nanoseconds go into one number, so two writes within the same second can
        // still be told apart.
        return st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec;
    }
};

TEST_F(IniFixture, OpeningDropsEmptyLinesEofMarksAndLinesBeforeTheFirstSection)
{
    // CRLF, a lone LF and a lone CR each end a line here. The line holding just the 0x1A byte goes
    // the same way as the empty ones, and "orphan=1" has no section to belong to.
    Write("orphan=1\r\n\r\n[A]\r\nk=v\r\n\x1a\r\n\nbare line\n[B]\rx=y\r\n");
    IniFile ini(path);
    std::vector<std::string> lines;
    ini.ReadSectionValues("A", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"k=v", "bare line"}));
    EXPECT_EQ(ini.ReadString("B", "x", ""), "y");
    // Dropping lines while loading does not count as a change, although the text from Serialize
    // differs from the bytes in the file.
    EXPECT_FALSE(ini.Changed());
    EXPECT_EQ(ini.Serialize(), "[A]\r\nk=v\r\nbare line\r\n\r\n[B]\r\nx=y\r\n\r\n");
}

TEST_F(IniFixture, FirstOfTwoEqualSectionsStaysAndTheFileCountsAsChanged)
{
    Write("[List]\r\na\r\n[other]\r\nq=1\r\n[LIST]\r\nb\r\n");
    // "[LIST]" equals "[List]" but for case, so the second header and its line "b" are dropped
    // while loading.
    IniFile ini(path);
    std::vector<std::string> lines;
    ini.ReadSectionValues("list", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"a"});
    EXPECT_TRUE(ini.Changed());
    // Nothing was written through the object: the dropped section alone makes UpdateFile rewrite
    // the file. The kept header retains its own spelling, "[List]".
    ini.UpdateFile();
    EXPECT_EQ(Read(), "[List]\r\na\r\n\r\n[other]\r\nq=1\r\n\r\n");
}

TEST_F(IniFixture, LinesAreCutTo255BytesOnReadingAndWriting)
{
    const std::string longValue(300, 'x');
    Write("[S]\r\nkey=" + longValue + "\r\n");
    IniFile ini(path);
    // The limit is for the whole line: 255 less the 4 bytes of "key=" leaves 251 of the 300.
    EXPECT_EQ(ini.ReadString("S", "key", ""), std::string(251, 'x'));

    // A description of 250 characters survives as 243: the line holds "description=" too.
    ini.WriteString("S", "description", std::string(250, 'd'));
    // The cut is made when the value is set, not at saving: 255 less the 12 bytes of
    // "description=" is 243, already before UpdateFile.
    EXPECT_EQ(ini.ReadString("S", "description", "").size(), 243u);
    ini.UpdateFile();
    IniFile again(path);
    EXPECT_EQ(again.ReadString("S", "description", ""), std::string(243, 'd'));
}

TEST_F(IniFixture, CutNeverSplitsAUtf8Sequence)
{
    // 'é' is two bytes; 250 ASCII bytes after "k=" put the first byte of 'é' at 253 and 254.
    std::string value(251, 'a');
    value += "\xC3\xA9\xC3\xA9";
    IniFile ini(path);
    ini.WriteString("S", "k", value);
    const std::string read = ini.ReadString("S", "k", "");
    // "k=" takes 2 bytes, the letters 251 and the first 'é' 2, which fills the 255 exactly. The
    // second 'é' is left out with both its bytes.
    EXPECT_EQ(read, std::string(251, 'a') + "\xC3\xA9");
}

TEST_F(IniFixture, NamesMatchWithoutRegardToCaseAndAKeyInOtherCaseReplacesItsLine)
{
    Write("[Proxy]\r\nProxyUsername=alice\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("PROXY", "proxyusername", ""), "alice");
    // Section and key are found without regard to case, yet the comparison that decides about a
    // change is made on the whole line, so an equal value under a new spelling still counts.
    ini.WriteString("proxy", "ProxyUserName", "alice");
    EXPECT_TRUE(ini.Changed()) << "the line text differs in the key's case";
    ini.UpdateFile();
    // The line is replaced where it stood, and the header keeps the spelling from the file.
    EXPECT_EQ(Read(), "[Proxy]\r\nProxyUserName=alice\r\n\r\n");
}

TEST_F(IniFixture, AWriteThatChangesNothingDoesNotTouchTheFile)
{
    Write("[S]\r\na=1\r\n");
    const auto before = ModTime();
    {
        // Both ways of writing are tried, a single key and a whole section, with the values the
        // file already has.
        IniFile ini(path);
        ini.WriteString("S", "a", "1");
        ini.WriteSectionValues("S", {"a=1"});
        EXPECT_FALSE(ini.Changed());
        ini.UpdateFile();
    }
    EXPECT_EQ(ModTime(), before);
    // A rewrite would also show here: the writer adds an empty line after the section, which these
    // bytes lack.
    EXPECT_EQ(Read(), "[S]\r\na=1\r\n");
}

TEST_F(IniFixture, EmptySectionsVanishAndNewKeysAreAppended)
{
    IniFile ini(path);
    ini.WriteString("First", "b", "2");
    ini.WriteString("Empty", "x", "1");
    // Removing its last key leaves "Empty" without lines, and such a section gets no header in the
    // file.
    ini.DeleteKey("Empty", "x");
    ini.WriteString("First", "a", "1");
    ini.UpdateFile();
    // Keys keep the order in which they were written, so b stays before a.
    EXPECT_EQ(Read(), "[First]\r\nb=2\r\na=1\r\n\r\n");
}

TEST_F(IniFixture, ValueIsTheTextAfterTheFirstEquals)
{
    Write("[S]\r\nurl=http://x/?a=b\r\nbare\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "url", ""), "http://x/?a=b");
    // A line without "=" has no value, so asking for it gives the default, the same as for a
    // missing key.
    EXPECT_EQ(ini.ReadString("S", "bare", "default"), "default");
    std::vector<std::string> keys;
    ini.ReadSection("S", keys);
    // ReadSection still lists such a line, with its whole text as the key.
    EXPECT_EQ(keys, (std::vector<std::string>{"url", "bare"}));
}

TEST_F(IniFixture, ALineBreakInWrittenTextStaysOnItsLine)
{
    // A value with a CR (found by the INI fuzz target) or LF once ended its line and started another.
    {
        IniFile ini(path);
        ini.WriteString("Main", "Title", "A site ]\r\n[Other]\r\nkey=injected");
        ini.WriteSectionValues("List", {"one\ntwo"});
        ini.UpdateFile();
    }
    // Read back through a new object, because an extra line or section would first appear when the
    // file is parsed.
    const IniFile ini(path);
    // Each CR and each LF becomes one space, so a CRLF leaves two.
    EXPECT_EQ(ini.ReadString("Main", "Title", ""), "A site ]  [Other]  key=injected");
    EXPECT_FALSE(ini.SectionExists("Other"));
    std::vector<std::string> lines;
    ini.ReadSectionValues("List", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"one two"}));
}

TEST_F(IniFixture, ASectionNameKeepsItsHeaderOneLineWithinTheLimit)
{
    // A name that made its header longer than a line (found by the INI fuzz target) was cut on
    // reading, lost its "]", and its lines went to the section before; a line break split the header.
    const std::string longName = "First" + std::string(300, 'x');
    {
        IniFile ini(path);
        ini.WriteString("Before", "key", "before");
        ini.WriteString(longName, "key", "long");
        ini.WriteString("One\r\n[Two", "key", "broken");
        // Begins differently from longName, so the two names stay distinct after they are cut to
        // fit.
        ini.WriteSectionValues("Second" + std::string(300, 'x'), {"listed"});
        ini.UpdateFile();
    }
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Before", "key", ""), "before");
    // Lookups take the same uncut, unbroken names the caller wrote with, so the name has to be
    // fitted in the same way for reading, writing and erasing.
    EXPECT_EQ(ini.ReadString(longName, "key", ""), "long");
    EXPECT_EQ(ini.ReadString("One\r\n[Two", "key", ""), "broken");
    EXPECT_FALSE(ini.SectionExists("Two"));
    std::vector<std::string> lines;
    ini.ReadSectionValues("Second" + std::string(300, 'x'), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"listed"}));
    std::vector<std::string> names;
    ini.ReadSections(names);
    // Before, First, One and Second: the break inside "One\r\n[Two" made no fifth section.
    EXPECT_EQ(names.size(), 4U);

    IniFile erased(path);
    erased.EraseSection(longName);
    EXPECT_FALSE(erased.SectionExists(longName));
}

TEST(IniIntegers, ReadIntegerAndReadBool)
{
    struct Case {
        const char* stored;
        int expected;
    };
    // The whole text has to be a number: a leading space, trailing letters, a bare "0x" or a value
    // too large for int give the default. The prefix is taken in either case: 0x1F is 1 * 16 + 15
    // = 31.
    const Case cases[] = {
        {"42", 42}, {"-1", -1}, {"0x1F", 31}, {"0XfF", 255},       {" 7", 99},
        {"7a", 99}, {"", 99},   {"True", 99}, {"99999999999", 99}, {"0x", 99},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.Write("i.ini", std::string("[S]\r\nk=") + c.stored + "\r\n");
        IniFile ini(dir.File("i.ini"));
        // The default 99 is no valid result in the table, so a rejected text cannot pass for a
        // parsed one.
        EXPECT_EQ(ini.ReadInteger("S", "k", 99), c.expected) << c.stored;
    }
    dir.Write("b.ini", "[S]\r\nt=-1\r\nf=0\r\nw=True\r\n");
    IniFile ini(dir.File("b.ini"));
    // -1 reads as true as well, while WriteBool below stores true as 1.
    EXPECT_TRUE(ini.ReadBool("S", "t", false));
    EXPECT_FALSE(ini.ReadBool("S", "f", true));
    EXPECT_TRUE(ini.ReadBool("S", "w", true)) << "text that is no integer gives the default";
    EXPECT_FALSE(ini.ReadBool("S", "w", false));
    ini.WriteBool("S", "n", true);
    EXPECT_EQ(ini.ReadString("S", "n", ""), "1");
}

TEST(IniIntegers, HexIntegers)
{
    TempDir dir;
    dir.Write("h.ini", "[D]\r\ngood=000000ff\r\nbad=red\r\nempty=\r\n");
    IniFile ini(dir.File("h.ini"));
    EXPECT_EQ(ini.ReadHexInteger("D", "good", 0), 0xFFu);
    // 12632256 is 0xC0C0C0, the number that is written below as eight upper-case digits with
    // leading zeros.
    EXPECT_EQ(ini.ReadHexInteger("D", "missing", 12632256), 12632256u);
    // Unlike ReadInteger, a key that is there with text that is no hex number throws. The default
    // serves a missing key; an empty value counts as a bad one.
    EXPECT_THROW(ini.ReadHexInteger("D", "bad", 0), PlatformError);
    EXPECT_THROW(ini.ReadHexInteger("D", "empty", 0), PlatformError);
    ini.WriteHexInteger("D", "c", 12632256);
    EXPECT_EQ(ini.ReadString("D", "c", ""), "00C0C0C0");
}

TEST_F(IniFixture, WriteSectionValuesReplacesLineByLineOrWhole)
{
    Write("[List]\r\na\r\nb\r\n");
    {
        IniFile ini(path);
        // The new list has as many lines as the old one and differs in the second.
        ini.WriteSectionValues("List", {"a", "c"});
        ini.UpdateFile();
    }
    EXPECT_EQ(Read(), "[List]\r\na\r\nc\r\n\r\n");
    {
        IniFile ini(path);
        // A shorter list leaves nothing of the old lines behind, and a section that does not exist
        // yet is added at the end.
        ini.WriteSectionValues("List", {"x"});
        ini.WriteSectionValues("New", {"1", "2"});
        ini.UpdateFile();
    }
    EXPECT_EQ(Read(), "[List]\r\nx\r\n\r\n[New]\r\n1\r\n2\r\n\r\n");
    IniFile ini(path);
    std::vector<std::string> lines{"kept"};
    ini.ReadSectionValues("New", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "1", "2"})) << "the list is not cleared";
}

TEST_F(IniFixture, EraseSectionAndAMissingFile)
{
    IniFile missing(dir.File("none.ini"));
    EXPECT_EQ(missing.ReadString("S", "k", "d"), "d");
    EXPECT_FALSE(missing.Changed());
    // With no change pending this does nothing, so no empty file appears.
    missing.UpdateFile();
    EXPECT_FALSE(dir.Exists("none.ini")) << "reading creates nothing";

    Write("[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
    IniFile ini(path);
    ini.EraseSection("a");
    ini.UpdateFile();
    EXPECT_EQ(Read(), "[B]\r\nk=2\r\n\r\n");
}

TEST_F(IniFixture, AFileThatCannotBeWrittenThrows)
{
    // Opening succeeds even though the folder does not exist; the failure comes when UpdateFile
    // has to write.
    IniFile ini(dir.File("missing-folder/test.ini"));
    ini.WriteString("S", "k", "2");
    EXPECT_THROW(ini.UpdateFile(), PlatformError);
}

// A file that is there but cannot be read reads as empty; writing it would replace what it holds
// with what little was written, so it is refused.
TEST_F(IniFixture, AFileThatCannotBeReadIsNeverWritten)
{
    Write("[List]\r\na.com\r\nb.com\r\n");
    ::chmod(path.c_str(), 0200);
    halvora::test::OpenFoldersToEveryone(dir.Path());
    // Run without privileges because root reads a file whatever its mode bits say. The lambda
    // gives back "read", "written" or the error's text, and the check below accepts just the last.
    const std::string outcome = halvora::test::RunUnprivileged([this] {
        IniFile ini(path);
        if (ini.ReadError().empty())
            return std::string("read");
        // This changes the copy in memory without complaint; the refusal comes from UpdateFile.
        ini.WriteSectionValues("List", {"c.com"});
        try {
            ini.UpdateFile();
            return std::string("written");
        } catch (const PlatformError& error) {
            return std::string(error.what());
        }
    });
    EXPECT_NE(outcome.find("Permission denied"), std::string::npos) << outcome;
    EXPECT_EQ(Read(), "[List]\r\na.com\r\nb.com\r\n");
}

TEST_F(IniFixture, ReplacedAtomicallyWithoutLeftovers)
{
    {
        IniFile ini(path);
        ini.WriteString("S", "k", "1");
        ini.UpdateFile();
    }
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    // The INI file itself is the one entry; a temporary file left by the replacement would make
    // two.
    EXPECT_EQ(files, 1);
}

} // namespace
