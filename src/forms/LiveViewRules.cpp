#include "forms/LiveViewRules.h"

#include "platform/TimeText.h"

namespace quenlo {

std::vector<TableRow> ValueTable(const LiveViewData& view, const ChannelTable& channels,
                                 char separator) {
    std::array<std::optional<double>, ChannelCount> latest{};
    if (!view.Figures().Empty())
        for (int c = 0; c < ChannelCount; ++c) latest[c] = view.Figures()[c].Latest;
    return FigureTable(latest, view.Figures(), channels, separator);
}

std::string LatestRecordText(const LiveViewData& view) {
    const auto& stamp = view.LatestStamp();
    if (!stamp) return "No record yet";
    return "Latest record: " + TimeOfDayText(*stamp);
}

bool NoteToWrite(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

}  // namespace quenlo
