/*
 * Turns a plot window's figures into text in two stages: FigureTable formats each channel's
 * numbers into rows, and TableCopyText joins those finished strings without formatting again. The
 * copied digits therefore match the rows exactly, including their decimal separator.
 */
#include "forms/ValueTable.h"

#include "datalog/LogFormat.h"

namespace quenlo {

std::string FigureText(double value, char separator) {
    std::string text;
    AppendValue(text, value, separator);
    return text;
}

std::string HeadingText(const char* heading) {
    std::string text;
    for (const char* p = heading; *p; ++p) {
        // Where plain char is signed, a byte such as 0xB0 would be negative and pass the ASCII
        // test below.
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {  // Windows-1252 and Latin-1 agree on what the headings use (°)
            // Two bytes of UTF-8: 0xB0 (°) gives 0xC0 | 2 = 0xC2, then 0x80 | 0x30 = 0xB0.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::vector<TableRow> FigureTable(const std::array<std::optional<double>, ChannelCount>& first,
                                  const Statistics& figures, const ChannelTable& channels,
                                  char separator) {
    std::vector<TableRow> rows;
    for (int c = 0; c < ChannelCount; ++c) {
        TableRow row{HeadingText(channels[c].Heading), {}};
        if (first[c]) row.Figures[0] = FigureText(*first[c], separator);
        const ChannelFigures& f = figures[c];
        if (f.Count > 0) {
            row.Figures[1] = FigureText(f.Min, separator);
            row.Figures[2] = FigureText(f.Max, separator);
            row.Figures[3] = FigureText(f.Mean(), separator);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string TableCopyText(const std::vector<TableRow>& rows,
                          const std::array<const char*, 4>& headings) {
    std::string text = "Channel";
    for (const char* heading : headings) text += std::string("\t") + heading;
    text += "\n";
    for (const TableRow& row : rows) {
        text += row.Heading;
        // An empty figure still gets its tab, so the figures after it stay in their columns.
        for (const std::string& figure : row.Figures) text += "\t" + figure;
        text += "\n";
    }
    return text;
}

}  // namespace quenlo
