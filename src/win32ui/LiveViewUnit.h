// The plot windows on Win32: the Live View, with the latest values and their figures since
// Acquire, and a log review window over log files, with the values at the cursor and the figures
// over the files. Both have the value table, a tick box per row, the span, Hold scale, Overlay and
// Follow, and the trend plot with its cursor; they paint the pictures of their core display with
// GDI, as the Qt windows paint them with QPainter, and hand the display the operator's clicks and
// keys. The Live View's figures go on in the core while its window is closed, and closing it only
// hides it; a review window ends when it is closed.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/PlotDisplay.h"
#include "forms/ReviewDisplay.h"
#include "win32ui/Form.h"
#include "win32ui/PlotPicture.h"

namespace quenlo::win32ui {

// What a save dialog asks: its title, the filter's caption for files of `Extension` (without
// the dot), the folder it begins in and the name it offers.
struct SaveQuestion {
    std::string Title;
    std::string Filter;
    std::string Extension;
    std::string Folder;
    std::string Name;
};
// The system's save dialog: the path chosen, or none when the operator cancels it. A file that
// is there already is replaced only after the dialog's own question; a name too long to take is
// said in a box, not cut.
std::optional<std::string> ChooseSaveFile(HWND owner, const SaveQuestion& question);

class TPlotForm : public TForm {
  public:
    void RepaintParts(PlotRepaint parts);
    // Ctrl+C: the table to the clipboard, as tab-separated lines.
    void CopyTable();
    // Ctrl+Shift+C: the plot, as it is painted, to the clipboard as a bitmap.
    void CopyPicture();
    // The plot control's picture as PNG bytes, or why it could not be made.
    PngEncoding PlotPng() const;
    bool TranslateKey(const MSG& message) override;

    // Asks for the name to save to; the system's dialog unless a test answers for it.
    std::function<std::optional<std::string>(HWND owner, const SaveQuestion& question)>
        ChooseSaveName = ChooseSaveFile;

    HWND Table = nullptr;
    std::array<HWND, ChannelCount> TraceBoxes{};
    HWND SpanLabel = nullptr;
    HWND SpanChooser = nullptr;
    HWND HoldScaleBox = nullptr;
    HWND OverlayBox = nullptr;
    HWND FollowButton = nullptr;
    HWND Plot = nullptr;
    HWND SaveRowsButton = nullptr;
    HWND SavePictureButton = nullptr;

  protected:
    explicit TPlotForm(PlotDisplay& display) : display_(display) {}
    // The controls both windows have, made at WM_CREATE.
    void CreatePlotControls();
    // Save Rows... and Save Picture..., after `after` in the Tab order.
    void CreateSaveButtons(HWND after);
    // The name for what the plot shows, asked in `folder`: `title`, `filter` and `extension` as
    // for SaveQuestion.
    std::optional<std::string> AskSaveName(const char* title, const char* filter,
                                           const char* extension, const std::string& folder);
    // Save Picture...'s name, asked in `folder`, and the plot's PNG bytes; nothing when the
    // operator cancels or the picture cannot be made, which a message box has then said.
    struct PictureToSave {
        std::string Path, Png;
    };
    std::optional<PictureToSave> AskPicture(const std::string& folder);
    virtual void SaveRowsClicked() = 0;
    virtual void SavePictureClicked() = 0;
    // The messages of those controls and of the window's size; the rest go to the default.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Where the plot goes in a client area of this size, and what else moves with the size.
    virtual Rect PlotRect(int width, int height) const;
    virtual void Resized(int, int) {}
    virtual void Command(int id, int code);

  private:
    static LRESULT CALLBACK TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PlotMessage(HWND plot, UINT message, WPARAM wParam, LPARAM lParam);
    // The plot control painted as it is on screen, at its size.
    PaintedBitmap PaintedPlot() const;

    PlotDisplay& display_;
};

class TLiveViewForm : public TPlotForm, public LiveViewWindow {
  public:
    TLiveViewForm(ProgramSession& session, HINSTANCE instance);
    ~TLiveViewForm() override;

    // LiveViewWindow
    void ShowAndRaise() override { TForm::ShowAndRaise(); }
    void Hide() override { TForm::Hide(); }
    bool Visible() const override { return ::IsWindowVisible(Handle) != FALSE; }
    void Repaint(PlotRepaint parts) override { RepaintParts(parts); }

    // Open Log: the system's file dialog in the log folder, and the files chosen opened in a
    // review window of their own, or a box that says why none of them could be.
    void OpenLog();
    // Note...: the note's window, and a note with anything in it to the message log.
    void WriteNote();

    HWND ResetButton = nullptr;
    HWND NoteButton = nullptr;
    HWND OpenLogButton = nullptr;
    HWND AcknowledgeButton = nullptr;
    // While its rows are saved: how far, and Cancel.
    HWND SaveProgress = nullptr;
    HWND SaveCancelButton = nullptr;

  private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Command(int id, int code) override;
    void SaveRowsClicked() override;
    void SavePictureClicked() override;
    // A slice of the save at each timer, and the progress bar and Cancel shown while it says so.
    void SaveTimerFired();
    void ShowSaveProgress();

    ProgramSession& session_;
    LiveViewDisplay& display_;
    HINSTANCE instance_;
};

// Where a review window's saves begin, and the files they must leave alone (the session's).
struct ReviewSaves {
    std::string Folder;
    std::function<SaveRefusals()> Refusals;
};

// A log review window: the files' plot and table, the list of the run's diary beside them (a line
// chosen by a click, or Up, Down and Enter, moves the plot to it), a status line, and while a
// long read or a save goes on a progress bar with Cancel (which closes the window during a read,
// and ends a save). It deletes itself when it is closed.
class TReviewForm : public TPlotForm {
  public:
    TReviewForm(std::unique_ptr<ReviewDisplay> display, HINSTANCE instance, ReviewSaves saves = {});
    const ReviewDisplay& Display() const { return *display_; }

    HWND StatusLine = nullptr;
    HWND Progress = nullptr;
    HWND CancelButton = nullptr;
    HWND EventList = nullptr;
    bool TranslateKey(const MSG& message) override;

  private:
    ~TReviewForm() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    Rect PlotRect(int width, int height) const override;
    void Resized(int width, int height) override;
    void Command(int id, int code) override;
    void SaveRowsClicked() override;
    void SavePictureClicked() override;
    SaveRefusals Refusals() const;
    void TimerFired();
    void ShowState();
    // The list brought up to the diary's events: whether more lines are to come at once.
    bool ShowEvents();
    void EventChosen();

    std::unique_ptr<ReviewDisplay> display_;
    ReviewSaves saves_;
    std::string status_;
    uint64_t listResets_ = UINT64_MAX;  // of the lines the list holds: none yet
    size_t listCount_ = 0;
};

// The paths chosen in the system's file dialog for opening logs, several at once, beginning in
// `folder`; none when the operator cancels it.
std::vector<std::string> ChooseLogFiles(HWND owner, const std::string& folder);

}  // namespace quenlo::win32ui
