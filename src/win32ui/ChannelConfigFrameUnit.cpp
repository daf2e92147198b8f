#include "win32ui/ChannelConfigFrameUnit.h"

#include "forms/ChannelRow.h"
#include "win32ui/Controls.h"

namespace quenlo::win32ui {

TChannelConfigFrame::TChannelConfigFrame(ProgramState& state, Board& board, ErrorReport& report,
                                         int channel, HWND contents, int top)
    : Channel(channel),
      Frame(MakePanel(contents, {0, top, row::Width, row::Height})),
      ChLabel(MakeLabel(Frame, ChannelCaption(channel, state.Channels[channel].ConfigWord),
                        row::ChLabel, DT_CENTER | DT_VCENTER)),
      TareButton(MakeControl(L"BUTTON", row::TareCaption, WS_TABSTOP | BS_PUSHBUTTON, Frame,
                             row::TareButton, TareButtonId(channel))),
      Label1(MakeLabel(Frame, row::ScaleCaption, row::ScaleLabel,
                       DT_RIGHT | DT_VCENTER | DT_SINGLELINE)),
      ScaleEdit(MakeControl(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, Frame, row::ScaleEdit,
                            ScaleEditId(channel), WS_EX_CLIENTEDGE)),
      state_(state),
      board_(board),
      report_(report) {
    ExtendEdit(ScaleEdit, DLGC_HASSETSEL);
    // The edit reports this change before the constructor returns, when this row is not yet
    // where the window looks for it; so it is handled here.
    ::SetWindowTextW(
        ScaleEdit,
        ToUtf16(DivisorText(state_.Channels[Channel].Scale, state_.DecimalSeparator)).c_str());
    ScaleEditChange();
}

void TChannelConfigFrame::TareButtonClick() {
    report_.Run([this] { board_.TareChannel(Channel); });
}

void TChannelConfigFrame::ScaleEditChange() {
    // Invalid input only colours the field: it is never reported.
    const bool valid =
        ApplyDivisor(state_.Channels[Channel], WindowText(ScaleEdit), state_.DecimalSeparator);
    if (valid == scaleValid_) return;
    scaleValid_ = valid;
    ::InvalidateRect(ScaleEdit, nullptr, TRUE);
}

}  // namespace quenlo::win32ui
