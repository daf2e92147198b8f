// The Live View window on Qt: the latest values with their minimum, maximum and mean since
// Acquire in a table, and a trend plot of the ticked channels over a chosen span, with a cursor
// to read values off. It paints what the core's Live View rules give and turns the operator's
// clicks and keys into their calls; the figures themselves go on in the core's LiveViewData while
// the window is closed. Closing it only hides it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "app/ProgramState.h"
#include "forms/LiveViewRules.h"
#include "trend/LiveViewData.h"

namespace quenlo::ui {

// The table: the time of the latest record, the headings and the four figures of each channel,
// painted in one go (with every record a QLabel each would cost more than the whole rest).
class TValueTable : public QWidget {
  public:
    TValueTable(const LiveViewData& view, const ProgramState& state, QWidget* parent);
    std::vector<TableRow> Rows() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const LiveViewData& view_;
    const ProgramState& state_;
};

// The trend plot with the cursor's readout below it. Takes the focus, for Left and Right.
class TTrendPlot : public QWidget {
  public:
    TTrendPlot(const LiveViewData& view, const ProgramState& state, LiveViewChoices& choices,
               QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int PlotHeight() const { return height() - liveview::Readout.Height - 4; }

    const LiveViewData& view_;
    const ProgramState& state_;
    LiveViewChoices& choices_;
};

class TLiveViewForm : public QWidget {
    Q_OBJECT
  public:
    TLiveViewForm(LiveViewData& view, const ProgramState& state, QWidget* parent = nullptr);

    // Shows the window, or brings it to the front.
    void ShowAndRaise();
    // Repaints what has changed since the last time, at the pace of RepaintPace, or at once:
    // called after every tick, and at once after Acquire and Stop.
    void Refresh(bool now = false);
    // Ctrl+C: the table to the clipboard, as tab-separated lines.
    void CopyTable();

    TValueTable* Table;
    std::array<QCheckBox*, ChannelCount> TraceBoxes{};
    QLabel* SpanLabel;
    QComboBox* SpanChooser;
    QPushButton* ResetButton;
    QCheckBox* HoldScaleBox;
    TTrendPlot* Plot;
    LiveViewChoices Choices;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    LiveViewData& view_;
    RepaintPace pace_;
};

}  // namespace quenlo::ui
