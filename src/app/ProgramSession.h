// The program's life from start-up to closing, with no window in it. It owns the acquisition
// cycle, the interval being set, the Live View's data and what its window shows, and it takes
// every record for the Live View. It is made once in `main` from the program's state and handed to
// the three windows, which attach themselves, show what it gives them and forward what the
// operator does: each of the operator's actions is one call here, with everything that follows
// from it in any window. Every call runs through the front-end's handler boundary, so no failure
// leaves it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/Board.h"
#include "alarms/Alarms.h"
#include "app/AcquisitionCycle.h"
#include "app/ProgramState.h"
#include "app/SessionWindows.h"
#include "app/WindowOperations.h"
#include "datalog/RunDiary.h"
#include "forms/AlarmsWindowRules.h"
#include "forms/ErrorReport.h"
#include "forms/IntervalSetting.h"
#include "forms/LiveViewDisplay.h"
#include "forms/MainWindowRules.h"
#include "forms/PublishWindowRules.h"
#include "forms/ReviewDisplay.h"
#include "forms/Saving.h"
#include "platform/Clock.h"
#include "platform/MessageLog.h"
#include "platform/RecordTaker.h"
#include "platform/StayAwake.h"
#include "publish/BrokerConnection.h"
#include "publish/Publisher.h"
#include "trend/LiveViewData.h"

namespace quenlo {

class ProgramSession : private WindowOperations, private MessageLog, private RecordTaker {
  public:
    // `files`: the operating system's, unless a test makes the diary's faults.
    ProgramSession(ProgramState& state, Board& board, Clock& clock, HandlerBoundary& report,
                   StayAwake& awake, FileCalls& files = SystemFileCalls());
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Each window attaches itself once it can be shown to, and detaches before it is gone. The
    // main window is shown the buttons of the state the cycle is in.
    void Attach(MainWindow& window);
    void Attach(ConfigWindow& window) { config_ = &window; }
    void Attach(LiveViewWindow& window) { liveViewWindow_ = &window; }
    void Attach(AlarmsWindow& window) { alarmsWindow_ = &window; }
    void Attach(PublishWindow& window) { publishWindow_ = &window; }
    void Detach(PublishWindow& window);
    void Detach(MainWindow& window);
    void Detach(AlarmsWindow& window);
    void Detach(ConfigWindow& window);
    void Detach(LiveViewWindow& window);

    // The core's start-up, once the windows are attached: every tare zeroed and each channel's
    // first scale stored from its divisor's text, as a typed divisor is; then the board found, the
    // start-up lines said and the status line coloured. Without a board nothing is said, the main
    // window is told, and the answer is false: no window is to be shown and the program ends.
    bool StartUp();

    // The main window's controls and events.
    void ConfigButtonClick();
    // The one acquire button: Start when the cycle is stopped, Stop when it is acquiring. Either
    // repaints the Live View at once.
    void AcquireButtonClicked();
    void LiveViewButtonClick();
    void NewLogButtonClick();
    // A tick of PollTime: the cycle, the status text's fade and the Live View's repaint.
    void PollTimeTimer();
    // Closing the main window: the board is idled, whether or not acquiring, the log's last rows
    // are made durable, and the other two windows are hidden; the main window then ends the
    // program.
    void FormClose();
    // The system announced a change of regional settings: the separator read again.
    void DecimalSeparatorChanged(char separator) { state_.DecimalSeparator = separator; }

    // The configuration window's.
    IntervalSetting& Interval() { return interval_; }
    std::string ChannelCaption(int channel) const;
    // The divisor a channel's field shows: its Scale's reciprocal.
    std::string DivisorText(int channel) const;
    void TareButtonClick(int channel);
    // A channel's divisor field changed: returns whether the text is a divisor (stored as the
    // channel's Scale); the field only shows the answer.
    bool ScaleEditChange(int channel, std::string_view text);

    // The run's diary, beside the logs: every message-log line, alarm change and note.
    const RunDiary& Diary() const { return diary_; }

    // The Alarms window's. A field's text is judged at every change (whether it can be used: the
    // field shows the answer) and used when the operator leaves the field or presses Enter:
    // a text that can be used is the setting from then on, also while acquiring; one that cannot
    // leaves the setting as it was. The field's text as the setting stands.
    void AlarmsButtonClick();
    bool AlarmFieldChange(int channel, AlarmField field, std::string_view text) const;
    bool AlarmFieldEntered(int channel, AlarmField field, std::string_view text);
    std::string AlarmFieldText(int channel, AlarmField field) const;
    std::string AlarmStateText(int channel) const;
    // Acknowledge, in the Alarms window or the Live View: every alarm seen.
    void AcknowledgeClick();
    // The reminder timer's tick: a beep and the taskbar's flash again while any alarm is not
    // acknowledged.
    void ReminderTimer();
    const Alarms& AlarmStates() const { return alarms_; }

    // A note the operator wrote (Note... in the Live View), stamped now: in the message log as
    // one line, in the run's diary as it was written.
    void NoteEntered(const std::string& text);

    // The Publish window's. A field's text is judged at every change and used when the operator
    // leaves it or presses Enter, as the Alarms window's; a change while publishing connects
    // again with it. The password is shown nowhere but in its masked field.
    void PublishButtonClick();
    bool PublishFieldChange(PublishField field, std::string_view text) const {
        return PublishFieldUsable(field, text);
    }
    bool PublishFieldEntered(PublishField field, std::string_view text);
    const std::string& PublishFieldText(PublishField field) const {
        return publishFields_[static_cast<size_t>(field)];
    }
    // The "Publish" tick box: connects (on a publishing thread of its own) or disconnects. The
    // answer is whether publishing is on after it: not without a broker that can be used.
    bool PublishTicked(bool on);
    bool Publishing() const { return publisher_.Started(); }
    // How publishing goes, for the line below the tick box: "Not publishing", "Publishing to
    // HOST:PORT: 1,204 messages sent", "Not connected to HOST:PORT: 36 waiting".
    std::string PublishStateText() const;
    // The Publish window's half-second timer, and every tick of PollTime: what the publisher has
    // to say, into the message log and the diary. The timer runs while the answer is true: while
    // publishing, and after unticking until the publisher has said its last ("... ended"), which
    // comes from its thread once that has ended.
    void PublishTimer();
    bool PublishTimerWanted() const { return Publishing() || publisher_.Ending(); }
    // The connections publishing goes through: the MQTT client library's unless a test's.
    void UsePublishConnections(Publisher::ConnectionMaker connect) {
        connect_ = std::move(connect);
    }

    // The acquisition cycle, read only: its state and the record under way (tests read them).
    const AcquisitionCycle& Cycle() const { return cycle_; }

    // The Live View window's.
    LiveViewDisplay& LiveView() { return liveViewDisplay_; }
    // The records the Live View shows, taken from the cycle; tests hand it records directly.
    LiveViewData& LiveViewRecords() { return liveViewData_; }
    // Open Log: where its file dialog begins (the folder the logs are written to), and the review
    // of the files chosen there, or why none of them can be shown. Reviews read their files on
    // the window's timer between the ticks, and never touch the log being written.
    std::string LogFolder() const;
    ReviewOpening OpenLogs(const std::vector<std::string>& paths);
    // The files a save must leave alone: the logs of this acquisition (or the last), the current
    // log and the run's diary, whole paths.
    SaveRefusals Refusals() const;

    // Save Rows... in the Live View: the rows of the span its plot shows, both edges included,
    // read from this acquisition's logs as the review reads them and saved to `path`, a slice at
    // a time (LiveViewSaveSlice, while LiveViewSaving); how it ends is said in the message log.
    // `shown`: the plot's window when Save Rows was clicked, as the dialog named it; the plot
    // follows the records while the dialog is open.
    void SaveLiveViewRows(const std::string& path, std::optional<PlotWindow> shown = std::nullopt);
    bool LiveViewSaving() const { return liveViewSaving_ != nullptr; }
    // A slice of the save, RowsSaving::SliceMs long: true once it has ended.
    bool LiveViewSaveSlice();
    // How far the save is, in percent, once it has gone on long enough to show it.
    std::optional<int> LiveViewSaveProgress() const;
    void CancelLiveViewSave();
    // Save Picture... in the Live View: `png` (its plot control as painted) saved to `path`,
    // said in the message log.
    void SaveLiveViewPicture(const std::string& path, std::string_view png);
    // The logs this acquisition (or the last) has written to, in the order they were begun.
    const std::vector<std::string>& RunLogs() const { return runLogs_; }

  private:
    // What the cycle asks of the windows.
    void HideConfigWindow() override;
    void SetPollTimeInterval(uint32_t milliseconds) override;
    void EnablePollTime(bool enabled) override;
    void ShowState(bool acquiring) override;
    void ShowRecordCount(int32_t count) override;
    // The message log, the main window's.
    void Append(const std::string& line) override;
    // Every record, held ones too, to the alarms as it is made.
    void AcquisitionStarted(uint32_t, const LocalTime&) override;
    void TakeRecord(uint32_t tick, const LocalTime& stamp, std::span<const double> values) override;
    // The alarms' changes said, and shown wherever they show (`limitsChanged`: also when no
    // change is to be said); dated, and on the Live View's time axis, at the record that brought
    // them, or now.
    struct Record {
        uint32_t Tick;
        LocalTime Stamp;
    };
    void Say(const AlarmChanges& changes, bool limitsChanged = false,
             const Record* record = nullptr);
    // A mark on the Live View's time axis at tick count `tick`, in `channel`'s lane too.
    void MarkInLiveView(uint32_t tick, std::string text, int channel = -1);
    // The Live View shown the alarms' limits, looks and the run's marks as they are now.
    void ShowAlarmMarks();

    void RefreshLiveView(bool now);
    // The run's state, retained at the broker: acquiring or stopped, the interval, the log.
    void PublishRun();
    // The publisher's lines into the message log and the diary, but not published as events:
    // they are about the connection itself (a subscriber sees a gap by the records' numbers),
    // and a broker that refuses events would be handed its own refusals, one after another.
    void TakePublisherLines();
    // The current log among the run's logs, once it is one: true when it has just become one.
    bool NoteRunLog();
    // The run's logs that may hold rows placed from `from` to `to` (local milliseconds).
    std::vector<std::string> LogsOver(int64_t from, int64_t to) const;
    std::string PathOf(const std::string& name) const;
    // Into the run's diary, stamped `stamp`, or now.
    void File(DiaryKind kind, std::string text, int channel = -1,
              std::optional<double> value = std::nullopt, const LocalTime* stamp = nullptr);

    // The main window's message log alone: where the diary says its own faults, which it files
    // itself.
    struct WindowLines : MessageLog {
        explicit WindowLines(ProgramSession& session) : session_(session) {}
        void Append(const std::string& line) override {
            if (session_.main_) session_.main_->Append(line);
        }
        ProgramSession& session_;
    };

    ProgramState& state_;
    Board& board_;
    HandlerBoundary& report_;
    Clock& clock_;
    LiveViewData liveViewData_;  // takes every record, whether its window is open or not
    LiveViewDisplay liveViewDisplay_;
    IntervalSetting interval_;
    AcquisitionCycle cycle_;
    StatusFade fade_;

    MainWindow* main_ = nullptr;
    ConfigWindow* config_ = nullptr;
    LiveViewWindow* liveViewWindow_ = nullptr;
    AlarmsWindow* alarmsWindow_ = nullptr;
    PublishWindow* publishWindow_ = nullptr;
    Alarms alarms_;
    WindowLines windowLines_{*this};
    RunDiary diary_;
    uint32_t pollInterval_ = 0;  // the acquisition's timer, for the diary's flush chances
    // The notes and alarm changes of this acquisition on the Live View's time axis, the latest
    // LiveViewMarks at the most.
    std::vector<PlotEvent> liveEvents_;
    // A flapping alarm at 0.1 s adds marks at every record; each change copies them to the
    // display.
    static constexpr size_t LiveViewMarks = 2000;
    bool liveViewBegun_ = false;  // an acquisition has begun: the Live View has a time axis
    std::vector<std::string> runLogs_;
    std::string notedLog_;  // the current log's name when it was last looked at
    // Publishing: the fields as set, the records' numbers since Acquire, and the publisher.
    std::array<std::string, PublishFieldCount> publishFields_;
    std::vector<std::string> publishHeadings_;  // UTF-8, at the start of publishing
    uint64_t recordNumber_ = 0;
    // One a program run, so that its reconnects keep its session at the broker.
    std::string clientId_;
    Publisher::ConnectionMaker connect_ = MakeBrokerConnection;
    Publisher publisher_{[this] { return connect_(); }};
    RecordPlaces places_;  // where the run's records are in its logs' time
    std::unique_ptr<RowsSaving> liveViewSaving_;
    uint32_t liveViewSaveBegan_ = 0;
};

}  // namespace quenlo
