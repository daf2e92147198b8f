// The Alarms window offscreen, with real key presses and clicks, on the fake driver and clock:
// its fields take the regional separator and are used only on Enter or when left, a text that
// cannot be used turns its field maroon and keeps the setting, the states are shown in their
// colours as records go beyond a limit and back, and Acknowledge acknowledges.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/QtPrinting.h"
#include "support/TempDir.h"
#include "ui/AlarmsUnit.h"
#include "ui/ErrorReport.h"
#include "ui/MainUnit.h"

namespace quenlo::ui {
namespace {

constexpr int Aim3 = 9;

class AlarmsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.StartUp());
        main.show();
        QTest::mouseClick(main.AlarmsButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&alarms));
    }

    QLineEdit* Field(int channel, AlarmField field) {
        return alarms.Fields[channel][static_cast<int>(field)];
    }
    // The field's text replaced by typing `text` into it, key by key, as the operator does.
    void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    const LimitSetting& High(int channel) { return session.AlarmStates().Limits(channel).High; }
    // A record of every channel at 0 but AIM3's raw count, read at a tick at which it is due.
    void Record(uint16_t aim3) {
        for (int c = 0; c < ChannelCount; ++c)
            driver.results.push_back((state.Channels[c].ConfigWord & 0xF000) |
                                     (c == Aim3 ? aim3 : 0));
        clock.tick = session.Cycle().NextTrigger();
        main.PollTimeTimer();
    }
    std::string LastLine() const {
        const QStringList lines = main.LogMemo->toPlainText().split('\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? std::string() : lines.back().toStdString();
    }
    struct Look {
        QString text;
        QColor ink, background;
    };
    Look State(int channel) const {
        const QLabel* label = alarms.StateLabels[channel];
        return {label->text(), label->palette().color(QPalette::WindowText),
                label->palette().color(QPalette::Window)};
    }

    test::TempDir dir;
    ProgramState state = [] {
        ProgramState s;
        s.DecimalSeparator = ',';
        return s;
    }();
    test::FakeDriver driver;
    test::FakeClock clock;
    ErrorReport report;
    Board board{driver, clock, state};
    test::FakeStayAwake awake;
    ProgramSession session{state, board, clock, report, awake};
    TMainForm main{session};
    TAlarmsForm alarms{session};
};

TEST_F(AlarmsWindowTest, ShownByAlarmsInRowsInTabOrderAndClosingHidesIt) {
    EXPECT_EQ(alarms.windowTitle(), "Alarms");
    EXPECT_EQ(alarms.size(), QSize(752, 407));
    EXPECT_EQ(alarms.ChannelHeading->text(), "Channel");
    EXPECT_EQ(alarms.FieldHeadings[3]->text(), "High limit");
    EXPECT_EQ(alarms.StateHeading->text(), "State");
    EXPECT_EQ(alarms.ChannelLabels[8]->text(), "Temp(\u00b0F)");
    EXPECT_EQ(alarms.ChannelLabels[Aim3]->text(), "AIM3");
    EXPECT_EQ(alarms.AcknowledgeButton->text(), "Ac&knowledge");
    EXPECT_EQ(Field(12, AlarmField::LowLimit)->geometry(), QRect(84, 340, 72, 21));
    EXPECT_EQ(Field(12, AlarmField::LowLimit)->text(), "") << "no limit";
    EXPECT_EQ(Field(12, AlarmField::HighDelay)->text(), "0");

    // Tab: row by row, field by field, then Acknowledge.
    std::vector<QWidget*> expected;
    for (int c = 0; c < ChannelCount; ++c)
        for (QLineEdit* field : alarms.Fields[c]) expected.push_back(field);
    expected.push_back(alarms.AcknowledgeButton);
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, expected);

    alarms.close();
    EXPECT_FALSE(alarms.isVisible());
    QTest::mouseClick(main.AlarmsButton, Qt::LeftButton);
    EXPECT_TRUE(alarms.isVisible());
}

// One field typed into, key by key: the setting changes only on Enter or when the field is left,
// and only to a text that can be used.
TEST_F(AlarmsWindowTest, AFieldIsJudgedWhileTypedAndUsedOnlyOnEnterOrWhenLeft) {
    QLineEdit* limit = Field(Aim3, AlarmField::HighLimit);
    enum class Then { Nothing, Enter, Tab };
    struct Step {
        const char* typed;
        Then then;
        bool maroon;
        std::optional<double> limit;
    } steps[] = {
        {"2,5", Then::Nothing, false, std::nullopt},  // typed, not yet used
        {"2,5", Then::Enter, false, 2.5},
        {"1.5", Then::Enter, true, 2.5},  // the full stop is not this system's separator
        {"3000", Then::Nothing, false, 2.5},
        {"3000", Then::Tab, false, 3000},
        {"abc", Then::Tab, true, 3000},
        {"", Then::Enter, false, std::nullopt},  // no limit
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        Type(limit, step.typed);
        if (step.then == Then::Enter) QTest::keyClick(limit, Qt::Key_Return);
        if (step.then == Then::Tab) {
            QTest::keyClick(limit, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), Field(Aim3, AlarmField::HighDeadband));
        }
        EXPECT_EQ(limit->text(), step.typed);
        EXPECT_EQ(FieldLooksInvalid(limit), step.maroon);
        if (step.maroon) {
            EXPECT_EQ(limit->palette().color(QPalette::Base), QColor(128, 0, 0));
            EXPECT_EQ(limit->palette().color(QPalette::Text), QColor(255, 255, 255));
        }
        EXPECT_EQ(High(Aim3).Limit, step.limit);
    }
    // A deadband left empty is 0, and says so.
    QLineEdit* deadband = Field(Aim3, AlarmField::HighDeadband);
    Type(deadband, "1,25");
    QTest::keyClick(deadband, Qt::Key_Return);
    EXPECT_EQ(High(Aim3).Deadband, 1.25);
    Type(deadband, "");
    QTest::keyClick(deadband, Qt::Key_Tab);
    EXPECT_EQ(High(Aim3).Deadband, 0);
    EXPECT_EQ(deadband->text(), "0");
}

// While acquiring: a limit typed, a record beyond it and back, Acknowledge; the state column
// after each, in its colours.
TEST_F(AlarmsWindowTest, TheStatesInTheirColoursAndAcknowledge) {
    const QColor normalInk = alarms.palette().color(QPalette::WindowText);
    const QColor normalBackground = alarms.palette().color(QPalette::Window);
    QTest::mouseClick(main.AcqButton, Qt::LeftButton);
    ASSERT_TRUE(main.PollTime->isActive());
    Type(Field(Aim3, AlarmField::HighLimit), "100");
    QTest::keyClick(Field(Aim3, AlarmField::HighLimit), Qt::Key_Return);

    struct Step {
        const char* what;
        int raw;  // -1: Acknowledge clicked
        const char* text;
        QColor ink, background;  // invalid: the window's own
    } steps[] = {
        {"inside", 50, "", QColor(), QColor()},
        {"above", 200, "above 100", QColor(255, 255, 255), QColor(192, 0, 0)},
        {"acknowledged", -1, "above 100, acknowledged", QColor(255, 255, 255), QColor(192, 0, 0)},
        {"back", 50, "", QColor(), QColor()},
        {"above again", 200, "above 100", QColor(255, 255, 255), QColor(192, 0, 0)},
        {"back, not seen", 50, "was above 100, not acknowledged", QColor(0, 0, 0),
         QColor(255, 192, 0)},
        {"acknowledged", -1, "", QColor(), QColor()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.raw < 0)
            QTest::mouseClick(alarms.AcknowledgeButton, Qt::LeftButton);
        else
            Record(static_cast<uint16_t>(step.raw));
        const Look look = State(Aim3);
        EXPECT_EQ(look.text, step.text);
        EXPECT_EQ(look.ink, step.ink.isValid() ? step.ink : normalInk);
        EXPECT_EQ(look.background, step.background.isValid() ? step.background : normalBackground);
        EXPECT_EQ(State(0).text, "");
        EXPECT_EQ(State(0).background, normalBackground);
    }
    EXPECT_EQ(LastLine(), "Alarms acknowledged");
}

}  // namespace
}  // namespace quenlo::ui
