// The Live View window on Win32: the value table, a tick box per row, the span, Reset and Hold
// scale, and the trend plot with its cursor, painted with GDI into a bitmap first so that nothing
// flickers. It paints what the core's Live View rules give, as the Qt window does; the figures
// go on in the core's LiveViewData while the window is closed. Closing it only hides it.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "app/ProgramState.h"
#include "forms/LiveViewRules.h"
#include "trend/LiveViewData.h"
#include "win32ui/Form.h"

namespace quenlo::win32ui {

class TLiveViewForm : public TForm {
  public:
    TLiveViewForm(LiveViewData& view, const ProgramState& state, HINSTANCE instance);

    // Repaints what has changed since the last time, at the pace of RepaintPace, or at once:
    // called after every tick, and at once after Acquire and Stop.
    void Refresh(bool now = false);
    // Ctrl+C: the table to the clipboard, as tab-separated lines.
    void CopyTable();
    void ShowAndRaise();
    bool TranslateKey(const MSG& message) override;

    HWND Table = nullptr;
    std::array<HWND, ChannelCount> TraceBoxes{};
    HWND SpanLabel = nullptr;
    HWND SpanChooser = nullptr;
    HWND ResetButton = nullptr;
    HWND HoldScaleBox = nullptr;
    HWND Plot = nullptr;
    LiveViewChoices Choices;

  private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateControls();
    void Command(int id, int code);
    static LRESULT CALLBACK TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintTable(HDC dc, const RECT& client);
    void PaintPlot(HDC dc, const RECT& client);
    LRESULT PlotMessage(HWND plot, UINT message, WPARAM wParam, LPARAM lParam);

    LiveViewData& view_;
    const ProgramState& state_;
    RepaintPace pace_;
};

}  // namespace quenlo::win32ui
