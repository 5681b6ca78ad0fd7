// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_file_write_queue.h"

#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace halvora;

namespace {

// Checks a queue that writes files and tells the end of each write through a callback. The fixture
// gives a test its own temporary folder and queue, and its Write helper uses the bytes both as the
// file's content and as the label in ended, so one list shows which write ended, how, and in what
// order. The folder is declared before the queue so that it outlives it.
struct WriteQueueFixture : ::testing::Test {
    test::TempDir dir;
    QtFileWriteQueue queue;
    std::vector<std::string> ended; // "name:ok" or "name:error text", in the order told

    void Write(const std::string& relative, const std::string& bytes)
    {
        queue.Write(
            dir.File(relative), [bytes] { return bytes; },
            [this, bytes](const std::optional<std::string>& error) {
                ended.push_back(bytes + ":" + error.value_or("ok"));
            });
    }
};

TEST_F(WriteQueueFixture, WritesLandInTheOrderMadeAndTheNewestStays)
{
    for (int i = 0; i < 200; ++i) {
        Write("a.czc", "a" + std::to_string(i));
        // True for i = 0, 50, 100 and 150, so b.czc gets four writes among the 200 of a.czc and
        // ends as "b150".
        if (i % 50 == 0)
            Write("b.czc", "b" + std::to_string(i));
    }
    // The test runs no event loop, so Wait itself has to deliver the callbacks that fill ended.
    queue.Wait();
    EXPECT_EQ(dir.Read("a.czc"), "a199");
    EXPECT_EQ(dir.Read("b.czc"), "b150");
    // Every write ends, in the order made; those replaced before they started were never written.
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        expected.push_back("a" + std::to_string(i) + ":ok");
        if (i % 50 == 0)
            expected.push_back("b" + std::to_string(i) + ":ok");
    }
    EXPECT_EQ(ended, expected);
}

TEST_F(WriteQueueFixture, AFailedWriteIsToldWithItsErrorAndTheNextWriteGoesOn)
{
    // The folder "missing" is never made, which is what makes this write fail.
    Write("missing/a.czc", "lost");
    Write("b.czc", "kept");
    queue.Wait();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].rfind("lost:", 0), 0u);
    EXPECT_NE(ended[0].find(dir.File("missing/a.czc")), std::string::npos) << ended[0];
    EXPECT_EQ(ended[1], "kept:ok");
    EXPECT_EQ(dir.Read("b.czc"), "kept");
}

TEST(QtFileWriteQueue, TellsTheEndThroughTheEventLoopAndWaitsWhenDestroyed)
{
    int argc = 1;
    char name[] = "test_platform";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    test::TempDir dir;
    bool told = false;
    {
        QtFileWriteQueue queue;
        queue.Write(
            dir.File("a.czc"), [] { return std::string("first"); },
            [&](const std::optional<std::string>& error) { told = !error; });
        // Bounds the loop, so that a callback that never comes fails the test instead of hanging
        // it.
        const QDeadlineTimer deadline(30000);
        while (!told && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        EXPECT_TRUE(told);
        // Nothing waits for this write: the queue's destructor at the closing brace has to finish
        // it, and the size of 1048576 bytes would show a file cut short.
        queue.Write(dir.File("a.czc"), [] { return std::string(1 << 20, 'x'); }, {});
    }
    EXPECT_EQ(dir.Read("a.czc").size(), std::size_t{1} << 20);
}

} // namespace
