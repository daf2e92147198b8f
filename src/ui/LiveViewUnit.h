// The Live View window on Qt: the latest values with their minimum, maximum and mean since
// Acquire in a table, and a trend plot of the ticked channels over a chosen span, with a cursor
// to read values off. It paints the pictures of the session's Live View display and hands it the
// operator's clicks and keys; the figures themselves go on in the core while the window is
// closed. Closing it only hides it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/LiveViewDisplay.h"
#include "ui/Fields.h"

namespace quenlo::ui {

// The table: the time of the latest record, the headings and the four figures of each channel,
// painted in one go (with every record a QLabel each would cost more than the whole rest).
class TValueTable : public QWidget {
  public:
    TValueTable(const LiveViewDisplay& display, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const LiveViewDisplay& display_;
};

// The trend plot with the cursor's readout below it. Takes the focus, for its keys; the mouse
// moves the cursor, drags the plot through time and zooms it with the wheel.
class TTrendPlot : public QWidget {
  public:
    TTrendPlot(LiveViewDisplay& display, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Repaint(LiveViewRepaint parts);

    LiveViewDisplay& display_;
};

class TLiveViewForm : public QWidget, public LiveViewWindow {
    Q_OBJECT
  public:
    explicit TLiveViewForm(ProgramSession& session, QWidget* parent = nullptr);
    ~TLiveViewForm() override;

    // LiveViewWindow
    void ShowAndRaise() override { ui::ShowAndRaise(*this); }
    void Hide() override { hide(); }
    bool Visible() const override { return isVisible(); }
    void Repaint(LiveViewRepaint parts) override;

    // Ctrl+C: the table to the clipboard, as tab-separated lines.
    void CopyTable();

    TValueTable* Table;
    std::array<QCheckBox*, ChannelCount> TraceBoxes{};
    QLabel* SpanLabel;
    QComboBox* SpanChooser;
    QPushButton* ResetButton;
    QCheckBox* HoldScaleBox;
    QCheckBox* OverlayBox;
    QPushButton* FollowButton;
    TTrendPlot* Plot;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    ProgramSession& session_;
    LiveViewDisplay& display_;
};

}  // namespace quenlo::ui
