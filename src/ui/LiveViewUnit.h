// The plot windows on Qt: the Live View, with the latest values and their minimum, maximum and
// mean since Acquire, and a log review window over log files, with the values at the cursor and
// the figures over the files. Both have a painted table with a tick box a row and a trend plot
// with a cursor; they paint the pictures of their core display and hand it the operator's clicks
// and keys. The Live View's figures go on in the core while its window is closed, and closing it
// only hides it; a review window ends when it is closed.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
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
#include <string_view>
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
// Follow, the plot, and Save Rows..., Save Picture... and Copy Picture of what the plot shows.
class TPlotForm : public QWidget {
    Q_OBJECT
  public:
    TPlotForm(PlotDisplay& display, QWidget* parent);

    void RepaintParts(PlotRepaint parts);
    // Ctrl+C: the table to the clipboard, as tab-separated lines.
    void CopyTable();
    // The plot control as it is shown, at its size: what Save Picture saves and Copy Picture
    // (Ctrl+Shift+C) copies.
    QImage PlotPicture();
    void CopyPicture();
    // Save Rows... and Save Picture...: the name asked in the system's save dialog (which asks
    // itself before a file is replaced), then saved by the kind of window.
    void SaveRows();
    void SavePicture();

    TValueTable* Table;
    std::array<QCheckBox*, ChannelCount> TraceBoxes{};
    QLabel* SpanLabel;
    QComboBox* SpanChooser;
    QCheckBox* HoldScaleBox;
    QCheckBox* OverlayBox;
    QPushButton* FollowButton;
    QPushButton* SaveRowsButton;
    QPushButton* SavePictureButton;
    TTrendPlot* Plot;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Where the plot goes in a client area of this size.
    virtual Rect PlotRect(int width, int height) const;
    // Where the save dialogs begin, and what the kind of window does with the name chosen.
    virtual std::string SaveFolder() const = 0;
    // `shown`: the plot's window when Save Rows was clicked.
    virtual void SaveRowsTo(const std::string& path, const PlotWindow& shown) = 0;
    virtual void SavePictureTo(const std::string& path, std::string_view png) = 0;

  private:
    // The save dialog, offering `name` in SaveFolder(): the whole path chosen, or none for Cancel.
    std::string ChooseSaveName(const char* title, const char* filter, const std::string& name);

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
    // While the rows are saved, once it has gone on a moment: how far, and Cancel.
    QProgressBar* SaveProgress;
    QPushButton* SaveCancelButton;

  protected:
    std::string SaveFolder() const override { return session_.LogFolder(); }
    void SaveRowsTo(const std::string& path, const PlotWindow& shown) override;
    void SavePictureTo(const std::string& path, std::string_view png) override;

  private:
    // A slice of the save, between the window's other events, while it goes on.
    void SaveSlice();
    void ShowSaveState();

    ProgramSession& session_;
    LiveViewDisplay& display_;
    QTimer saveTimer_;
};

// A log review window: the files' plot and table, the list of the run's diary beside them (a line
// chosen by a click, or Up, Down and Enter, moves the plot to it), a status line, and while a
// long read or a save goes on a progress bar with Cancel, which closes the window during a read
// and ends the save during a save. Deleted when it is closed; `session` says where saves begin
// and which files they must leave alone, and outlives it.
class TReviewForm : public TPlotForm {
    Q_OBJECT
  public:
    TReviewForm(std::unique_ptr<ReviewDisplay> display, const ProgramSession& session);

    QLabel* StatusLine;
    QProgressBar* Progress;
    QPushButton* CancelButton;
    QListWidget* EventList;
    ReviewDisplay& Display() { return *display_; }

  protected:
    Rect PlotRect(int width, int height) const override;
    void resizeEvent(QResizeEvent* event) override;
    std::string SaveFolder() const override { return session_.LogFolder(); }
    void SaveRowsTo(const std::string& path, const PlotWindow& shown) override;
    void SavePictureTo(const std::string& path, std::string_view png) override;

  private:
    void TimerFired();
    void CancelClicked();
    void ShowState();
    // The list brought up to the diary's events: whether more lines are to come at once.
    bool ShowEvents();
    void EventChosen(int row);

    std::unique_ptr<ReviewDisplay> display_;
    const ProgramSession& session_;
    QTimer timer_;
    uint64_t listResets_ = UINT64_MAX;  // of the lines the list holds: none yet
};

}  // namespace quenlo::ui
