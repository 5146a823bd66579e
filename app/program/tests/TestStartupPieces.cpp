// Pieces of the start-up: the heartbeat thread, the splash picture's size,
// the profile's owner value, the program's version.
#include "app/mainwindow/ProgramVersion.h"
#include "app/program/CCorvaneApp.h"
#include "app/program/Heartbeat.h"
#include "app/program/SPLASH.h"

#include <gtest/gtest.h>

TEST(Heartbeat, PostsItsMessageToTheQueueUntilStopped) {
    platform::MessageQueue queue;
    Heartbeat heartbeat;
    const unsigned message = platform::RegisterMessage(kHeartbeatMessageName);
    ASSERT_NE(message, 0u);
    // The heartbeat's registered name and the text "another_instance" give the same id.
    EXPECT_EQ(platform::RegisterMessage("another_instance"), message);
    heartbeat.Start(queue, message, std::chrono::milliseconds(20));
    // This call is ignored because the thread already runs; any message+1 would fail the checks
    // below.
    heartbeat.Start(queue, message + 1, std::chrono::milliseconds(1)); // once only
    for (int i = 0; i < 3; ++i) {
        platform::Message got;
        ASSERT_TRUE(queue.GetFor(got, std::chrono::seconds(5)));
        EXPECT_EQ(got.id, message);
        EXPECT_EQ(got.target, 0);
        EXPECT_EQ(got.wParam, 0u);
        EXPECT_EQ(got.lParam, 0);
    }
    heartbeat.Stop();
    EXPECT_FALSE(heartbeat.Running());
    platform::Message drained;
    // Drains the beats posted before Stop; the 100 ms wait after it then proves that no thread
    // posts any more.
    while (queue.Peek(drained, platform::PeekMode::Remove)) {
    }
    EXPECT_FALSE(queue.GetFor(drained, std::chrono::milliseconds(100)));
}

TEST(Splash, PictureSizeFromThePngHeader) {
    // A 24-byte header made of the signature, the IHDR length and type, then width and height,
    // which PictureSize must read as 300 by 200.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\x2c\0\0\0\xc8", 24);
    const auto size = PictureSize(ui::Image::FromBytes(png));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 300);
    EXPECT_EQ(size->height, 200);
    // A picture drawn at 2x takes half its pixels.
    ui::Image sharp = ui::Image::FromBytes(png);
    sharp.scale = 2;
    const auto room = PictureSize(sharp);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->width, 150);
    EXPECT_EQ(room->height, 100);
    // Neither non-PNG bytes nor an image with no bytes and no path has a size.
    EXPECT_FALSE(PictureSize(ui::Image::FromBytes("BM not a png at all, no")));
    EXPECT_FALSE(PictureSize(ui::Image{}));
}

TEST(Splash, WithoutAPictureNothingIsShown) {
    SPLASH splash;
    // With no picture, Create makes no window, so Show has nothing to show.
    splash.Create(42, ui::Image{});
    splash.Show();
    EXPECT_FALSE(splash.Shown());
    EXPECT_EQ(splash.Window(), nullptr);
    EXPECT_EQ(splash.OwnerHandle(), 42);
}

TEST(CCorvaneApp, OwnerValueReadAsASignedDecimal) {
    struct Case {
        const char* text;
        long value;
    };
    // Read like a leading signed decimal: leading spaces are skipped, digits are taken up to the
    // first other character, and text without digits reads as 0.
    const Case cases[] = {{"0", 0}, {"123456", 123456}, {"-77", -77}, {"12abc", 12}, {"abc", 0},
                          {"", 0},  {" 9", 9}};
    for (const auto& c : cases)
        EXPECT_EQ(OwnerHandleFromProfile(c.text), c.value) << c.text;
}

TEST(ProgramVersion, TheProjectVersionInBothForms) {
    EXPECT_EQ(ProgramVersion(), CORVANE_VERSION);
    EXPECT_EQ(ProgramFileVersion(), CORVANE_FILE_VERSION); // a test program carries no note
    // The file version must begin with the project version.
    EXPECT_EQ(std::string(CORVANE_FILE_VERSION).rfind(CORVANE_VERSION, 0), 0u);
}
