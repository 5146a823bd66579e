/*
 * Checks CColorCtrl on a headless dialog. Steady colours are applied on attaching, blinking starts
 * and stops the control's timer, each tick of its own timer swaps the blinking phase, and
 * detaching removes the timer.
 */
#include "app/mainwindow/CColorCtrl.h"

#include "ui/DialogBuilder.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace {

constexpr ui::Color kRed{255, 0, 0};
constexpr ui::Color kBlue{0, 0, 255};
constexpr ui::Color kWhite{255, 255, 255};

} // namespace

TEST(CColorCtrl, ColoursAndBlinkingByTimer) {
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed(backend);
    ui::Dialog dialog(
        ui::DialogBuilder(9, "Colores", 100, 40).Label(10, "Texto", {4, 4, 80, 10}).Build());
    ASSERT_TRUE(dialog.CreateModeless().ok());
    // Drives control 10 of the dialog and blinks on timer 7.
    CColorCtrl text(10, 7);
    text.SetTextColour(kBlue);
    text.SetBackgroundColour(kWhite);
    text.Attach(dialog);
    EXPECT_EQ(dialog.Find(10)->textColor, kBlue);
    EXPECT_EQ(dialog.Find(10)->backgroundColor, kWhite);
    EXPECT_FALSE(dialog.HasTimer(7)); // no blinking, no timer

    // Phase 0 is red and phase 1 has no colour of its own; switching blinking on shows phase 0 at
    // once.
    text.SetTextBlinkColours(kRed, std::nullopt);
    text.SetTextBlink(true);
    EXPECT_TRUE(dialog.HasTimer(7));
    EXPECT_EQ(dialog.Find(10)->textColor, kRed);
    EXPECT_FALSE(text.OnTimer(8)); // another timer
    EXPECT_TRUE(text.OnTimer(7));
    EXPECT_EQ(dialog.Find(10)->textColor, std::nullopt); // the default colour of phase 1
    EXPECT_TRUE(text.OnTimer(7));
    EXPECT_EQ(dialog.Find(10)->textColor, kRed);
    EXPECT_EQ(dialog.Find(10)->backgroundColor, kWhite); // background does not blink

    // Turning blinking off restores the steady text colour and kills the timer.
    text.SetTextBlink(false);
    EXPECT_FALSE(dialog.HasTimer(7));
    EXPECT_EQ(dialog.Find(10)->textColor, kBlue);
    text.SetBackgroundBlinkColours(kRed, kWhite);
    text.SetBackgroundBlink(true);
    EXPECT_TRUE(dialog.HasTimer(7));
    text.Detach();
    EXPECT_FALSE(dialog.HasTimer(7));
    // After Detach, OnTimer reports the tick as not handled.
    EXPECT_FALSE(text.OnTimer(7));
    dialog.Destroy();
}
