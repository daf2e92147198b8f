// The plot windows on Qt: the Live View, with the latest values and their minimum, maximum and
// mean since Acquire, and a log review window over log files, with the values at the cursor and
// the figures over the files. Both have a painted table with a tick box a row and a trend plot
// with a cursor; they paint the pictures of their core display and hand it the operator's clicks
// and keys. The Live View's figures go on in the core while its window is closed, and closing it
// only hides it; a review window ends when it is closed.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/PlotDisplay.h"
#include "forms/ReviewDisplay.h"
#include "ui/Fields.h"

namespace quenlo::ui {

// The table: the line above it, the headings and the four figures of each channel, painted in
// one go (with every record a QLabel each would cost more than the whole rest).
class TValueTable : public QWidget {
  public:
    TValueTable(const PlotDisplay& display, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const PlotDisplay& display_;
};

// The trend plot with the cursor's readout below it. Takes the focus, for its keys; the mouse
// moves the cursor, drags the plot through time and zooms it with the wheel.
class TTrendPlot : public QWidget {
  public:
    TTrendPlot(PlotDisplay& display, QWidget* parent);
    std::function<void(PlotRepaint)> Repainted;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The plot fits itself to its new size before it is painted at it.
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Repaint(PlotRepaint parts);

    PlotDisplay& display_;
};

// What both plot windows have: the table with its tick boxes, the span, Hold scale, Overlay and
// Follow, and the plot.
class TPlotForm : public QWidget {
    Q_OBJECT
  public:
    TPlotForm(PlotDisplay& display, QWidget* parent);

    void RepaintParts(PlotRepaint parts);
    // Ctrl+C: the table to the clipboard, as tab-separated lines.
    void CopyTable();

    TValueTable* Table;
    std::array<QCheckBox*, ChannelCount> TraceBoxes{};
    QLabel* SpanLabel;
    QComboBox* SpanChooser;
    QCheckBox* HoldScaleBox;
    QCheckBox* OverlayBox;
    QPushButton* FollowButton;
    TTrendPlot* Plot;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Where the plot goes in a client area of this size.
    virtual Rect PlotRect(int width, int height) const;

  private:
    PlotDisplay& display_;
};

class TLiveViewForm : public TPlotForm, public LiveViewWindow {
    Q_OBJECT
  public:
    explicit TLiveViewForm(ProgramSession& session, QWidget* parent = nullptr);
    ~TLiveViewForm() override;

    // LiveViewWindow
    void ShowAndRaise() override { ui::ShowAndRaise(*this); }
    void Hide() override { hide(); }
    bool Visible() const override { return isVisible(); }
    void Repaint(PlotRepaint parts) override { RepaintParts(parts); }

    // Open Log: the files chosen, each opened in a review window of its own.
    void OpenLog();
    // The system's file dialog, unless a test chooses; and the box that says why no file could be
    // shown.
    std::function<std::vector<std::string>(const std::string& folder)> ChooseLogs;
    std::function<void(const std::string& problem)> ShowProblem;

    // Note...: the note's window, modal; OK writes a note that is not blanks alone.
    void Note();

    QPushButton* ResetButton;
    QPushButton* NoteButton;
    QPushButton* OpenLogButton;
    QPushButton* AcknowledgeButton;

  private:
    ProgramSession& session_;
    LiveViewDisplay& display_;
};

// A log review window: the files' plot and table, the list of the run's diary beside them (a line
// chosen by a click, or Up, Down and Enter, moves the plot to it), a status line, and while a
// long read goes on a progress bar with Cancel, which closes the window. Deleted when it is
// closed.
class TReviewForm : public TPlotForm {
    Q_OBJECT
  public:
    explicit TReviewForm(std::unique_ptr<ReviewDisplay> display);

    QLabel* StatusLine;
    QProgressBar* Progress;
    QPushButton* CancelButton;
    QListWidget* EventList;
    ReviewDisplay& Display() { return *display_; }

  protected:
    Rect PlotRect(int width, int height) const override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void TimerFired();
    void ShowState();
    // The list brought up to the diary's events: whether more lines are to come at once.
    bool ShowEvents();
    void EventChosen(int row);

    std::unique_ptr<ReviewDisplay> display_;
    QTimer timer_;
    uint64_t listResets_ = UINT64_MAX;  // of the lines the list holds: none yet
};

}  // namespace quenlo::ui
