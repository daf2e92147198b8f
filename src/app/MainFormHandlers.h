// What the main window's handlers do, the same on both front-ends: each window wires its buttons,
// its timer and its closing to these and only shows the result. Every body runs through the
// front-end's handler boundary (`report`: an error report with Run and Reporter), so no failure
// leaves a handler.
#pragma once

#include <optional>

#include "acquisition/Board.h"
#include "app/AcquisitionCycle.h"
#include "forms/MainWindowRules.h"
#include "platform/MessageLog.h"

namespace quenlo {

template <typename Report>
class MainFormHandlers {
  public:
    MainFormHandlers(AcquisitionCycle& cycle, Board& board, Report& report)
        : cycle_(cycle), board_(board), report_(report) {}

    // Which way the one acquire button goes now; the window switches it with the caption.
    AcquireClick AcqClick = StoppedButtons.AcqClick;

    // The start-up checks of FormCreate: finds the board, then says the start-up lines. Without
    // a board nothing is said and the answer is false: the window is not to be shown and the
    // program ends.
    bool FindBoard(MessageLog& messages) {
        if (!board_.Discover()) return false;
        for (const char* line : StartUpMessages(board_.SimulatedDriver())) messages.Append(line);
        return true;
    }

    // The acquire button's one click: AcqButtonClick in the stopped state, StopButtonClick in the
    // acquiring one.
    template <typename Config>
    void AcquireButtonClicked(const Config* config) {
        if (AcqClick == AcquireClick::Stop)
            StopButtonClick();
        else
            AcqButtonClick(config);
    }

    // Start, with the interval of the configuration window `config` (which has IntervalPosition
    // and IntervalText).
    template <typename Config>
    void AcqButtonClick(const Config* config) {
        report_.Run([this, config] {
            if (config) cycle_.Start(config->IntervalPosition(), config->IntervalText());
        });
    }

    void StopButtonClick() {
        report_.Run([this] { cycle_.Stop(); });
    }

    void NewLogButtonClick() {
        report_.Run([this] { cycle_.Log.NewLog(); });
    }

    // A tick of PollTime: the status text's new colour, when it changes.
    std::optional<Rgb> PollTimeTimer(StatusFade& fade) {
        return PollTimeTick(
            fade, [this] { return cycle_.Tick(); }, report_.Reporter());
    }

    // Closing the main window: the board is idled, whether or not acquiring; the window then
    // hides the others and the program ends.
    void FormClose() {
        report_.Run([this] { board_.IdleBoard(); });
    }

  private:
    AcquisitionCycle& cycle_;
    Board& board_;
    Report& report_;
};

}  // namespace quenlo
