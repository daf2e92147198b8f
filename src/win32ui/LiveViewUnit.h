// The Live View window on Win32: the value table, a tick box per row, the span, Reset and Hold
// scale, and the trend plot with its cursor. It paints the pictures of the session's Live View
// display with GDI, as the Qt window paints them with QPainter, and hands the display the
// operator's clicks and keys; the figures go on in the core while the window is closed. Closing it
// only hides it.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/LiveViewDisplay.h"
#include "win32ui/Form.h"

namespace quenlo::win32ui {

class TLiveViewForm : public TForm, public LiveViewWindow {
  public:
    TLiveViewForm(ProgramSession& session, HINSTANCE instance);
    ~TLiveViewForm() override;

    // LiveViewWindow
    void ShowAndRaise() override { TForm::ShowAndRaise(); }
    void Hide() override { TForm::Hide(); }
    bool Visible() const override { return ::IsWindowVisible(Handle) != FALSE; }
    void Repaint(LiveViewRepaint parts) override;

    // Ctrl+C: the table to the clipboard, as tab-separated lines.
    void CopyTable();
    bool TranslateKey(const MSG& message) override;

    HWND Table = nullptr;
    std::array<HWND, ChannelCount> TraceBoxes{};
    HWND SpanLabel = nullptr;
    HWND SpanChooser = nullptr;
    HWND ResetButton = nullptr;
    HWND HoldScaleBox = nullptr;
    HWND OverlayBox = nullptr;
    HWND FollowButton = nullptr;
    HWND Plot = nullptr;

  private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateControls();
    void Command(int id, int code);
    static LRESULT CALLBACK TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PlotMessage(HWND plot, UINT message, WPARAM wParam, LPARAM lParam);

    ProgramSession& session_;
    LiveViewDisplay& display_;
};

}  // namespace quenlo::win32ui
