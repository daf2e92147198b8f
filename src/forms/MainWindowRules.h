// What the main window shows and when, for either front-end to apply: its captions and start-up
// lines, the button states of the stopped and the acquiring state, the status line and its fade,
// and where its parts go when the window is resized.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/ErrorReport.h"
#include "forms/Look.h"

namespace quenlo {

inline constexpr const char* ApplicationTitle = "Quenlo";
inline constexpr const char* NoBoardTitle = "Quenlo - No DQ-7300 Found";
inline constexpr const char* StartUpLines[] = {"Vortane slice in Windows for Mervale",
                                               "Acquires from a DQ-7300 and logs to .CSV"};
// Simulated values must never pass for measurements: said after the start-up lines when the
// driver is the simulated board.
inline constexpr const char* SimulatedBoardLine =
    "Simulated DQ-7300: these values are not measurements";
// What the message log holds once the board is found.
std::vector<const char*> StartUpMessages(bool simulatedDriver);
inline constexpr const char* ConfigCaption = "&Configure";
inline constexpr const char* NewLogCaption = "&New Log Now";
inline constexpr const char* LiveViewButtonCaption = "&Live View";

// The acquire button is one button whose click starts or stops, with the caption to match. What
// the click does is the acquisition cycle's state, not these: the buttons only show it.
struct ButtonStates {
    bool ConfigEnabled;
    bool NewLogEnabled;
    const char* AcqCaption;
};

inline constexpr ButtonStates StoppedButtons{true, false, "&Acquire"};
inline constexpr ButtonStates AcquiringButtons{false, true, "&Stop"};

// The buttons of the acquiring or the stopped state.
constexpr const ButtonStates& ButtonsFor(bool acquiring) {
    return acquiring ? AcquiringButtons : StoppedButtons;
}

// "Got Data x" and the count: the status line after a record.
std::string RecordCountText(int32_t count);

// The status line is a black bar whose text is black, invisible, until the first record. A tick
// that wrote a record lights the text white; every later tick dims it by one of 51 steps of grey
// (5 x FadeLevel in each of red, green and blue) until it is black again.
class StatusFade {
  public:
    static constexpr uint8_t Steps = 51;

    // Brightness of the status text, 0 (black) to 51 (white).
    uint8_t FadeLevel = 0;

    // After every tick that ended without a failure: the text colour to show, or nothing when it
    // stays as it is.
    std::optional<Rgb> AfterTick(bool recordWritten);
};

// A tick of PollTime in either front-end: the cycle's `tick` (which says whether a record reached
// the log) through the handler boundary, then the fade, which a failed tick skips. Returns the
// status text colour to show, when it changes.
template <typename Tick, typename Report>
std::optional<Rgb> PollTimeTick(StatusFade& fade, Tick&& tick, Report&& report) {
    bool completed = false;
    if (!RunHandler([&] { completed = tick(); }, std::forward<Report>(report))) return std::nullopt;
    return fade.AfterTick(completed);
}

inline constexpr Rgb StatusBarColour = Black;
inline constexpr Rgb StatusStartTextColour = Black;

// The window's design: 649 x 188 with its frame, 641 x 161 inside it; a fourth, a fifth and a
// sixth button, Live View, Alarms and Publish, between Acquire and New Log Now.
namespace mainwindow {
inline constexpr int ClientWidth = 641;
inline constexpr int ClientHeight = 161;
inline constexpr int StatusHeight = 17;
inline constexpr int PanelHeight = 41;
inline constexpr Rect ConfigButton{8, 8, 97, 25};
inline constexpr Rect AcqButton{112, 8, 97, 25};
inline constexpr Rect LiveViewButton{224, 8, 97, 25};
inline constexpr Rect AlarmsButton{328, 8, 97, 25};
inline constexpr Rect PublishButton{432, 8, 97, 25};
inline constexpr Rect NewLogButton{536, 8, 97, 25};
}  // namespace mainwindow

// Where the main window's parts go in a client area of the given size: the message log takes
// what the status line and the button panel below it leave; New Log Now keeps its distance from
// the right edge. Button rectangles are relative to the panel.
struct MainWindowDocking {
    Rect LogMemo;
    Rect StatusLabel;
    Rect Panel1;
    Rect NewLogButton;
};
MainWindowDocking DockMainWindow(int clientWidth, int clientHeight);

}  // namespace quenlo
