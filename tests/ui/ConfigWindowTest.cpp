// The configuration window offscreen, with real key presses, pastes and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include "acquisition/Channels.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/QtPrinting.h"
#include "ui/ChannelConfigFrameUnit.h"
#include "ui/ConfigUnit.h"
#include "ui/ErrorReport.h"
#include "ui/Fields.h"

namespace quenlo::ui {
namespace {

// Drives the configuration window through real key, clipboard and mouse events and checks what
// each leaves behind in the field's text and colour, the session's interval position and the
// channels' tare and scale. The fixture builds a whole program on a fake driver and clock, starts
// it, and only then builds the window from the session. SetUp shows that window and waits for it
// to become active, because the tests follow the keyboard focus. Many tests run a table of cases
// in one window, so a row's expected value can depend on the rows before it.
class ConfigWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs after the member initialisers, so it replaces whatever card number StartUp left.
        state.CardNum = 0;
        report.SetPresenter([this](const QString& text) { reports.push_back(text.toStdString()); });
        config.show();
        config.activateWindow();
        // A failed assertion here keeps the test body from running without the focus it needs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&config));
    }

    // Replaces the whole text in one change, as a paste over a selection does.
    static void Paste(QLineEdit* field, const QString& text) {
        // The field's handler meets the final text only; typing 400 would also pass through 4 and
        // 40. Pasting an empty text deletes the selection, which the empty case in ScaleFields
        // relies on.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    QLineEdit* Interval() { return config.IntervalEdit; }
    // Counted in tenths of a second: 180.0 is position 1800.
    int Position() { return session.Interval().Position(); }
    TChannelConfigFrame* Row(int channel) { return config.Frames[channel]; }

    // The declaration order matters: each later member takes references to earlier ones, and
    // destruction runs in reverse, so the window goes before the session it uses.
    ProgramState state;
    test::FakeDriver driver;
    test::FakeClock clock;
    ErrorReport report;
    Board board{driver, clock, state};
    test::FakeStayAwake awake;
    ProgramSession session{state, board, clock, report, awake};
    // Being a member initialiser places this call after the session exists and before the window
    // is built, so the window opens on the started state.
    bool started = session.StartUp();  // as the program starts: the board, the tares, the scales
    TConfigForm config{session};
    std::vector<std::string> reports;
};

TEST_F(ConfigWindowTest, LayoutAndStartState) {
    EXPECT_EQ(config.windowTitle(), "ConfigForm");
    EXPECT_EQ(config.height(), 487);
    EXPECT_EQ(config.Label1->text(), "    Interval");
    EXPECT_EQ(config.Label2->text(), "seconds");
    EXPECT_EQ(Interval()->text(), "180.0");
    EXPECT_FALSE(FieldLooksInvalid(Interval()));
    EXPECT_EQ(Position(), 1800);
    EXPECT_EQ(QApplication::focusWidget(), Interval());  // the keyboard's way to the interval
    EXPECT_EQ(config.IntervalUpDown->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(Interval(), Qt::Key_Tab);  // past the arrows, to the first row
    EXPECT_EQ(QApplication::focusWidget(), Row(0)->TareButton);
    QTest::keyClick(Row(0)->TareButton, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Row(0)->ScaleEdit);
    EXPECT_TRUE(config.Scroller->verticalScrollBar()->hasTracking());
    for (int c = 0; c < ChannelCount; ++c) {
        SCOPED_TRACE(c);
        ASSERT_NE(Row(c), nullptr);
        EXPECT_EQ(Row(c)->Channel, c);
        // Rows are 33 apart, starting at 58. The thirteenth starts at 454 and ends at 487, exactly
        // the height checked above.
        EXPECT_EQ(Row(c)->mapTo(&config, QPoint(0, 0)).y(), 58 + 33 * c);
        EXPECT_EQ(Row(c)->TareButton->text(), "Tare");
        EXPECT_EQ(Row(c)->Label1->text(), "Scale: ");
        EXPECT_EQ(Row(c)->ScaleEdit->text(), c < 8 ? "1400" : "1");
        EXPECT_FALSE(FieldLooksInvalid(Row(c)->ScaleEdit));
        // The field shows the divisor while the channel stores its reciprocal, so 1400 on screen
        // is a scale of 1/1400.
        EXPECT_EQ(state.Channels[c].Scale, c < 8 ? 1.0 / 1400 : 1.0);
    }
}

TEST_F(ConfigWindowTest, RowCaptions) {
    // The first figure is the channel in hexadecimal. On rows 9 to C the digit after the point is
    // the input number carried in the top four bits of a result word, hence the gaps at 1.1, 1.3
    // and 1.5.
    const char* second[] = {"0   (0.0)", "1   (0.1)", "2   (0.2)", "3   (0.3)", "4   (0.4)",
                            "5   (0.5)", "6   (0.6)", "7   (0.7)", "8   (1.0)", "9   (1.2)",
                            "A   (1.4)", "B   (1.6)", "C   (1.7)"};
    for (int c = 0; c < ChannelCount; ++c)
        EXPECT_EQ(Row(c)->ChLabel->text(), QString("Channel\n") + second[c]);
}

TEST_F(ConfigWindowTest, IntervalTextReplacedWhole) {
    struct Case {
        const char* text;
        int position;
        const char* shown;
    } cases[] = {
        {"5", 50, "5"},
        {"400", 3600, "360.0"},
        {"0", 1, "0.1"},
        {"-2", 1, "0.1"},
        {"0.25", 2, "0.25"},  // 2.5 tenths rounds to even
        {"6553.8", 3600, "360.0"},
        {"180.04", 1800, "180.04"},
        {" 12 ", 120, " 12 "},
        {"1e400", 120, "1e400"},  // a number, but beyond any position: invalid, kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Paste(Interval(), c.text);
        EXPECT_EQ(Position(), c.position);
        EXPECT_EQ(Interval()->text(), c.shown);
        // The conversion to std::string makes this compare characters, not pointers.
        EXPECT_EQ(FieldLooksInvalid(Interval()), std::string(c.text) == "1e400");
    }
}

TEST_F(ConfigWindowTest, AnInvalidIntervalOnlyColoursTheField) {
    Paste(Interval(), "abc");
    EXPECT_TRUE(FieldLooksInvalid(Interval()));
    EXPECT_EQ(Position(), 1800);
    EXPECT_EQ(Interval()->text(), "abc");
    EXPECT_TRUE(reports.empty());
    Paste(Interval(), "12");
    EXPECT_FALSE(FieldLooksInvalid(Interval()));
    EXPECT_EQ(Position(), 120);
}

TEST_F(ConfigWindowTest, UpKeyOnAnInvalidFieldStepsAndClearsIt) {
    // The step starts from the kept position 1800, not from the text, and writing the new text
    // clears the colour.
    Paste(Interval(), "abc");
    QTest::keyClick(Interval(), Qt::Key_Up);
    EXPECT_EQ(Position(), 1801);
    EXPECT_EQ(Interval()->text(), "180.1");
    EXPECT_FALSE(FieldLooksInvalid(Interval()));
}

TEST_F(ConfigWindowTest, ArrowKeysWhateverTheModifiers) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int position;
    } cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 1801},
        {Qt::Key_Up, Qt::ShiftModifier, 1802},
        {Qt::Key_Down, Qt::ControlModifier, 1801},
        {Qt::Key_Down, Qt::AltModifier, 1800},
    };
    // The steps add up across the rows: 1801, 1802, 1801, then back to 1800.
    for (const Case& c : cases) {
        QTest::keyClick(Interval(), c.key, c.modifiers);
        EXPECT_EQ(Position(), c.position);
    }
    EXPECT_EQ(Interval()->text(), "180.0");
}

TEST_F(ConfigWindowTest, AtTheLimits) {
    // 3600.4 tenths rounds to 3600, so the text is left alone. Its extra digit then shows whether
    // a later action rewrote the field.
    Paste(Interval(), "360.04");
    ASSERT_EQ(Position(), 3600);
    QTest::mouseClick(config.IntervalUpDown->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Interval()->text(), "360.04");  // the arrow cannot move: nothing runs
    QTest::keyClick(Interval(), Qt::Key_Up);
    EXPECT_EQ(Position(), 3600);
    EXPECT_EQ(Interval()->text(), "360.0");  // the key writes the text even at the limit
    Paste(Interval(), "0.1");
    QTest::keyClick(Interval(), Qt::Key_Down);
    EXPECT_EQ(Position(), 1);
    QTest::mouseClick(config.IntervalUpDown->DownButton(), Qt::LeftButton);
    EXPECT_EQ(Position(), 1);
}

TEST_F(ConfigWindowTest, TheArrowsStepByOne) {
    QTest::mouseClick(config.IntervalUpDown->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Position(), 1801);
    EXPECT_EQ(Interval()->text(), "180.1");
    QTest::mouseClick(config.IntervalUpDown->DownButton(), Qt::LeftButton);
    QTest::mouseClick(config.IntervalUpDown->DownButton(), Qt::LeftButton);
    EXPECT_EQ(Position(), 1799);
    EXPECT_EQ(Interval()->text(), "179.9");
    // A click on an arrow must not take the keyboard focus.
    EXPECT_NE(QApplication::focusWidget(), config.IntervalUpDown->DownButton());
}

TEST_F(ConfigWindowTest, TypingKeyByKeyHandlesEachText) {
    Interval()->setFocus();
    Interval()->clear();
    QTest::keyClick(Interval(), Qt::Key_0);
    // The replacement leaves the cursor at the end, so the following keys extend 0.1 to 0.1.25,
    // which is no number, and the position stays at 1.
    EXPECT_EQ(Interval()->text(), "0.1");  // 0 is below the range at once
    QTest::keyClicks(Interval(), ".25");
    EXPECT_EQ(Interval()->text(), "0.1.25");
    EXPECT_TRUE(FieldLooksInvalid(Interval()));
    EXPECT_EQ(Position(), 1);
}

// An invalid text keeps the scale of the last valid row, so the order of the rows matters. 1e-320
// fails because its reciprocal, 1e320, exceeds the largest double, about 1.8e308; 1e400 is
// accepted here, though the interval field rejects it, and gives 0.
TEST_F(ConfigWindowTest, ScaleFields) {
    struct Case {
        const char* text;
        bool valid;
        double scale;
    } cases[] = {
        {"0", false, 1.0 / 1400},
        {"2800", true, 1.0 / 2800},
        {"-700", true, -1.0 / 700},
        {"", false, -1.0 / 700},
        {"1e-320", false, -1.0 / 700},  // the reciprocal overflows 64
                                        // bits
        {"abc", false, -1.0 / 700},
        {"1e400", true, 0.0},  // the reciprocal is below the 64-bit
                               // range
        {"1400", true, 1.0 / 1400},
    };
    QLineEdit* field = Row(2)->ScaleEdit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Paste(field, c.text);
        EXPECT_EQ(FieldLooksInvalid(field), !c.valid);
        EXPECT_EQ(state.Channels[2].Scale, c.scale);
    }
    // Edits in row 2 must not reach the neighbouring channel.
    EXPECT_EQ(state.Channels[3].Scale, 1.0 / 1400);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ConfigWindowTest, TareButtonTaresItsChannel) {
    // The top four bits hold the input number, 2, and are masked off, leaving 0xABC as the tare.
    driver.results = {0x2ABC};
    QTest::mouseClick(Row(9)->TareButton, Qt::LeftButton);
    EXPECT_EQ(state.Channels[9].Tare, 0xABC);
    driver.stuckStatus = false;
    // Each reading of the clock advances it by 10, so the tare's wait times out without real time
    // passing. The report names channel 10 by its hexadecimal digit, A.
    clock.stepPerRead = 10;
    QTest::mouseClick(Row(10)->TareButton, Qt::LeftButton);
    QApplication::processEvents();  // the report comes once the click's handler has returned
    EXPECT_EQ(reports,
              std::vector<std::string>{"The DQ-7300 did not deliver a result for channel A."});
}

TEST_F(ConfigWindowTest, NeitherFieldSelectsItsTextOnEntry) {
    struct Case {
        const char* how;
        QWidget* from;
        Qt::KeyboardModifiers modifiers;
        QLineEdit* to;
    } cases[] = {
        {"Tab into a scale field", Row(0)->TareButton, Qt::NoModifier, Row(0)->ScaleEdit},
        {"Shift+Tab back into the interval", Row(0)->TareButton, Qt::ShiftModifier, Interval()},
        {"Shift+Tab back into a scale field", Row(1)->TareButton, Qt::ShiftModifier,
         Row(0)->ScaleEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.from->setFocus();
        QTest::keyClick(c.from, Qt::Key_Tab, c.modifiers);
        ASSERT_EQ(QApplication::focusWidget(), c.to);
        EXPECT_FALSE(c.to->hasSelectedText());
    }
    // The last case left the focus here with the cursor after 1400. Had the text been selected,
    // this key would have replaced it with 5.
    QTest::keyClick(Row(0)->ScaleEdit, Qt::Key_5);  // the next key adds to the divisor
    EXPECT_EQ(Row(0)->ScaleEdit->text(), "14005");
}

TEST_F(ConfigWindowTest, TheCloseBoxHidesAndShowingAgainKeepsThePlace) {
    config.move(40, 30);
    // Read back after the move, so the later comparison uses the position the window really took.
    const QPoint place = config.pos();
    config.close();
    EXPECT_FALSE(config.isVisible());
    // The field still takes a change while the window is hidden, and showing the window again must
    // not reset it.
    Paste(Interval(), "5");
    config.show();
    EXPECT_EQ(config.pos(), place);
    EXPECT_EQ(Interval()->text(), "5");
}

}  // namespace
}  // namespace quenlo::ui
