// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/settings.h"
#include "doorway/doorway_options.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Checks how the doorway options travel between the [Doorway] section of zaz.ini and the
// DoorwayOptions struct. Loading is tried with a missing section, a full one, values out of range
// and colours that cannot be read; saving is compared with the exact file text and then loaded
// again. The fixture's Settings object works on the temporary folder, so a test sets the scene by
// writing zaz.ini there.
struct OptionsFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    Settings settings{dir.Path(), clock, dates};
};

TEST_F(OptionsFixture, StoredValuesWithDefaultsAndRanges)
{
    DoorwayOptions stored;
    stored.border = 3;
    stored.borderColour = 0x000000FF;
    stored.pageBgColour = 0x00112233;
    stored.tableBgColour = 0x00000000;
    stored.cellpadding = 0;
    stored.cellspacing = 9;
    stored.titleFont = {"Verdana", 20, 0x0000FF00};
    stored.bodyFont = {"Times New Roman", 9, 0x00FF0000};
    stored.java = "ON";
    // What the last case must give: border 50 drops to the maximum, cellpadding -4 rises to 0 and
    // title size 0 to the minimum. The cellspacing "x" is no number and keeps the default 5, and
    // java=on in small letters leaves the default OFF.
    DoorwayOptions clamped;
    clamped.border = DoorwayOptions::kMaxBorder;
    clamped.cellpadding = 0;
    clamped.titleFont.size = DoorwayOptions::kMinFontSize;
    const struct {
        const char* ini;
        DoorwayOptions expected;
    } cases[] = {
        {"", DoorwayOptions{}},
        {"[Doorway]\r\nborder=3\r\nbordercolor=000000FF\r\npagebgcolor=00112233\r\ntablebgcolor=0\r\ncellpadding=0\r\n"
         "cellspacing=9\r\ntitlesize=20\r\ntitleface=Verdana\r\ntitlecolor=0000ff00\r\nbodysize=9\r\n"
         "bodyface=Times New Roman\r\nbodycolor=00FF0000\r\njava=ON\r\n",
         stored},
        {"[Doorway]\r\nborder=50\r\ncellpadding=-4\r\ncellspacing=x\r\ntitlesize=0\r\njava=on\r\n", clamped},
    };
    for (const auto& c : cases) {
        dir.Write("zaz.ini", c.ini);
        EXPECT_EQ(LoadDoorwayOptions(settings), c.expected) << c.ini;
    }
}

TEST_F(OptionsFixture, AColourThatIsNotHexadecimalStopsTheLoading)
{
    // Unlike a bad number, which falls back to its default, a bad colour throws. Even the usual 0x
    // prefix is refused.
    for (const char* value : {"", "red", "0xFF"}) {
        dir.Write("zaz.ini", std::string("[Doorway]\r\ntitlecolor=") + value + "\r\n");
        EXPECT_THROW(LoadDoorwayOptions(settings), PlatformError) << value;
    }
}

TEST_F(OptionsFixture, SaveWritesAllThirteenKeys)
{
    // The section already in the file must survive, with [Doorway] added after it in a fixed key
    // order.
    dir.Write("zaz.ini", "[Application]\r\napp=Halvora Enterprise\r\n");
    SaveDoorwayOptions(settings, DoorwayOptions{});
    EXPECT_EQ(dir.Read("zaz.ini"), "[Application]\r\napp=Halvora Enterprise\r\n\r\n[Doorway]\r\nborder=1\r\n"
                                   "bordercolor=00C0C0C0\r\npagebgcolor=00000000\r\ntablebgcolor=00FFFFFF\r\n"
                                   "cellpadding=5\r\ncellspacing=5\r\ntitlesize=14\r\ntitleface=Arial\r\n"
                                   "titlecolor=000000FF\r\nbodysize=12\r\nbodyface=Arial\r\nbodycolor=00000000\r\n"
                                   "java=OFF\r\n\r\n");
    EXPECT_EQ(LoadDoorwayOptions(settings), DoorwayOptions{});
}

} // namespace
