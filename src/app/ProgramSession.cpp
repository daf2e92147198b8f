#include "app/ProgramSession.h"

#include "forms/ChannelRow.h"
#include "platform/Files.h"

namespace quenlo {

ProgramSession::ProgramSession(ProgramState& state, Board& board, Clock& clock,
                               HandlerBoundary& report, StayAwake& awake)
    : state_(state),
      board_(board),
      report_(report),
      clock_(clock),
      liveViewDisplay_(liveViewData_, state.Channels, state, clock),
      interval_(state),
      cycle_(state, board, clock, *this, *this, awake) {
    cycle_.AddRecordTaker(liveViewData_);
}

std::string ProgramSession::LogFolder() const {
    return CurrentFolder();
}

ReviewOpening ProgramSession::OpenLogs(const std::vector<std::string>& paths) {
    return OpenReview(paths, state_.Channels, state_, clock_);
}

void ProgramSession::Attach(MainWindow& window) {
    main_ = &window;
    main_->ShowButtons(ButtonsFor(cycle_.Acquiring()));
}

void ProgramSession::Detach(MainWindow& window) {
    if (main_ == &window) main_ = nullptr;
}

void ProgramSession::Detach(ConfigWindow& window) {
    if (config_ == &window) config_ = nullptr;
}

void ProgramSession::Detach(LiveViewWindow& window) {
    if (liveViewWindow_ == &window) liveViewWindow_ = nullptr;
}

bool ProgramSession::StartUp() {
    const char separator = state_.DecimalSeparator;
    for (TChannelSetting& channel : state_.Channels) {
        channel.Tare = 0;
        ApplyDivisor(channel, quenlo::DivisorText(channel.Scale, separator), separator);
    }
    if (!board_.Discover()) {
        if (main_) main_->ShowNoBoard(NoBoardTitle);
        return false;
    }
    for (const char* line : StartUpMessages(board_.SimulatedDriver())) Append(line);
    if (main_) main_->ShowStatusColours(StatusBarColour, StatusStartTextColour);
    return true;
}

void ProgramSession::ConfigButtonClick() {
    if (config_) config_->ShowAndRaise();
}

void ProgramSession::AcquireButtonClicked() {
    if (cycle_.Acquiring())
        report_.Run([this] { cycle_.Stop(); });
    else
        report_.Run([this] { cycle_.Start(interval_.Position(), interval_.Text()); });
    RefreshLiveView(true);  // Acquire starts it afresh, Stop ends it
}

void ProgramSession::LiveViewButtonClick() {
    if (!liveViewWindow_) return;
    liveViewWindow_->ShowAndRaise();
    RefreshLiveView(true);
}

void ProgramSession::NewLogButtonClick() {
    report_.Run([this] { cycle_.NewLog(); });
}

void ProgramSession::PollTimeTimer() {
    const auto colour = PollTimeTick(
        fade_, [this] { return cycle_.Tick(); }, report_.Reporter());
    if (colour && main_) main_->ShowStatusColours(StatusBarColour, *colour);
    RefreshLiveView(false);
}

void ProgramSession::FormClose() {
    report_.Run([this] { board_.IdleBoard(); });
    report_.Run([this] { cycle_.FlushLog(); });
    if (config_) config_->Hide();
    if (liveViewWindow_) liveViewWindow_->Hide();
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
    if (main_) main_->SetPollTimeInterval(milliseconds);
}

void ProgramSession::EnablePollTime(bool enabled) {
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
}

}  // namespace quenlo
