#include "forms/LiveViewDisplay.h"

namespace quenlo {

PlotRepaint LiveViewDisplay::ResetClicked() {
    data_.ResetFigures();
    return {true, false};
}

PlotRepaint LiveViewDisplay::Refresh(bool visible, bool now) {
    if (!visible || !pace_.Due(clock_.GetTickCount(), data_.Version(), now)) return {};
    Refit();  // the new records, in the plot the window paints next
    return {true, true};
}

std::vector<TableRow> LiveViewDisplay::Rows() const {
    return ValueTable(data_, channels_, regional_.DecimalSeparator);
}

Picture LiveViewDisplay::TableToPaint() const {
    return TablePicture(LatestRecordText(data_), LiveViewHeadings, Rows());
}

std::string LiveViewDisplay::CopyText() const {
    return TableCopyText(Rows(), LiveViewHeadings);
}

}  // namespace quenlo
