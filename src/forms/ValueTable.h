// The value table of a plot window: each channel's heading and four figures, and the table as a
// spreadsheet takes it from the clipboard. What the first figure is (the latest value, the value
// at the cursor) is the kind of window's own.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/Channels.h"
#include "trend/Statistics.h"

namespace quenlo {

// A heading of the log (Windows-1252) in UTF-8, as the windows show it: "Temp(°F)".
std::string HeadingText(const char* heading);

// One row of the value table: the heading and the four figures, each with seven decimals and
// the regional separator as the log writes them (never quoted), empty where there is none.
struct TableRow {
    std::string Heading;
    std::array<std::string, 4> Figures;
};

// The table's rows: each channel's heading, a first figure of the kind of window's own (the
// latest value, the value at the cursor; none left empty), then the minimum, maximum and mean of
// `figures` (empty while they have no record).
std::vector<TableRow> FigureTable(const std::array<std::optional<double>, ChannelCount>& first,
                                  const Statistics& figures, const ChannelTable& channels,
                                  char separator);

// The table as tab-separated lines for a spreadsheet: a line of column headings ("Channel" and
// the four `headings`), then one line per channel (heading and figures), each ended by "\n".
std::string TableCopyText(const std::vector<TableRow>& rows,
                          const std::array<const char*, 4>& headings);

// A value as the table and the readout show it: seven decimals and the regional separator.
std::string FigureText(double value, char separator);

}  // namespace quenlo
