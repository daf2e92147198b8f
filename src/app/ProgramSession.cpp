/*
 * Joins the acquisition cycle, the alarms, the diary, the Live View and the publisher to the
 * program's windows. Button and timer handlers run the cycle's work through report_.Run and then
 * bring what depends on it up to date: the list of the run's logs, the published run state and the
 * Live View. The cycle calls back into this object as its window, its message log and one of its
 * record takers. Alarm changes pass through Say, which spreads them to the message log, diary,
 * broker, Live View marks and title. Window pointers may be null, so they are tested before use,
 * and work goes on without a window.
 */
#include "app/ProgramSession.h"

#include <algorithm>

#include "datalog/DiaryFormat.h"
#include "datalog/LogFormat.h"
#include "forms/ChannelRow.h"
#include "forms/ValueTable.h"
#include "platform/Computer.h"
#include "platform/Files.h"
#include "platform/SavedFile.h"
#include "platform/TimeText.h"
#include "review/RowPlacer.h"

namespace quenlo {
namespace {

// Read once, by the constructor, for the alarms. PublishTicked takes the headings from the table
// again at each start.
std::array<std::string, ChannelCount> ChannelNames(const ChannelTable& channels) {
    std::array<std::string, ChannelCount> names;
    for (int c = 0; c < ChannelCount; ++c) names[c] = HeadingText(channels[c].Heading);
    return names;
}

// A kind without a case of its own is filed as a plain message.
DiaryKind DiaryKindOf(AlarmChange::Kind kind) {
    switch (kind) {
        case AlarmChange::Kind::Alarm:
            return DiaryKind::Alarm;
        case AlarmChange::Kind::Back:
            return DiaryKind::Back;
        case AlarmChange::Kind::Ended:
            return DiaryKind::Ended;
        case AlarmChange::Kind::Acknowledged:
            return DiaryKind::Acknowledged;
    }
    return DiaryKind::Message;
}

// A note as one line of the message log: a line break or a tab in it shown as a blank.
std::string NoteLine(const LocalTime& now, const std::string& text) {
    std::string line = "Note at " + TimeOfDayText(now) + ": ";
    // Replaced one for one, so a line end of "\r\n" becomes two blanks and the length of the text
    // stays the same.
    for (char c : text) line += (c == '\r' || c == '\n' || c == '\t' || c == '\0') ? ' ' : c;
    return line;
}

}  // namespace

ProgramSession::ProgramSession(ProgramState& state, Board& board, Clock& clock,
                               HandlerBoundary& report, StayAwake& awake, FileCalls& files)
    : state_(state),
      board_(board),
      report_(report),
      clock_(clock),
      liveViewDisplay_(liveViewData_, state.Channels, state, clock),
      interval_(state),
      cycle_(state, board, clock, *this, *this, awake),
      alarms_(ChannelNames(state.Channels)),
      diary_(state.LogFolder, state, windowLines_, clock, RunDiary::DefaultHeldLimit, files) {
    // The cycle calls its takers in the order they were added. With liveViewData_ first, it has
    // already seen a start or a record when this object's AcquisitionStarted or TakeRecord runs
    // and asks it for ElapsedAt.
    cycle_.AddRecordTaker(liveViewData_);
    cycle_.AddRecordTaker(*this);
    liveViewDisplay_.UsePlaces(&places_);
    publishFields_[static_cast<size_t>(PublishField::Prefix)] = DefaultPrefix(ComputerName());
    // Made once for the session, so each start in PublishTicked uses the same id, also when a
    // changed setting makes it connect afresh.
    clientId_ = ClientIdOf(ComputerName(), RandomNumber());
}

std::string ProgramSession::LogFolder() const {
    return CurrentFolder();
}

// An empty LogFolder stands for the current folder. If that is empty too, the bare name is
// returned, because a separator in front would turn it into a path from the root.
std::string ProgramSession::PathOf(const std::string& name) const {
    const std::string folder = state_.LogFolder.empty() ? CurrentFolder() : state_.LogFolder;
    return folder.empty() ? name : folder + PathSeparator + name;
}

// The files a save must not write over: the logs of this run, the current log and the diary. The
// current log is added by its own name so that it counts even before NoteRunLog has listed it; it
// may therefore appear twice.
SaveRefusals ProgramSession::Refusals() const {
    SaveRefusals refusals;
    refusals.Written = runLogs_;
    if (!state_.LogFileName.empty()) refusals.Written.push_back(PathOf(state_.LogFileName));
    if (!diary_.FileName().empty()) refusals.Written.push_back(PathOf(diary_.FileName()));
    return refusals;
}

// True means the name differs from the last one noted, even when its path is already listed, so a
// caller knows to publish the run state again. An empty name, when no log is current, leaves
// notedLog_ as it was.
bool ProgramSession::NoteRunLog() {
    // Looked at after every tick: a path and a search only when the name has changed.
    if (state_.LogFileName.empty() || state_.LogFileName == notedLog_) return false;
    notedLog_ = state_.LogFileName;
    const std::string path = PathOf(state_.LogFileName);
    if (std::find(runLogs_.begin(), runLogs_.end(), path) == runLogs_.end())
        runLogs_.push_back(path);
    return true;
}

// Only sets the save up; LiveViewSaveSlice carries it on. The span is fixed here, so records that
// arrive during the save do not widen it. A request made while a save is under way is dropped.
void ProgramSession::SaveLiveViewRows(const std::string& path, std::optional<PlotWindow> shown) {
    if (liveViewSaving_) return;
    NoteRunLog();
    if (runLogs_.empty()) {
        Append("No rows to save: nothing has been logged since the program started");
        return;
    }
    // The span by the records' own stamps, as the logs hold them; none: the header alone.
    const PlotWindow window = shown.value_or(liveViewDisplay_.Window());
    const auto span = places_.Span(window.From, window.To);
    // With no records in the window, from is above to, so no row can lie between them. LogsOver
    // then rules out every log of several and falls back on the last, which gives the header.
    // These extremes also keep its from - 1000 and to + 1000 from overflowing.
    const int64_t from = span ? span->first : INT64_MAX, to = span ? span->second : INT64_MIN;
    liveViewSaving_ = RowsSaving::FromLogs(LogsOver(from, to), liveViewData_.Started().Year, from,
                                           to, path, Refusals());
    liveViewSaveBegan_ = clock_.GetTickCount();
    // A save that has already ended gets no slice, so its outcome is said here and the way is free
    // for the next one.
    if (liveViewSaving_->Ended()) {
        Append(liveViewSaving_->Outcome());
        liveViewSaving_.reset();
    }
}

// Needs at least one entry in runLogs_, as the fallback takes the last; SaveLiveViewRows checks
// this first. The result is never empty.
std::vector<std::string> ProgramSession::LogsOver(int64_t from, int64_t to) const {
    // A log holds the rows from the time its name says to the time the next one's says, a
    // second either way; where the names do not go forward (the clock was set back), all.
    std::vector<int64_t> begun;
    for (const std::string& path : runLogs_) {
        const auto parts = PartsOfLogName(FileNameOf(path));
        // A name that gives no time, or a time earlier than the one before it, makes the spans
        // unreliable, so every log is searched. Equal times are accepted.
        if (!parts || (!begun.empty() && MsOfLocalTime(parts->Time) < begun.back()))
            return runLogs_;
        begun.push_back(MsOfLocalTime(parts->Time));
    }
    std::vector<std::string> logs;
    for (size_t i = 0; i < runLogs_.size(); ++i) {
        // With logs begun at 10:00, 11:00 and 12:00 and a span from 11:30:00 to 11:40:00, the
        // first is out because the second began before 11:29:59, and the third because it began
        // after 11:40:01. Only the second is kept. The last log has no successor and is never
        // ruled out as too early.
        const bool before = i + 1 < begun.size() && begun[i + 1] < from - 1000;
        const bool after = i > 0 && begun[i] > to + 1000;
        if (!before && !after) logs.push_back(runLogs_[i]);
    }
    return logs.empty() ? std::vector<std::string>{runLogs_.back()} : logs;
}

// True when there is nothing left to do, also when no save was begun; false asks for another call.
// Each call hands SaveOn the limit SliceMs, so that the window's thread is free again between
// slices.
bool ProgramSession::LiveViewSaveSlice() {
    if (!liveViewSaving_) return true;
    if (!liveViewSaving_->SaveOn(clock_, RowsSaving::SliceMs)) return false;
    Append(liveViewSaving_->Outcome());
    liveViewSaving_.reset();
    return true;
}

// Percent done, rounded down: a fraction of 0.459 gives 45. Nothing is shown until the save has
// run for ProgressAfterMs; the unsigned difference holds when the tick counter wraps.
std::optional<int> ProgramSession::LiveViewSaveProgress() const {
    if (!liveViewSaving_ ||
        clock_.GetTickCount() - liveViewSaveBegan_ < ReviewDisplay::ProgressAfterMs)
        return std::nullopt;
    return static_cast<int>(liveViewSaving_->Fraction() * 100);
}

void ProgramSession::CancelLiveViewSave() {
    if (!liveViewSaving_) return;
    liveViewSaving_->Cancel();
    // The outcome is read from the saving itself, so it has to be said before the reset.
    Append(liveViewSaving_->Outcome());
    liveViewSaving_.reset();
}

void ProgramSession::SaveLiveViewPicture(const std::string& path, std::string_view png) {
    Append(SavePicture(path, png, Refusals()));
}

ReviewOpening ProgramSession::OpenLogs(const std::vector<std::string>& paths) {
    return OpenReview(paths, state_.Channels, state_, clock_);
}

void ProgramSession::Attach(MainWindow& window) {
    main_ = &window;
    // The buttons follow the cycle's state at this moment, so a window attached during an
    // acquisition does not start out as stopped.
    main_->ShowButtons(ButtonsFor(cycle_.Acquiring()));
}

// Only the window now attached is let go. One that detaches after another has taken its place must
// not clear the newer pointer; the same holds for the other Detach functions.
void ProgramSession::Detach(MainWindow& window) {
    if (main_ == &window) main_ = nullptr;
}

void ProgramSession::Detach(ConfigWindow& window) {
    if (config_ == &window) config_ = nullptr;
}

void ProgramSession::Detach(AlarmsWindow& window) {
    if (alarmsWindow_ == &window) alarmsWindow_ = nullptr;
}

void ProgramSession::Detach(PublishWindow& window) {
    if (publishWindow_ == &window) publishWindow_ = nullptr;
}

void ProgramSession::PublishButtonClick() {
    if (publishWindow_) publishWindow_->ShowAndRaise();
}

// The answer judges the text, not the connection: false leaves the setting as it was. Text equal
// to the setting returns early, so entering it again does not break a running connection.
bool ProgramSession::PublishFieldEntered(PublishField field, std::string_view text) {
    if (!PublishFieldUsable(field, text)) return false;
    std::string& setting = publishFields_[static_cast<size_t>(field)];
    if (setting == text) return true;
    setting = std::string(text);
    // Publishing goes on with the new setting, connected afresh.
    if (Publishing()) PublishTicked(true);
    return true;
}

bool ProgramSession::PublishTicked(bool on) {
    if (!on) {
        // The window's thread waits for no broker: a stop that takes longer ends on its own.
        publisher_.Stop();
        // Fetches the lines the publisher has left by now. Those of a stop that ends later are
        // fetched by PollTimeTimer or the next call of this.
        PublishTimer();
        if (publishWindow_) publishWindow_->ShowPublishState();
        return false;
    }
    const auto broker = ParseBroker(PublishFieldText(PublishField::Broker));
    const std::string& prefix = PublishFieldText(PublishField::Prefix);
    if (!broker || !PrefixUsable(prefix)) {
        if (publishWindow_) publishWindow_->ShowPublishState();
        return false;
    }
    PublishSettings settings;
    settings.Broker = *broker;
    settings.Prefix = prefix;
    settings.User = PublishFieldText(PublishField::User);
    settings.Password = PublishFieldText(PublishField::Password);
    settings.ClientId = clientId_;
    publishHeadings_.clear();
    // TakeRecord sends these headings with every record until the next start.
    for (const auto& channel : state_.Channels)
        publishHeadings_.push_back(HeadingText(channel.Heading));
    publisher_.Start(settings);
    // Sent at once, so that the broker need not wait for the next start, stop or new log to learn
    // the state.
    PublishRun();
    if (publishWindow_) publishWindow_->ShowPublishState();
    return true;
}

void ProgramSession::PublishRun() {
    if (!Publishing()) return;
    // The log's name goes out only while acquiring; a log begun by New Log in the stopped state is
    // not named.
    publisher_.Run(RunPayload(cycle_.Acquiring(), pollInterval_,
                              cycle_.Acquiring() ? state_.LogFileName : std::string()));
}

std::string ProgramSession::PublishStateText() const {
    if (!Publishing()) return "Not publishing";
    // Taken once, so that the connection and both counts in the text belong to the same moment.
    const Publisher::Counts now = publisher_.Now();
    const auto broker = ParseBroker(PublishFieldText(PublishField::Broker));
    const std::string where =
        broker ? broker->Host + ":" + std::to_string(broker->Port) : std::string("the broker");
    if (now.Connected)
        return "Publishing to " + where + ": " + CountText(now.Sent) +
               (now.Sent == 1 ? " message sent" : " messages sent") +
               (now.Queued > 0 ? ", " + CountText(now.Queued) + " waiting" : std::string());
    return "Not connected to " + where + ": " + CountText(now.Queued) + " waiting";
}

void ProgramSession::PublishTimer() {
    TakePublisherLines();
    if (publishWindow_) publishWindow_->ShowPublishState();
}

// Goes to the window and the diary directly and not through Append: File would publish each line
// as an event, and the publisher's own news would make more messages for it to send.
void ProgramSession::TakePublisherLines() {
    for (const std::string& line : publisher_.TakeLines()) {
        if (main_) main_->Append(line);
        diary_.Add({clock_.GetLocalTime(), DiaryKind::Message, std::string(), std::nullopt, line});
    }
}

void ProgramSession::Detach(LiveViewWindow& window) {
    if (liveViewWindow_ == &window) liveViewWindow_ = nullptr;
}

bool ProgramSession::StartUp() {
    const char separator = state_.DecimalSeparator;
    for (TChannelSetting& channel : state_.Channels) {
        channel.Tare = 0;
        // The stored scale is applied by way of its field text, the same path ScaleEditChange
        // takes for typed text.
        ApplyDivisor(channel, quenlo::DivisorText(channel.Scale, separator), separator);
    }
    // Without a board the diary is not begun. With one, it must begin before the first Append,
    // which files its line there.
    if (!board_.Discover()) {
        if (main_) main_->ShowNoBoard(NoBoardTitle);
        return false;
    }
    diary_.Begin();  // a run with a board, whose lines follow
    for (const char* line : StartUpMessages(board_.SimulatedDriver())) Append(line);
    if (main_) main_->ShowStatusColours(StatusBarColour, StatusStartTextColour);
    return true;
}

void ProgramSession::ConfigButtonClick() {
    if (config_) config_->ShowAndRaise();
}

void ProgramSession::AcquireButtonClicked() {
    if (cycle_.Acquiring()) {
        report_.Run([this] { cycle_.Stop(); });
        alarms_.Stopped();  // also when the last flush failed: the cycle has stopped all the same
    } else
        report_.Run([this] { cycle_.Start(interval_.Position(), interval_.Text()); });
    // No failure leaves Run, so these steps also follow a Start or Stop that failed. PublishRun
    // asks the cycle afresh and so tells the broker what really came of the click.
    NoteRunLog();
    PublishRun();
    RefreshLiveView(true);  // Acquire starts it afresh, Stop ends it
}

void ProgramSession::LiveViewButtonClick() {
    if (!liveViewWindow_) return;
    // Shown first, because RefreshLiveView passes on whether the window is visible.
    liveViewWindow_->ShowAndRaise();
    RefreshLiveView(true);
}

void ProgramSession::NewLogButtonClick() {
    report_.Run([this] { cycle_.NewLog(); });
    NoteRunLog();
    PublishRun();
}

void ProgramSession::PollTimeTimer() {
    const auto colour = PollTimeTick(
        fade_, [this] { return cycle_.Tick(); }, report_.Reporter());
    if (colour && main_) main_->ShowStatusColours(StatusBarColour, *colour);
    diary_.FlushIfDue();
    if (NoteRunLog()) PublishRun();  // a fault, or the rows a log takes, began another log
    // Publishing or not: a publisher unticked says its end once its thread has ended.
    TakePublisherLines();
    // Last, so that a record completed by this tick is already in the data that is drawn.
    RefreshLiveView(false);
}

void ProgramSession::FormClose() {
    // The run's state "stopped" and "offline" at the broker, if it answers within a second or
    // two; what publishing said last into the message log and the diary.
    if (Publishing()) publisher_.Run(RunPayload(false, pollInterval_, std::string()));
    publisher_.Stop(2000);
    TakePublisherLines();
    // A Run for each step, so that a board that fails to idle does not keep the log from being
    // flushed.
    report_.Run([this] { board_.IdleBoard(); });
    report_.Run([this] { cycle_.FlushLog(); });
    diary_.FlushNow();
    if (config_) config_->Hide();
    if (liveViewWindow_) liveViewWindow_->Hide();
    if (alarmsWindow_) alarmsWindow_->Hide();
}

void ProgramSession::AlarmsButtonClick() {
    if (alarmsWindow_) alarmsWindow_->ShowAndRaise();
}

// Only tells whether the text can be read as a limit; nothing is stored until AlarmFieldEntered.
bool ProgramSession::AlarmFieldChange(int, AlarmField field, std::string_view text) const {
    return ReadAlarmField(field, text, state_.DecimalSeparator).has_value();
}

bool ProgramSession::AlarmFieldEntered(int channel, AlarmField field, std::string_view text) {
    const char separator = state_.DecimalSeparator;
    const auto value = ReadAlarmField(field, text, separator);
    if (!value) return false;
    const ChannelLimits limits = WithField(alarms_.Limits(channel), field, *value);
    if (limits == alarms_.Limits(channel)) return true;  // Enter again, or the same number retyped
    // The true makes Say refresh the states and marks even when the new limit changed no alarm.
    Say(alarms_.SetLimits(channel, limits, separator), true);
    return true;
}

std::string ProgramSession::AlarmFieldText(int channel, AlarmField field) const {
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return quenlo::AlarmFieldText(alarms_.Limits(channel), field, state_.DecimalSeparator);
}

std::string ProgramSession::AlarmStateText(int channel) const {
    return quenlo::AlarmStateText(alarms_, channel, state_.DecimalSeparator);
}

void ProgramSession::AcknowledgeClick() {
    Say(alarms_.Acknowledge());
}

// Beeps and flashes on each call while an alarm is unacknowledged, and switches its own timer off
// once none is. Say switches it on again with the next alarm.
void ProgramSession::ReminderTimer() {
    if (alarms_.UnacknowledgedCount() == 0) {
        if (main_) main_->EnableReminder(false);
        if (main_) main_->Alert(false);
        return;
    }
    if (!main_) return;
    main_->Beep();
    main_->Alert(true);
}

void ProgramSession::NoteEntered(const std::string& text) {
    // Read once, so that the note's line and its diary row carry the same time.
    const LocalTime now = clock_.GetLocalTime();
    const std::string line = NoteLine(now, text);
    // Not through Append, which would file the note a second time as a plain message.
    if (main_) main_->Append(line);
    // The diary and the broker get the text as entered, line breaks included; only the window and
    // the Live View mark use the one-line form. The -1 stands for no channel.
    File(DiaryKind::Note, text, -1, std::nullopt, &now);
    MarkInLiveView(clock_.GetTickCount(), line);
    ShowAlarmMarks();
}

// Called by the cycle before the record is written to the log, so alarms and publishing also see
// records that no log can take yet. `values` must hold at least ChannelCount entries, as
// first<ChannelCount>() does not check.
void ProgramSession::TakeRecord(uint32_t tick, const LocalTime& stamp,
                                std::span<const double> values) {
    places_.Add(liveViewData_.ElapsedAt(tick), stamp);
    // Counted whether publishing or not, so the number is the record's place in the acquisition,
    // starting at 1.
    ++recordNumber_;
    if (Publishing())
        publisher_.Record(
            RecordPayload(recordNumber_, stamp, publishHeadings_, values.first<ChannelCount>()));
    // Alarm lines raised by this record carry its tick and stamp instead of the time at which they
    // are said.
    const Record record{tick, stamp};
    Say(alarms_.Check(tick, stamp, values.first<ChannelCount>(), state_.DecimalSeparator), false,
        &record);
}

// The cycle calls this after its new log has been made but before Acquiring() turns true.
// NoteRunLog can therefore list that log here, while the run state is published later, by
// AcquireButtonClicked.
void ProgramSession::AcquisitionStarted(uint32_t, const LocalTime&) {
    liveEvents_.clear();  // the Live View starts afresh
    runLogs_.clear();
    // Otherwise a log with the same name as the last one noted would be missing from the emptied
    // list.
    notedLog_.clear();
    places_.Start();
    recordNumber_ = 0;
    NoteRunLog();
    liveViewBegun_ = true;
    ShowAlarmMarks();
}

void ProgramSession::MarkInLiveView(uint32_t tick, std::string text, int channel) {
    if (!liveViewBegun_) return;  // before the first Acquire the Live View has no time axis
    // At most LiveViewMarks events are kept; the oldest makes room for the new one.
    if (liveEvents_.size() == LiveViewMarks) liveEvents_.erase(liveEvents_.begin());
    liveEvents_.push_back(
        {static_cast<int64_t>(liveViewData_.ElapsedAt(tick)), channel, std::move(text)});
}

void ProgramSession::ShowAlarmMarks() {
    // The marks are set even while the window is hidden, so they are there when it is shown; only
    // the repaint depends on its being visible.
    const PlotRepaint parts = liveViewDisplay_.SetMarks(AlarmMarks(alarms_, liveEvents_));
    if (liveViewWindow_ && liveViewWindow_->Visible() && parts != PlotRepaint{})
        liveViewWindow_->Repaint(parts);
}

// With a null `record` the changes are stamped with the present time. With no changes it still
// goes on if `limitsChanged` is set, to refresh what the windows show.
void ProgramSession::Say(const AlarmChanges& changes, bool limitsChanged, const Record* record) {
    if (changes.empty() && !limitsChanged) return;
    bool started = false;
    const uint32_t tick = record ? record->Tick : clock_.GetTickCount();
    const LocalTime stamp = record ? record->Stamp : clock_.GetLocalTime();
    for (const AlarmChange& change : changes) {
        if (main_) main_->Append(change.Line);
        File(DiaryKindOf(change.What), change.Line, change.Channel, change.Value, &stamp);
        MarkInLiveView(tick, change.Line, change.Channel);
        started |= change.What == AlarmChange::Kind::Alarm;
    }
    // A limit moved under an alarm that stays on says nothing, but its state's text changes; one
    // taken away from an alarm back and not yet seen ends it without a word, but the title and
    // the flash no longer count it.
    if (alarmsWindow_) alarmsWindow_->ShowStates();
    ShowAlarmMarks();
    if (!main_) return;
    main_->ShowTitle(TitleWithAlarms(alarms_.ActiveCount(), alarms_.UnacknowledgedCount()));
    // A new alarm beeps and starts the reminder even if others were waiting. With none new but
    // some still unacknowledged, the flash and the reminder stay as they are; they end only when
    // the count reaches zero.
    if (started) {
        main_->Beep();
        main_->Alert(true);
        main_->EnableReminder(true);
    } else if (alarms_.UnacknowledgedCount() == 0) {
        main_->Alert(false);
        main_->EnableReminder(false);
    }
}

std::string ProgramSession::ChannelCaption(int channel) const {
    return quenlo::ChannelCaption(channel, state_.Channels[channel].ConfigWord);
}

std::string ProgramSession::DivisorText(int channel) const {
    return quenlo::DivisorText(state_.Channels[channel].Scale, state_.DecimalSeparator);
}

void ProgramSession::TareButtonClick(int channel) {
    report_.Run([this, channel] { board_.TareChannel(channel); });
}

// Tick passes this same channel table to ChannelValue for each result, so a change takes hold from
// the next result read, even in the middle of a record.
bool ProgramSession::ScaleEditChange(int channel, std::string_view text) {
    // Invalid input only colours the field: it is never reported.
    return ApplyDivisor(state_.Channels[channel], text, state_.DecimalSeparator);
}

void ProgramSession::RefreshLiveView(bool now) {
    if (!liveViewWindow_) return;
    const PlotRepaint parts = liveViewDisplay_.Refresh(liveViewWindow_->Visible(), now);
    if (parts != PlotRepaint{}) liveViewWindow_->Repaint(parts);
}

void ProgramSession::HideConfigWindow() {
    if (config_) config_->Hide();
}

void ProgramSession::SetPollTimeInterval(uint32_t milliseconds) {
    // Kept even without a main window, as EnablePollTime and PublishRun use it. The cycle sets the
    // interval before it enables the timer, so the diary is given the new one.
    pollInterval_ = milliseconds;
    if (main_) main_->SetPollTimeInterval(milliseconds);
}

void ProgramSession::EnablePollTime(bool enabled) {
    // The timer's ticks are the diary's chances to flush; without them, each row is flushed.
    diary_.FlushChancesEvery(enabled ? pollInterval_ : 0);
    if (main_) main_->EnablePollTime(enabled);
}

void ProgramSession::ShowState(bool acquiring) {
    if (main_) main_->ShowButtons(ButtonsFor(acquiring));
}

void ProgramSession::ShowRecordCount(int32_t count) {
    if (main_) main_->ShowStatusText(RecordCountText(count));
}

void ProgramSession::Append(const std::string& line) {
    if (main_) main_->Append(line);
    File(DiaryKind::Message, line);
}

void ProgramSession::File(DiaryKind kind, std::string text, int channel,
                          std::optional<double> value, const LocalTime* stamp) {
    // Without a stamp the time of filing is used.
    const LocalTime when = stamp ? *stamp : clock_.GetLocalTime();
    std::string heading =
        channel < 0 ? std::string() : HeadingText(state_.Channels[channel].Heading);
    // Has to come before the diary row: the payload is built from a view of `heading` and from
    // `text`, and both are moved away in the last line.
    if (Publishing())
        publisher_.Event(EventPayload(
            when, DiaryKindName(kind),
            channel < 0 ? std::nullopt : std::optional<std::string_view>(heading), value, text));
    diary_.Add({when, kind, std::move(heading), value, std::move(text)});
}

}  // namespace quenlo
