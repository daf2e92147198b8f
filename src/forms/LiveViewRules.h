// What the Live View window shows and where, for either front-end to paint: its captions, its
// controls' places, its table of the latest values and their figures since Acquire or Reset, and
// the line above it. The plot it shares with the log review is the plot kit's (PlotRenderer and
// its parts); the table's places here are the review window's too, whose design is this one's.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/Channels.h"
#include "forms/Look.h"
#include "forms/ValueTable.h"
#include "trend/LiveViewData.h"

namespace quenlo {

inline constexpr const char* LiveViewTitle = "Live View";
inline constexpr const char* ResetCaption = "&Reset";
inline constexpr const char* HoldScaleCaption = "&Hold scale";
inline constexpr const char* SpanCaption = "&Span:";
inline constexpr const char* OverlayCaption = "&Overlay";
inline constexpr const char* FollowCaption = "&Follow";
inline constexpr const char* NoteCaption = "&Note...";
// Acknowledge is the Alarms window's caption, AcknowledgeCaption, here too.
// The note's own small window: its title, the line above its field, and its buttons.
inline constexpr const char* NoteTitle = "Note";
inline constexpr const char* NotePrompt = "A note for the message log and the run's diary:";
inline constexpr const char* NoteOkCaption = "OK";
inline constexpr const char* NoteCancelCaption = "Cancel";
// The most characters the note's field takes: a long paragraph, still one line of the log.
inline constexpr int NoteMostCharacters = 10'000;
// Whether OK writes the note: not for a text of blanks alone, which would say nothing.
bool NoteToWrite(std::string_view text);

// The window's design, in pixels of its client area.
namespace liveview {
inline constexpr int ClientWidth = 600;
inline constexpr int ClientHeight = 572;
inline constexpr Rect LatestLabel{8, 6, 480, 16};
inline constexpr int TableTop = 26;
inline constexpr int RowHeight = 16;
// The table's columns: the tick box, the colour swatch, the heading and the four figures.
inline constexpr int CheckBoxLeft = 8;
inline constexpr int CheckBoxSize = 14;
inline constexpr int SwatchLeft = 26;
inline constexpr int SwatchSize = 10;
inline constexpr int HeadingLeft = 40;
inline constexpr int HeadingWidth = 64;
inline constexpr int FigureLeft = 104;
inline constexpr int FigureWidth = 96;
inline constexpr int TableWidth = FigureLeft + 4 * FigureWidth - 8;
inline constexpr Rect SpanLabel{500, 26, 92, 14};
inline constexpr Rect SpanChooser{500, 42, 92, 160};  // its list drops down to this height
inline constexpr Rect ResetButton{500, 72, 92, 23};
inline constexpr Rect HoldScaleBox{500, 102, 92, 17};
inline constexpr Rect OverlayBox{500, 124, 92, 17};
inline constexpr Rect FollowButton{500, 148, 92, 23};
inline constexpr Rect NoteButton{500, 174, 92, 23};
inline constexpr Rect OpenLogButton{500, 200, 92, 23};
inline constexpr Rect AcknowledgeButton{500, 226, 92, 23};
inline constexpr Rect SaveRowsButton{500, 252, 92, 23};
inline constexpr Rect SavePictureButton{500, 278, 92, 23};
inline constexpr Rect Plot{8, 310, 584, 232};
// While the Live View's rows are saved: the progress bar and Cancel, at the right of the line
// above the table.
inline constexpr Rect SaveProgress{332, 4, 160, 18};
inline constexpr Rect SaveCancel{500, 2, 92, 22};
// The top of table row `row`: 0 is the headings, 1 to 13 the channels.
constexpr int RowTop(int row) {
    return TableTop + row * RowHeight;
}
constexpr Rect CheckBox(int channel) {
    return {CheckBoxLeft, RowTop(channel + 1) + 1, CheckBoxSize, CheckBoxSize};
}
constexpr Rect Swatch(int channel) {
    return {SwatchLeft, RowTop(channel + 1) + 3, SwatchSize, SwatchSize};
}
constexpr Rect Heading(int row) {
    return {HeadingLeft, RowTop(row), HeadingWidth, RowHeight};
}
// Figure `column` (0 latest, 1 minimum, 2 maximum, 3 mean) of table row `row`.
constexpr Rect Figure(int row, int column) {
    return {FigureLeft + column * FigureWidth, RowTop(row), FigureWidth - 8, RowHeight};
}
}  // namespace liveview

// The table's column headings in the Live View.
inline constexpr std::array<const char*, 4> LiveViewHeadings{"Latest", "Minimum", "Maximum",
                                                             "Mean"};

// The Live View's rows: the latest value, and the figures since Acquire or Reset.
std::vector<TableRow> ValueTable(const LiveViewData& view, const ChannelTable& channels,
                                 char separator);

// "Latest record: HH:MM:SS", or "No record yet".
std::string LatestRecordText(const LiveViewData& view);

}  // namespace quenlo
