// The program's session with recorders for its four windows, a recording fake driver, a stepped
// clock and real log files in a temporary directory: start-up, the one acquire button, the ticks'
// follow-ups and closing, as both front-ends forward them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramSession.h"
#include "support/FailingFileCalls.h"
#include "support/FakeBroker.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

using ::testing::ElementsAre;

struct MainRecorder : MainWindow {
    std::vector<std::string> lines;
    std::optional<uint32_t> interval;
    bool timer = false;
    std::string acqCaption;
    std::string status;
    std::vector<std::pair<Rgb, Rgb>> colours;
    std::string noBoardTitle;
    std::string title = "Quenlo";
    bool alerting = false;
    int beeps = 0;
    bool reminder = false;

    void Append(const std::string& line) override { lines.push_back(line); }
    void SetPollTimeInterval(uint32_t ms) override { interval = ms; }
    void EnablePollTime(bool enabled) override { timer = enabled; }
    void ShowButtons(const ButtonStates& buttons) override { acqCaption = buttons.AcqCaption; }
    void ShowStatusText(const std::string& text) override { status = text; }
    void ShowStatusColours(Rgb bar, Rgb text) override { colours.push_back({bar, text}); }
    void ShowNoBoard(const char* title) override { noBoardTitle = title; }
    void ShowTitle(const std::string& text) override { title = text; }
    void Alert(bool on) override { alerting = on; }
    void Beep() override { ++beeps; }
    void EnableReminder(bool enabled) override { reminder = enabled; }
};

struct AlarmsRecorder : AlarmsWindow {
    bool shown = false;
    int statesShown = 0;
    void ShowAndRaise() override { shown = true; }
    void Hide() override { shown = false; }
    void ShowStates() override { ++statesShown; }
};

struct LiveViewRecorder : LiveViewWindow {
    bool shown = false;
    std::vector<PlotRepaint> repaints;
    void ShowAndRaise() override { shown = true; }
    void Hide() override { shown = false; }
    bool Visible() const override { return shown; }
    void Repaint(PlotRepaint parts) override { repaints.push_back(parts); }
};

struct ConfigRecorder : ConfigWindow {
    bool shown = false;
    void ShowAndRaise() override { shown = true; }
    void Hide() override { shown = false; }
};

struct ReportRecorder : HandlerBoundary {
    std::vector<std::string> failures;
    void Show(const std::string& failure) override { failures.push_back(failure); }
};

class ProgramSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.Attach(main);
        session.Attach(config);
        session.Attach(liveView);
        session.Attach(alarms);
    }
    // The publishing thread ends before the broker it talks to, however the test ends.
    void TearDown() override {
        if (broker_) session.FormClose();
    }
    // A broker of the test's own for `publishing`, held by its connections too: a publishing
    // thread that outlives the test finds it.
    test::FakeBroker& UseFakeBroker(ProgramSession& publishing) {
        if (!broker_) broker_ = std::make_shared<test::FakeBroker>();
        publishing.UsePublishConnections(
            [shared = broker_] { return std::make_unique<test::FakeConnection>(*shared); });
        return *broker_;
    }
    // `step` again and again until `done`, ten seconds at the most.
    static bool Until(const std::function<bool()>& done, const std::function<void()>& step) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void ScanTick() {
        QueueScan();
        DueTick();
    }
    int Said(const std::string& line) const {
        return static_cast<int>(std::count(main.lines.begin(), main.lines.end(), line));
    }
    // A scan's results, AIM3's count `aim3` (its value, with the default scale and no tare), the
    // others 0.
    void QueueScan(uint16_t aim3 = 0) {
        for (int c = 0; c < ChannelCount; ++c)
            driver.results.push_back((state.Channels[c].ConfigWord & 0xF000) | (c == 9 ? aim3 : 0));
    }
    void DueTick() {
        clock.tick = session.Cycle().NextTrigger();
        session.PollTimeTimer();
    }
    // AIM3 below a low limit of 50 and back above it, nobody having seen the alarm.
    void BackButNotSeen() {
        ASSERT_TRUE(session.StartUp());
        ASSERT_TRUE(session.AlarmFieldEntered(9, AlarmField::LowLimit, "50"));
        session.AcquireButtonClicked();
        QueueScan(10);
        DueTick();
        QueueScan(60);
        DueTick();
    }

    ProgramState state;
    test::TempDir dir;
    test::FakeDriver driver;
    test::FakeClock clock;
    test::FakeStayAwake awake;
    ReportRecorder report;
    Board board{driver, clock, state};
    ProgramSession session{state, board, clock, report, awake};
    MainRecorder main;
    ConfigRecorder config;
    LiveViewRecorder liveView;
    AlarmsRecorder alarms;
    std::shared_ptr<test::FakeBroker> broker_;
};

TEST_F(ProgramSessionTest, StartUpZeroesTheTaresStoresTheScalesAndSaysTheLines) {
    for (auto& c : state.Channels) {
        c.Tare = 77;
        c.Scale = 0.25;  // shown as the divisor "4", and stored back from it
    }
    state.Channels[3].Scale = 1.0 / 3;
    EXPECT_EQ(main.acqCaption, "&Acquire") << "shown on attaching";
    ASSERT_TRUE(session.StartUp());
    for (int c = 0; c < ChannelCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(state.Channels[c].Tare, 0);
        EXPECT_EQ(state.Channels[c].Scale, c == 3 ? 1 / 3.00000000000000 : 0.25);
    }
    EXPECT_EQ(session.DivisorText(3), "3");
    EXPECT_THAT(main.lines, ElementsAre("Vortane slice in Windows for Mervale",
                                        "Acquires from a DQ-7300 and logs to .CSV"));
    EXPECT_THAT(main.colours, ElementsAre(std::pair{Black, Black}));
    EXPECT_EQ(main.noBoardTitle, "");
}

TEST_F(ProgramSessionTest, WithoutABoardNothingIsSaidAndNoWindowIsToBeShown) {
    driver.cards = {{0x1234}};
    EXPECT_FALSE(session.StartUp());
    EXPECT_EQ(main.noBoardTitle, "Quenlo - No DQ-7300 Found");
    EXPECT_TRUE(main.lines.empty());
    EXPECT_TRUE(main.colours.empty());
    EXPECT_TRUE(driver.calls.empty());
}

TEST_F(ProgramSessionTest, TheAcquireButtonStartsAndStopsAndRepaintsTheLiveViewAtOnce) {
    ASSERT_TRUE(session.StartUp());
    session.LiveViewButtonClick();
    session.ConfigButtonClick();
    ASSERT_TRUE(liveView.shown && config.shown);
    liveView.repaints.clear();
    session.Interval().TextChanged("0.5");

    session.AcquireButtonClicked();
    EXPECT_EQ(main.acqCaption, "&Stop");
    EXPECT_TRUE(main.timer);
    EXPECT_EQ(main.interval, 500u);
    EXPECT_FALSE(config.shown) << "Acquire hides the configuration window";
    EXPECT_THAT(liveView.repaints, ElementsAre(PlotRepaint{true, true}));

    session.AcquireButtonClicked();
    EXPECT_EQ(main.acqCaption, "&Acquire");
    EXPECT_FALSE(main.timer);
    EXPECT_EQ(liveView.repaints.size(), 2u);
    EXPECT_THAT(main.lines, ::testing::Contains("Current log ended with 0 readings"));

    session.AcquireButtonClicked();  // and Acquire again
    EXPECT_EQ(main.acqCaption, "&Stop");
    EXPECT_TRUE(session.Cycle().Acquiring());
    EXPECT_EQ(std::count(main.lines.begin(), main.lines.end(), "Acquiring..."), 2);
    EXPECT_TRUE(report.failures.empty());
}

// A Start that fails leaves the cycle stopped, so the same button starts again: what the click
// does is the cycle's state.
TEST_F(ProgramSessionTest, AfterAStartThatFailedTheButtonStartsAgain) {
    ASSERT_TRUE(session.StartUp());
    session.Interval().TextChanged("abc");
    session.AcquireButtonClicked();
    EXPECT_THAT(report.failures, ElementsAre("'abc' is not a valid floating point value"));
    EXPECT_EQ(main.acqCaption, "&Acquire");
    EXPECT_FALSE(main.timer);
    EXPECT_FALSE(session.Cycle().Acquiring());
    EXPECT_EQ(state.LogFileName, "");
    session.Interval().TextChanged("0.5");
    session.AcquireButtonClicked();
    EXPECT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(main.acqCaption, "&Stop");
    EXPECT_TRUE(main.timer);
    EXPECT_TRUE(session.Cycle().Acquiring());
}

TEST_F(ProgramSessionTest, ATickFlashesTheStatusAndRepaintsAVisibleLiveViewAtItsPace) {
    ASSERT_TRUE(session.StartUp());
    session.AcquireButtonClicked();
    main.colours.clear();
    QueueScan();
    DueTick();
    EXPECT_EQ(main.status, "Got Data x1");
    EXPECT_THAT(main.colours, ElementsAre(std::pair{Black, White}));
    EXPECT_TRUE(liveView.repaints.empty()) << "not while the window is hidden";

    session.LiveViewButtonClick();
    ASSERT_EQ(liveView.repaints.size(), 1u);
    QueueScan();
    DueTick();  // 180 s later: due
    EXPECT_EQ(liveView.repaints.size(), 2u);
    session.PollTimeTimer();  // nothing new
    EXPECT_EQ(liveView.repaints.size(), 2u);
    EXPECT_THAT(main.colours.back(), (std::pair{Black, Rgb{250, 250, 250}}));
}

TEST_F(ProgramSessionTest, ClosingIdlesTheBoardAndHidesTheOtherWindows) {
    ASSERT_TRUE(session.StartUp());
    session.AcquireButtonClicked();
    session.LiveViewButtonClick();
    session.ConfigButtonClick();
    session.AlarmsButtonClick();
    ASSERT_TRUE(alarms.shown);
    driver.calls.clear();
    session.FormClose();
    EXPECT_EQ(driver.Writes(), test::IdleSequence());
    EXPECT_FALSE(config.shown);
    EXPECT_FALSE(liveView.shown);
    EXPECT_FALSE(alarms.shown);
    EXPECT_EQ(main.lines.back(), "Acquiring...") << "closing says nothing";

    liveView.shown = true;
    liveView.repaints.clear();
    session.Detach(liveView);
    QueueScan();
    DueTick();
    EXPECT_TRUE(liveView.repaints.empty()) << "a window that has gone is not asked";
}

// A limit typed into the Alarms window is used once the field is left, and from the next record
// on: the alarm is said, counted in the title, beeped and flashed until acknowledged, and the
// beep comes again at the reminder's ticks until then.
TEST_F(ProgramSessionTest, AnAlarmIsSaidCountedBeepedAndFlashedUntilAcknowledged) {
    ASSERT_TRUE(session.StartUp());
    EXPECT_TRUE(session.AlarmFieldChange(9, AlarmField::HighLimit, "10"));
    EXPECT_FALSE(session.AlarmFieldChange(9, AlarmField::HighLimit, "1,5")) << "not the separator";
    EXPECT_EQ(session.AlarmFieldText(9, AlarmField::HighLimit), "") << "only judged while typed";
    EXPECT_TRUE(session.AlarmFieldEntered(9, AlarmField::HighLimit, "100"));
    EXPECT_TRUE(session.AlarmFieldEntered(9, AlarmField::HighDeadband, "5"));
    EXPECT_FALSE(session.AlarmFieldEntered(9, AlarmField::HighDeadband, "-1"));
    EXPECT_EQ(session.AlarmFieldText(9, AlarmField::HighDeadband), "5") << "the last good value";
    session.AcquireButtonClicked();
    const size_t said = main.lines.size();
    const int shownBefore = alarms.statesShown;

    clock.local = {2026, 12, 17, 14, 3, 5};
    QueueScan(200);
    DueTick();
    EXPECT_THAT(std::vector(main.lines.begin() + said, main.lines.end()),
                ElementsAre("AIM3 above 100 since 14:03:05 (200.0000000)"));
    EXPECT_EQ(main.title, "Quenlo - 1 alarm on, 1 not acknowledged");
    EXPECT_EQ(main.beeps, 1);
    EXPECT_TRUE(main.alerting);
    EXPECT_TRUE(main.reminder);
    EXPECT_EQ(session.AlarmStateText(9), "above 100");
    EXPECT_EQ(alarms.statesShown, shownBefore + 1) << "the Alarms window shown the alarm";
    // The Live View draws the limit, colours the channel and marks the alarm at its record, 180 s
    // (the default interval) after Acquire.
    const PlotMarks& marks = session.LiveView().Marks();
    EXPECT_EQ(marks.High[9], 100);
    EXPECT_EQ(marks.Low[9], std::nullopt);
    EXPECT_EQ(marks.Looks[9], AlarmLook::Active);
    EXPECT_EQ(marks.Looks[8], AlarmLook::None);
    EXPECT_THAT(marks.Events,
                ElementsAre(PlotEvent{180'000, 9, "AIM3 above 100 since 14:03:05 (200.0000000)"}));

    session.ReminderTimer();
    EXPECT_EQ(main.beeps, 2) << "five minutes on, still not acknowledged";
    session.AcknowledgeClick();
    EXPECT_EQ(main.lines.back(), "Alarms acknowledged");
    EXPECT_EQ(main.title, "Quenlo - 1 alarm on");
    EXPECT_FALSE(main.alerting);
    EXPECT_FALSE(main.reminder);
    EXPECT_EQ(session.AlarmStateText(9), "above 100, acknowledged");

    clock.local = {2026, 12, 17, 14, 6, 5};
    QueueScan(95);  // back by the deadband
    DueTick();
    EXPECT_EQ(main.lines.back(), "AIM3 back below 95 at 14:06:05, after 0:03:00");
    EXPECT_EQ(main.title, "Quenlo");
    EXPECT_EQ(session.LiveView().Marks().Looks[9], AlarmLook::None);
    EXPECT_EQ(session.LiveView().Marks().Events.back().Ms, 360'000);
    EXPECT_EQ(session.AlarmStateText(9), "");
    EXPECT_EQ(main.beeps, 2);
    EXPECT_TRUE(report.failures.empty());
}

// A value back before anybody saw the alarm leaves it to be acknowledged: the title and the flash
// say so until then, and taking the limit away from an alarm still on ends it.
TEST_F(ProgramSessionTest, AnAlarmBackButNotSeenWaitsForAcknowledgeAndALimitTakenAwayEndsOne) {
    BackButNotSeen();
    EXPECT_EQ(main.title, "Quenlo - 1 alarm not acknowledged");
    EXPECT_TRUE(main.alerting);
    EXPECT_EQ(session.AlarmStateText(9), "was below 50, not acknowledged");
    session.AcknowledgeClick();
    EXPECT_EQ(main.title, "Quenlo");
    EXPECT_FALSE(main.alerting);

    QueueScan(10);
    DueTick();
    const size_t said = main.lines.size();
    ASSERT_TRUE(session.AlarmFieldEntered(9, AlarmField::LowLimit, " "));
    EXPECT_THAT(std::vector(main.lines.begin() + said, main.lines.end()),
                ElementsAre("AIM3 below 50: the alarm ended, its limit taken away"));
    EXPECT_EQ(main.title, "Quenlo");
    EXPECT_FALSE(main.alerting);
}

// The run's diary, begun with the run, holds every line of the message log, each alarm change
// with its channel and value, and a note as it was written; with the comma separator the values
// are quoted, as in the logs.
TEST_F(ProgramSessionTest, TheRunsDiaryFilesEveryLineAlarmAndNote) {
    state.DecimalSeparator = ',';
    clock.local = {2026, 12, 31, 23, 59, 58};
    ASSERT_TRUE(session.StartUp());
    EXPECT_EQ(session.Diary().FileName(), "20261231 235958 events.csv");
    ASSERT_TRUE(session.AlarmFieldEntered(9, AlarmField::HighLimit, "100,5"));
    session.Interval().TextChanged("0,5");
    session.AcquireButtonClicked();
    clock.local = {2027, 1, 1, 0, 0, 1};
    QueueScan(200);
    DueTick();
    session.NoteEntered("valve \"2\",\r\nby hand");
    session.AcknowledgeClick();
    session.AcquireButtonClicked();
    session.FormClose();
    EXPECT_EQ(test::ReadFile(session.Diary().FileName()),
              "\xEF\xBB\xBF\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n"
              "2026-12-31,23:59:58,Message,,,\"Vortane slice in Windows for Mervale\"\r\n"
              "2026-12-31,23:59:58,Message,,,\"Acquires from a DQ-7300 and logs to .CSV\"\r\n"
              "2026-12-31,23:59:58,Message,,,\"New log started: 20261231 235958.csv\"\r\n"
              "2026-12-31,23:59:58,Message,,,\"Acquiring...\"\r\n"
              "2027-01-01,00:00:01,Alarm,AIM3,\"200,0000000\","
              "\"AIM3 above 100,5 since 00:00:01 (200,0000000)\"\r\n"
              "2027-01-01,00:00:01,Note,,,\"valve \"\"2\"\",\r\nby hand\"\r\n"
              "2027-01-01,00:00:01,Acknowledged,,,\"Alarms acknowledged\"\r\n"
              "2027-01-01,00:00:01,Message,,,\"Current log ended with 1 readings\"\r\n");
    EXPECT_TRUE(report.failures.empty());
}

// The diary's own trouble is said once, in the message log only: the session does not file the
// diary's lines into the diary a second time, and the diary tells of its gap once it is written.
TEST(ProgramSessionDiaryTest, ADiaryThatCannotBeWrittenIsSaidOnceAndLogsGoOn) {
#ifdef _WIN32
    constexpr int Denied = ERROR_ACCESS_DENIED;
#else
    constexpr int Denied = EACCES;
#endif
    ProgramState state;
    test::TempDir dir;
    test::FakeDriver driver;
    test::FakeClock clock;
    test::FakeStayAwake awake;
    ReportRecorder report;
    test::FailingFileCalls files;
    files.Arm({test::Call::Create, Denied});  // until the diary has said so
    Board board{driver, clock, state};
    ProgramSession session{state, board, clock, report, awake, files};
    MainRecorder main;
    session.Attach(main);
    ASSERT_TRUE(session.StartUp());
    const std::string cannot =
        "Cannot write the run's diary 20260305 090703 events.csv: it cannot be created; its lines "
        "are kept until it can";
    EXPECT_EQ(std::count(main.lines.begin(), main.lines.end(), cannot), 1);
    files.Clear();
    clock.tick += 1000;
    session.Interval().TextChanged("0.5");
    session.AcquireButtonClicked();
    EXPECT_TRUE(session.Cycle().Acquiring()) << "the diary is no reason to stop logging";
    EXPECT_EQ(std::count(main.lines.begin(), main.lines.end(), cannot), 1);
    EXPECT_THAT(main.lines, ::testing::Contains(
                                "The run's diary is written again: 20260305 090703 events.csv"));
    const std::string diary = test::ReadFile("20260305 090703 events.csv");
    EXPECT_NE(diary.find("Message,,,\"" + cannot + "\""), std::string::npos) << diary;
    EXPECT_NE(diary.find("Vortane slice"), std::string::npos) << "held, then written";
    EXPECT_TRUE(report.failures.empty());
}

// A limit taken away from an alarm that is back but not yet seen ends it without a word; the
// title and the flash no longer count it.
TEST_F(ProgramSessionTest, ALimitTakenAwayFromAnAlarmBackButNotSeenClearsTheTitleAndTheFlash) {
    BackButNotSeen();
    ASSERT_EQ(main.title, "Quenlo - 1 alarm not acknowledged");
    ASSERT_TRUE(main.alerting && main.reminder);
    const size_t said = main.lines.size();
    ASSERT_TRUE(session.AlarmFieldEntered(9, AlarmField::LowLimit, ""));
    EXPECT_EQ(main.lines.size(), said);
    EXPECT_EQ(main.title, "Quenlo");
    EXPECT_FALSE(main.alerting);
    EXPECT_FALSE(main.reminder);
}

// An alarm's diary row is dated by the record that brought it, as its line is, however long the
// clock took meanwhile: a clock read a second on at every read.
TEST_F(ProgramSessionTest, AnAlarmsDiaryRowIsDatedByItsRecord) {
    ASSERT_TRUE(session.StartUp());
    ASSERT_TRUE(session.AlarmFieldEntered(9, AlarmField::HighLimit, "100"));
    session.AcquireButtonClicked();
    clock.local = {2026, 12, 31, 23, 59, 10};
    clock.onLocalTime = [this] { ++clock.local.Second; };
    QueueScan(200);
    DueTick();
    clock.onLocalTime = nullptr;
    session.FormClose();
    const std::string diary = test::ReadFile(session.Diary().FileName());
    const size_t alarm = diary.find(",Alarm,AIM3,");
    ASSERT_NE(alarm, std::string::npos) << diary;
    const std::string time = diary.substr(alarm - 8, 8);
    EXPECT_NE(diary.find("AIM3 above 100 since " + time + " (200.0000000)", alarm),
              std::string::npos)
        << diary;
}

TEST_F(ProgramSessionTest, ANoteIsOneLineOfTheMessageLog) {
    ASSERT_TRUE(session.StartUp());
    clock.local = {2026, 12, 17, 9, 8, 7};
    session.AcquireButtonClicked();
    clock.tick += 2500;
    session.NoteEntered("valve\topened,\r\n\"again\"");
    EXPECT_EQ(main.lines.back(), "Note at 09:08:07: valve opened,  \"again\"");
    EXPECT_THAT(session.LiveView().Marks().Events,
                ElementsAre(PlotEvent{2500, -1, "Note at 09:08:07: valve opened,  \"again\""}))
        << "on the Live View's time axis, 2.5 s after Acquire";
}

// Save Rows in the Live View: the rows its plot shows, from the run's logs (New Log made a
// second), as those files hold them; the current log is never the target.
TEST_F(ProgramSessionTest, TheLiveViewSavesTheRowsItShowsFromTheRunsLogs) {
    ASSERT_TRUE(session.StartUp());
    session.Interval().TextChanged("0.1");
    clock.local = {2026, 12, 17, 9, 8, 0};
    session.AcquireButtonClicked();
    const std::string first = state.LogFileName;
    for (int record = 0; record < 40; ++record) {
        if (record == 25) session.NewLogButtonClick();
        // Seconds that begin 0.6 s after Acquire, and the clock put forward an hour (summer
        // time) after the twentieth record, which the ticks never see.
        clock.local.Second = (record * 100 + 600) / 1000;
        clock.local.Hour = record < 20 ? 9 : 10;
        QueueScan(static_cast<uint16_t>(record));
        DueTick();
    }
    const std::string second = state.LogFileName;
    ASSERT_NE(first, second);
    EXPECT_EQ(session.RunLogs().size(), 2u);

    // Neither the current log nor the run's first, the picture's file no more than the rows'.
    session.SaveLiveViewRows((dir.path() / second).string());
    EXPECT_FALSE(session.LiveViewSaving());
    EXPECT_EQ(main.lines.back(),
              second + " is a file Quenlo writes in this run: choose another name");
    session.SaveLiveViewPicture((dir.path() / first).string(), "png");
    EXPECT_EQ(main.lines.back(),
              first + " is a file Quenlo writes in this run: choose another name");

    session.SaveLiveViewRows((dir.path() / "shown.csv").string());
    ASSERT_TRUE(session.LiveViewSaving());
    while (!session.LiveViewSaveSlice()) {
    }
    EXPECT_EQ(main.lines.back(), "Saved 40 rows to shown.csv");
    // The first log whole, then the rows of the second after its header.
    const std::string one = test::ReadFile(first), two = test::ReadFile(second);
    const std::string header = one.substr(0, one.find('\n') + 1);
    EXPECT_EQ(test::ReadFile("shown.csv"), one + two.substr(header.size()));
    EXPECT_TRUE(report.failures.empty());
}

// Publishing from the session: every record as the log writes its values, numbered since
// Acquire, the run's state and the events; the publisher's words in the message log, and the
// password in none.
TEST_F(ProgramSessionTest, PublishingSendsEveryRecordAsTheLogWritesItAndSaysItsOutages) {
    // Held by the connections too: a publishing thread that outlives the test finds it.
    const auto shared = std::make_shared<test::FakeBroker>();
    test::FakeBroker& broker = *shared;
    session.UsePublishConnections(
        [shared] { return std::make_unique<test::FakeConnection>(*shared); });
    // The publishing thread ends before the broker it talks to, however the test ends.
    struct StopFirst {
        ProgramSession& session;
        ~StopFirst() { session.FormClose(); }
    } stopFirst{session};
    ASSERT_TRUE(session.StartUp());
    EXPECT_FALSE(session.PublishTicked(true)) << "no broker yet";
    EXPECT_EQ(session.PublishStateText(), "Not publishing");
    EXPECT_FALSE(session.PublishFieldEntered(PublishField::Broker, "broker.lab:0"));
    ASSERT_TRUE(session.PublishFieldEntered(PublishField::Broker, "broker.lab"));
    ASSERT_TRUE(session.PublishFieldEntered(PublishField::Prefix, "lab/pc3"));
    ASSERT_TRUE(session.PublishFieldEntered(PublishField::Password, "s3cret-pass"));
    state.DecimalSeparator = ',';
    ASSERT_TRUE(session.PublishTicked(true));

    session.Interval().TextChanged("0,1");
    session.AcquireButtonClicked();
    for (uint16_t count : {10, 2047, 4095}) {
        QueueScan(count);
        DueTick();
    }
    const auto until = [&](const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            session.PublishTimer();
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return broker.Of("lab/pc3/record").size() == 3; }));

    // Each record's values are the log's row, with a full stop for its comma.
    const std::string log = test::ReadFile(state.LogFileName);
    std::vector<std::string> rows;
    for (size_t at = log.find('\n') + 1; at < log.size(); at = log.find('\n', at) + 1)
        rows.push_back(log.substr(at, log.find('\r', at) - at));
    ASSERT_EQ(rows.size(), 3u);
    const auto records = broker.Of("lab/pc3/record");
    for (size_t r = 0; r < 3; ++r) {
        // "MM/DD,HH:MM:SS,"v","v",...": the values, unquoted, with a full stop.
        std::string values = rows[r].substr(15);
        values.erase(std::remove(values.begin(), values.end(), '"'), values.end());
        std::string fromJson;
        const std::string& json = records[r].Payload;
        EXPECT_NE(json.find("\"record\":" + std::to_string(r + 1) + ","), std::string::npos)
            << json;
        for (size_t at = json.find("\":", json.find("\"values\"") + 9); at != std::string::npos;
             at = json.find("\":", at + 1)) {
            const size_t end = json.find_first_of(",}", at);
            fromJson += (fromJson.empty() ? "" : ",") + json.substr(at + 2, end - at - 2);
        }
        // Fields of the row: with the comma as decimal separator, every second comma splits.
        std::vector<std::string> fields;
        std::string field;
        int commas = 0;
        for (char c : values) {
            if (c == ',' && ++commas % 2 == 0) {
                fields.push_back(field);
                field.clear();
                continue;
            }
            field += c == ',' ? '.' : c;
        }
        fields.push_back(field);
        std::string expected;
        for (const std::string& f : fields) expected += (expected.empty() ? "" : ",") + f;
        EXPECT_EQ(fromJson, expected) << json;
    }
    EXPECT_EQ(broker.Of("lab/pc3/status").front().Payload, "online");
    const auto run = broker.Of("lab/pc3/run");
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run.back().Payload,
              "{\"state\":\"acquiring\",\"interval\":0.1,\"log\":\"" + state.LogFileName + "\"}");
    EXPECT_TRUE(run.back().Retained);
    ASSERT_TRUE(until([&] { return !broker.Of("lab/pc3/event").empty(); }))
        << "the message log's lines are events";

    // The broker gone: said once, the records wait; back: said with what went late.
    {
        std::lock_guard lock(broker.Mutex);
        broker.Refusal = "connection refused";
    }
    QueueScan(1);
    DueTick();
    // Found by the record's publish or, while the record waits for others, by the connection's
    // own look every second.
    ASSERT_TRUE(until([&] {
        return std::count_if(main.lines.begin(), main.lines.end(), [](const std::string& line) {
                   return line ==
                              "Publishing to broker.lab:1883 stopped: the broker closed the "
                              "connection" ||
                          line == "Publishing to broker.lab:1883 stopped: the connection was lost";
               }) == 1;
    }));
    EXPECT_TRUE(session.PublishStateText().starts_with("Not connected to broker.lab:1883: "))
        << session.PublishStateText();
    {
        std::lock_guard lock(broker.Mutex);
        broker.Refusal.clear();
    }
    ASSERT_TRUE(until([&] { return broker.Of("lab/pc3/record").size() == 4; }));
    ASSERT_TRUE(until([&] {
        return std::any_of(main.lines.begin(), main.lines.end(), [](const std::string& line) {
            return line.starts_with("Publishing to broker.lab:1883 again: ") &&
                   line.ends_with(" sent late, 0 dropped");
        });
    }));
    for (const std::string& line : main.lines) EXPECT_EQ(line.find("s3cret"), std::string::npos);
    EXPECT_EQ(session.PublishFieldText(PublishField::Password), "s3cret-pass")
        << "the masked field shows it again";

    session.NoteEntered("valve opened");
    ASSERT_TRUE(until([&] {
        const auto events = broker.Of("lab/pc3/event");
        return !events.empty() &&
               events.back().Payload.find("\"kind\":\"Note\",\"text\":\"valve opened\"") !=
                   std::string::npos;
    }));

    // Closed while acquiring: the run's state "stopped", then "offline", and the end said.
    session.FormClose();
    EXPECT_EQ(broker.Of("lab/pc3/run").back().Payload,
              "{\"state\":\"stopped\",\"interval\":0.1,\"log\":\"\"}");
    EXPECT_EQ(broker.Of("lab/pc3/status").back().Payload, "offline");
    EXPECT_EQ(main.lines.back(), "Publishing to broker.lab:1883 ended");
    EXPECT_FALSE(session.Publishing());
}

// Unticked, the publisher says its end from its thread once that has ended, after PublishTicked
// has returned: while acquiring the run's ticks take it to the message log and the diary, and
// with no run the Publish window's timer is wanted until it has.
TEST_F(ProgramSessionTest, UntickingSaysTheEndWhetherTheRunTicksOrNot) {
    test::FakeBroker& broker = UseFakeBroker(session);
    ASSERT_TRUE(session.StartUp());
    ASSERT_TRUE(session.PublishFieldEntered(PublishField::Broker, "broker.lab"));
    ASSERT_TRUE(session.PublishFieldEntered(PublishField::Prefix, "lab/pc3"));
    session.Interval().TextChanged("0.1");
    const std::string ended = "Publishing to broker.lab:1883 ended";
    int round = 0;
    for (const bool acquiring : {true, false}) {
        SCOPED_TRACE(acquiring ? "acquiring" : "stopped");
        ++round;
        if (acquiring) session.AcquireButtonClicked();
        const std::function<void()> tick = [&] {
            if (acquiring)
                ScanTick();
            else if (session.PublishTimerWanted())
                session.PublishTimer();
        };
        EXPECT_FALSE(session.PublishTimerWanted());
        ASSERT_TRUE(session.PublishTicked(true));
        EXPECT_TRUE(session.PublishTimerWanted());
        ASSERT_TRUE(
            Until([&] { return Said("Publishing to broker.lab:1883 as lab/pc3") == round; }, tick));

        // Its thread held in its disconnect, as by a broker slow to answer.
        broker.HoldsDisconnect = true;
        EXPECT_FALSE(session.PublishTicked(false));
        EXPECT_EQ(Said(ended), round - 1) << "said before the thread has ended";
        EXPECT_TRUE(session.PublishTimerWanted());
        broker.HoldsDisconnect = false;
        if (acquiring)
            EXPECT_TRUE(Until([&] { return Said(ended) == round; }, tick));
        else
            EXPECT_TRUE(Until([&] { return !session.PublishTimerWanted(); }, tick));
        EXPECT_EQ(Said(ended), round);
        EXPECT_FALSE(session.PublishTimerWanted()) << "nothing more to come";
        EXPECT_EQ(broker.Of("lab/pc3/status").back().Payload, "offline");
        if (acquiring) session.AcquireButtonClicked();
    }
    session.FormClose();
    const std::string diary = test::ReadFile(session.Diary().FileName());
    size_t filed = 0;
    for (size_t at = diary.find(ended); at != std::string::npos; at = diary.find(ended, at + 1))
        ++filed;
    EXPECT_EQ(filed, 2u) << diary;
}

// Computers of one name (a cloned image, "localhost") publish under client ids of their own:
// one id would have the broker take one's session over for the other's, again and again, each
// takeover sending the other's will. A program's restarts of publishing keep its own id.
TEST_F(ProgramSessionTest, EachProgramConnectsUnderAClientIdOfItsOwn) {
    ProgramState otherState;
    test::FakeDriver otherDriver;
    Board otherBoard{otherDriver, clock, otherState};
    ProgramSession other{otherState, otherBoard, clock, report, awake};
    test::FakeBroker& broker = UseFakeBroker(session);
    UseFakeBroker(other);
    struct StopFirst {
        ProgramSession& session;
        ~StopFirst() { session.FormClose(); }
    } stopOther{other};
    const auto connects = [&](int n) {
        return Until(
            [&] {
                std::lock_guard lock(broker.Mutex);
                return broker.Connects == n;
            },
            [] {});
    };
    ASSERT_TRUE(session.PublishFieldEntered(PublishField::Broker, "broker.lab"));
    ASSERT_TRUE(other.PublishFieldEntered(PublishField::Broker, "broker.lab"));
    ASSERT_TRUE(session.PublishTicked(true));
    ASSERT_TRUE(connects(1));
    ASSERT_TRUE(other.PublishTicked(true));
    ASSERT_TRUE(connects(2));
    // Publishing anew: with a setting changed, and unticked and ticked again.
    ASSERT_TRUE(session.PublishFieldEntered(PublishField::Prefix, "lab/pc3"));
    ASSERT_TRUE(connects(3));
    session.PublishTicked(false);
    ASSERT_TRUE(session.PublishTicked(true));
    ASSERT_TRUE(connects(4));

    std::lock_guard lock(broker.Mutex);
    const std::vector<std::string>& ids = broker.ClientIds;
    EXPECT_NE(ids[0], ids[1]) << "two programs on computers of one name";
    EXPECT_EQ(ids[2], ids[0]);
    EXPECT_EQ(ids[3], ids[0]);
    for (const std::string& id : ids) {
        EXPECT_TRUE(id.starts_with("quenlo-")) << id;
        EXPECT_LE(id.size(), 23u) << id;
    }
}

// A broker whose access list refuses P/event hangs up on each. The publisher's lines about that
// stay the message log's and the diary's: as events they would queue ahead of the records, each
// refusal bringing more, without end.
TEST_F(ProgramSessionTest, ThePublishersOwnLinesAreNeverPublishedAsEvents) {
    test::FakeBroker& broker = UseFakeBroker(session);
    broker.HangsUpOn = "lab/pc3/event";
    ASSERT_TRUE(session.StartUp());
    session.Interval().TextChanged("0.1");
    session.AcquireButtonClicked();
    ASSERT_TRUE(session.PublishFieldEntered(PublishField::Broker, "broker.lab"));
    ASSERT_TRUE(session.PublishFieldEntered(PublishField::Prefix, "lab/pc3"));
    ASSERT_TRUE(session.PublishTicked(true));
    size_t made = 0;  // records, every one of them published
    const auto scan = [&] {
        ScanTick();
        ++made;
    };
    const auto publishersOwnOffered = [&] {
        std::lock_guard lock(broker.Mutex);
        for (const auto* tries : {&broker.Messages, &broker.Refused})
            for (const test::FakeBroker::Taken& m : *tries)
                if (m.Topic == "lab/pc3/event" &&
                    m.Payload.find("Publishing to") != std::string::npos)
                    return true;
        return false;
    };
    const auto leftOut = [&] {
        return std::any_of(main.lines.begin(), main.lines.end(), [](const std::string& line) {
            return line.ends_with(
                "a message to lab/pc3/event the broker did not take after "
                "three tries is left out");
        });
    };
    // A note, which the broker refuses three times and is then left out.
    ASSERT_TRUE(Until([&] { return Said("Publishing to broker.lab:1883 as lab/pc3") == 1; }, scan));
    session.NoteEntered("valve opened");
    EXPECT_TRUE(Until([&] { return leftOut() || publishersOwnOffered(); }, scan));
    const size_t madeThen = made;
    EXPECT_TRUE(Until(
        [&] {
            return broker.Of("lab/pc3/record").size() >= madeThen + 10 || publishersOwnOffered();
        },
        scan))
        << "the records made since go out";
    EXPECT_FALSE(publishersOwnOffered());
    std::lock_guard lock(broker.Mutex);
    EXPECT_EQ(broker.Refused.size(), 3u);
    for (const test::FakeBroker::Taken& m : broker.Refused)
        EXPECT_NE(m.Payload.find("valve opened"), std::string::npos) << m.Payload;
}

}  // namespace
}  // namespace quenlo
