// The interval setting's rules, with no window: text to position, position to text, the arrows
// and the keys with their limits, and the field's validity.
#include <gtest/gtest.h>

#include "forms/IntervalSetting.h"

namespace quenlo {
namespace {

using Key = IntervalSetting::Key;

// The position counts tenths of a second, so the starting 180.0 seconds are position 1800, and a
// setting nobody has touched is already valid.
TEST(IntervalSettingTest, StartsAt180SecondsWithTheRegionalSeparator) {
    RegionalSettings regional;
    EXPECT_EQ(IntervalSetting(regional).Text(), "180.0");
    regional.DecimalSeparator = ',';
    const IntervalSetting comma(regional);
    EXPECT_EQ(comma.Text(), "180,0");
    EXPECT_EQ(comma.Position(), 1800);
    EXPECT_TRUE(comma.Valid());
}

// A text that parses is multiplied by ten, rounded half to even and held to 1 to 3600. The field
// is rewritten only when the limit changed the result: "180.04" gives 1800.4 tenths, rounds to
// 1800 and stays as typed, while "400" gives 4000 and becomes "360.0".
TEST(IntervalSettingTest, TextReplacedWhole) {
    struct Case {
        const char* text;
        // In tenths, after the limits. The text "6553.8" is 65538 tenths, which would wrap to 2 in
        // 16 bits, so the limits have to be applied before any narrowing.
        int position;
        const char* shown;
        bool valid;
    } cases[] = {
        {"5", 50, "5", true},
        {"400", 3600, "360.0", true},  // above the range: the limit, shown
        {"0", 1, "0.1", true},         // below it
        {"-2", 1, "0.1", true},
        {"0.25", 2, "0.25", true},  // 2.5 tenths rounds to even; the text stays as typed
        {"0.35", 4, "0.35", true},  // 3.5 rounds to even, upwards
        {"6553.8", 3600, "360.0", true},
        {"180.04", 1800, "180.04", true},
        {" 12 ", 120, " 12 ", true},
        {"1e2", 1000, "1e2", true},
        {"abc", 1800, "abc", false},  // not a number: only the field changes
        {"", 1800, "", false},
        {"1,5", 1800, "1,5", false},      // not this region's separator
        {"1e400", 1800, "1e400", false},  // a number, but its tenths are beyond 64 bits
        {"1e17", 3600, "360.0", true},    // 10^18 tenths still fit
    };
    RegionalSettings regional;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new setting for each row, so the 1800 expected of the invalid texts is the untouched
        // starting position and not one left by an earlier row.
        IntervalSetting setting(regional);
        setting.TextChanged(c.text);
        EXPECT_EQ(setting.Position(), c.position);
        EXPECT_EQ(setting.Text(), c.shown);
        EXPECT_EQ(setting.Valid(), c.valid);
    }
}

// Validity belongs to the latest text alone; an earlier failure leaves nothing behind to clear.
TEST(IntervalSettingTest, AValidTextAfterAnInvalidOneRestoresTheField) {
    RegionalSettings regional;
    IntervalSetting setting(regional);
    setting.TextChanged("abc");
    setting.TextChanged("12");
    EXPECT_TRUE(setting.Valid());
    EXPECT_EQ(setting.Position(), 120);
}

TEST(IntervalSettingTest, TypedKeyByKeyEachTextIsHandledInTurn) {
    RegionalSettings regional;
    IntervalSetting setting(regional);
    setting.TextChanged("");
    setting.TextChanged("0");  // at once below the range
    EXPECT_EQ(setting.Text(), "0.1");
    // The field already reads "0.1" after the correction, so the next key typed, a separator, is
    // added to that and not to the "0". The text no longer parses, and position 1 is kept.
    setting.TextChanged("0.1.");
    EXPECT_FALSE(setting.Valid());
    EXPECT_EQ(setting.Position(), 1);
}

// Arrows and keys share the step and the limits but differ at an end: an arrow that cannot move
// returns false and leaves the typed text, whereas a key returns true and rewrites it from the
// position. Over an invalid text both step from the last good position, so "abc" and Up give 1801.
TEST(IntervalSettingTest, KeysAndArrowsStepWithinTheLimits) {
    struct Case {
        const char* guards;
        const char* text;  // typed first
        enum { ArrowUp, ArrowDown, KeyUp, KeyDown } action;
        bool acted;
        int position;
        const char* shown;
        bool valid;
    } cases[] = {
        {"up arrow steps by one", "180.0", Case::ArrowUp, true, 1801, "180.1", true},
        {"down arrow steps by one", "180.0", Case::ArrowDown, true, 1799, "179.9", true},
        {"an arrow that cannot move does nothing", "360.04", Case::ArrowUp, false, 3600, "360.04",
         true},
        {"nor at the bottom", "0.1", Case::ArrowDown, false, 1, "0.1", true},
        {"the Up key writes the text even at the limit", "360.04", Case::KeyUp, true, 3600, "360.0",
         true},
        {"the Down key at the bottom", "0.13", Case::KeyDown, true, 1, "0.1", true},
        {"the Up key over an invalid text", "abc", Case::KeyUp, true, 1801, "180.1", true},
        {"an arrow over an invalid text", "abc", Case::ArrowDown, true, 1799, "179.9", true},
    };
    RegionalSettings regional;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        IntervalSetting setting(regional);
        // Typing comes first because it sets the position to step from: "0.13" is 1.3 tenths, so
        // position 1, with the text kept until a key rewrites it.
        setting.TextChanged(c.text);
        bool acted = false;
        switch (c.action) {
            case Case::ArrowUp:
                acted = setting.ArrowClicked(+1);
                break;
            case Case::ArrowDown:
                acted = setting.ArrowClicked(-1);
                break;
            case Case::KeyUp:
                acted = setting.KeyDown(Key::Up);
                break;
            case Case::KeyDown:
                acted = setting.KeyDown(Key::Down);
                break;
        }
        // The result tells a refused arrow from a key at the limit, since the position is 3600 in
        // both cases.
        EXPECT_EQ(acted, c.acted);
        EXPECT_EQ(setting.Position(), c.position);
        EXPECT_EQ(setting.Text(), c.shown);
        EXPECT_EQ(setting.Valid(), c.valid);
    }
}

// A key that is not the field's own returns false and moves nothing. Consumes answers the same
// question without a setting, so the two must agree on which keys count.
TEST(IntervalSettingTest, OnlyUpAndDownAreTheFieldsOwnKeys) {
    RegionalSettings regional;
    IntervalSetting setting(regional);
    EXPECT_FALSE(setting.KeyDown(Key::Other));
    EXPECT_EQ(setting.Position(), 1800);
    EXPECT_TRUE(IntervalSetting::Consumes(Key::Up));
    EXPECT_TRUE(IntervalSetting::Consumes(Key::Down));
    EXPECT_FALSE(IntervalSetting::Consumes(Key::Other));
}

TEST(IntervalSettingTest, PositionTextUsesTheSeparatorInForce) {
    RegionalSettings regional;
    IntervalSetting setting(regional);
    // The setting sees this change although it was made after construction, so it reads the
    // caller's settings at each use, and they must outlive it.
    regional.DecimalSeparator = ',';  // the region changed while the program runs
    setting.KeyDown(Key::Up);
    EXPECT_EQ(setting.Text(), "180,1");
    // Parsing follows the new separator too: "0,5" is now 5 tenths, where under '.' a comma makes
    // the text invalid.
    setting.TextChanged("0,5");
    EXPECT_EQ(setting.Position(), 5);
    // One decimal is written even for whole seconds.
    EXPECT_EQ(PositionText(3600, '.'), "360.0");
    EXPECT_EQ(PositionText(1, '.'), "0.1");
}

}  // namespace
}  // namespace quenlo
