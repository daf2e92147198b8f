/*
 * Builds one channel's controls inside a panel and passes their events to the session under the
 * channel's number. The session judges the scale text, and the row keeps only the last verdict.
 */
#include "win32ui/ChannelConfigFrameUnit.h"

#include "forms/ChannelRow.h"
#include "win32ui/Controls.h"

namespace quenlo::win32ui {

// Members are initialised in the order the header declares them, so Frame must stay declared
// before the controls that take it as their parent.
TChannelConfigFrame::TChannelConfigFrame(ProgramSession& session, int channel, HWND contents,
                                         int top)
    : Channel(channel),
      Frame(MakePanel(contents, {0, top, row::Width, row::Height})),
      ChLabel(
          MakeLabel(Frame, session.ChannelCaption(channel), row::ChLabel, DT_CENTER | DT_VCENTER)),
      TareButton(MakeControl(L"BUTTON", row::TareCaption, WS_TABSTOP | BS_PUSHBUTTON, Frame,
                             row::TareButton, TareButtonId(channel))),
      Label1(MakeLabel(Frame, row::ScaleCaption, row::ScaleLabel,
                       DT_RIGHT | DT_VCENTER | DT_SINGLELINE)),
      // Made with its text, which reports no change: the session has stored this scale already.
      ScaleEdit(MakeControl(L"EDIT", session.DivisorText(channel), WS_TABSTOP | ES_AUTOHSCROLL,
                            Frame, row::ScaleEdit, ScaleEditId(channel), WS_EX_CLIENTEDGE)),
      session_(session) {
    ExtendEdit(ScaleEdit, DLGC_HASSETSEL);
}

void TChannelConfigFrame::TareButtonClick() {
    session_.TareButtonClick(Channel);
}

void TChannelConfigFrame::ScaleEditChange() {
    const bool valid = session_.ScaleEditChange(Channel, WindowText(ScaleEdit));
    // The colours depend on the verdict alone, so the field is repainted only when that flips.
    if (valid == scaleValid_) return;
    scaleValid_ = valid;
    ::InvalidateRect(ScaleEdit, nullptr, TRUE);
}

}  // namespace quenlo::win32ui
