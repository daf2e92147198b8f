#include "win32ui/ConfigUnit.h"

#include <commctrl.h>

#include <algorithm>

#include "forms/ChannelRow.h"
#include "forms/ConfigWindowRules.h"
#include "forms/Look.h"
#include "win32ui/Controls.h"

namespace quenlo::win32ui {
namespace {

constexpr const wchar_t* ConfigClass = L"QuenloConfigForm";
constexpr int IntervalEditId = 110;
constexpr int IntervalUpDownId = 111;
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_CLIPCHILDREN;
constexpr int ScrollLine = 8;

IntervalSetting::Key IntervalKey(WPARAM key) {
    if (key == VK_UP) return IntervalSetting::Key::Up;
    if (key == VK_DOWN) return IntervalSetting::Key::Down;
    return IntervalSetting::Key::Other;
}

}  // namespace

TConfigForm::TConfigForm(ProgramSession& session, HINSTANCE instance)
    : session_(session), interval_(session.Interval()) {
    Create(instance, ConfigClass, configwindow::Caption, WindowStyle, configwindow::ClientWidth,
           configwindow::ClientHeight);
    for (int i = 0; i < ChannelCount; ++i)
        Frames[i] =
            std::make_unique<TChannelConfigFrame>(session_, i, Contents, configwindow::RowTop(i));
    SetClientHeight(configwindow::ClientHeight);
    session_.Attach(*this);
}

TConfigForm::~TConfigForm() {
    session_.Detach(*this);
}

void TConfigForm::CreateControls() {
    using namespace configwindow;
    Contents = MakePanel(Handle, {0, 0, ClientWidth, ClientHeight});
    Label1 = MakeLabel(Contents, IntervalCaption, {0, 0, ClientWidth, LabelHeight},
                       DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
    IntervalPanel = MakePanel(Contents, {0, LabelHeight, ClientWidth, PanelHeight});
    IntervalEdit =
        MakeControl(L"EDIT", interval_.Text(), WS_TABSTOP | ES_AUTOHSCROLL, IntervalPanel,
                    configwindow::IntervalEdit, IntervalEditId, WS_EX_CLIENTEDGE);
    // Up and Down are the interval field's own keys, whatever modifiers are held (with Alt they
    // come as system keys); their releases go no further either.
    ExtendEdit(IntervalEdit, DLGC_HASSETSEL, [this](UINT message, WPARAM key) {
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
            return IntervalEditKeyDown(IntervalKey(key));
        return IntervalSetting::Consumes(IntervalKey(key));
    });
    // Not attached to the field and not a tab stop: this window keeps the two in step, and the
    // keyboard's way to the interval is the field.
    IntervalUpDown = MakeControl(UPDOWN_CLASSW, "", 0, IntervalPanel, configwindow::IntervalUpDown,
                                 IntervalUpDownId);
    ::SendMessageW(IntervalUpDown, UDM_SETRANGE32, IntervalSetting::MinPosition,
                   IntervalSetting::MaxPosition);
    ::SendMessageW(IntervalUpDown, UDM_SETPOS32, 0, interval_.Position());
    UDACCEL oneStep{0, 1};  // step 1 however long an arrow is held
    ::SendMessageW(IntervalUpDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&oneStep));
    Label2 = MakeLabel(IntervalPanel, SecondsCaption, configwindow::SecondsLabel,
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    lastFocus_ = IntervalEdit;
}

void TConfigForm::IntervalUpDownClick(int step) {
    if (interval_.ArrowClicked(step)) ShowInterval();
}

void TConfigForm::IntervalEditChange() {
    interval_.TextChanged(WindowText(IntervalEdit));
    ShowInterval();
}

bool TConfigForm::IntervalEditKeyDown(IntervalSetting::Key key) {
    if (!interval_.KeyDown(key)) return false;
    ShowInterval();
    return true;
}

// Writing the setting's text into the field makes it report a change once more, which finds
// nothing to change. A text the window writes leaves the caret at its end.
void TConfigForm::ShowInterval() {
    if (WindowText(IntervalEdit) != interval_.Text()) {
        ::SetWindowTextW(IntervalEdit, ToUtf16(interval_.Text()).c_str());
        ::SendMessageW(IntervalEdit, EM_SETSEL, interval_.Text().size(), interval_.Text().size());
    }
    ::SendMessageW(IntervalUpDown, UDM_SETPOS32, 0, interval_.Position());
    ::InvalidateRect(IntervalEdit, nullptr, TRUE);  // its colours follow Valid()
}

void TConfigForm::SetClientHeight(int height) {
    const SIZE outer = OuterSize(WindowStyle, configwindow::ClientWidth, height);
    ::SetWindowPos(Handle, nullptr, 0, 0, outer.cx, outer.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollBar();
}

// The bar shows only when the window is lower than its contents.
void TConfigForm::UpdateScrollBar() {
    RECT client;
    ::GetClientRect(Handle, &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = configwindow::ClientHeight - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(client.bottom, 0));
    ::SetScrollInfo(Handle, SB_VERT, &info, TRUE);
    ScrollTo(scrollPosition_);  // keeps the position within the new range
}

void TConfigForm::ScrollTo(int position) {
    RECT client;
    ::GetClientRect(Handle, &client);
    scrollPosition_ =
        std::clamp(position, 0, std::max(0, configwindow::ClientHeight - int(client.bottom)));
    ::SetScrollPos(Handle, SB_VERT, scrollPosition_, TRUE);
    if (Contents)
        ::SetWindowPos(Contents, nullptr, 0, -scrollPosition_, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TConfigForm::Scroll(WPARAM request) {
    RECT client;
    ::GetClientRect(Handle, &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    ::GetScrollInfo(Handle, SB_VERT, &info);
    switch (LOWORD(request)) {
        case SB_LINEUP:
            ScrollTo(scrollPosition_ - ScrollLine);
            break;
        case SB_LINEDOWN:
            ScrollTo(scrollPosition_ + ScrollLine);
            break;
        case SB_PAGEUP:
            ScrollTo(scrollPosition_ - client.bottom);
            break;
        case SB_PAGEDOWN:
            ScrollTo(scrollPosition_ + client.bottom);
            break;
        case SB_THUMBTRACK:  // the contents follow the thumb while it is dragged
        case SB_THUMBPOSITION:
            ScrollTo(info.nTrackPos);
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            ScrollTo(configwindow::ClientHeight);
            break;
        default:
            break;
    }
}

// An invalid field is maroon with white text; a valid one keeps the system's colours.
LRESULT TConfigForm::FieldColours(HWND field, HDC dc) {
    bool valid = true;
    if (field == IntervalEdit) {
        valid = interval_.Valid();
    } else {
        for (const auto& frame : Frames)
            if (frame && frame->ScaleEdit == field) valid = frame->ScaleValid();
    }
    return EditColours(field, dc, valid);
}

LRESULT TConfigForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == IntervalEditId && code == EN_CHANGE) {
                IntervalEditChange();
                return 0;
            }
            for (const auto& frame : Frames) {
                if (!frame) continue;
                if (id == TChannelConfigFrame::TareButtonId(frame->Channel) && code == BN_CLICKED) {
                    frame->TareButtonClick();
                    return 0;
                }
                if (id == TChannelConfigFrame::ScaleEditId(frame->Channel) && code == EN_CHANGE) {
                    frame->ScaleEditChange();
                    return 0;
                }
            }
            break;
        }
        case WM_NOTIFY: {
            const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
            if (notice->hwndFrom == IntervalUpDown && notice->code == UDN_DELTAPOS) {
                const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
                if (step->iDelta != 0) IntervalUpDownClick(step->iDelta > 0 ? 1 : -1);
                return TRUE;  // the control's position is the setting's, set by ShowInterval
            }
            break;
        }
        case WM_CTLCOLOREDIT:
            return FieldColours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
        case WM_VSCROLL:
            if (lParam == 0) Scroll(wParam);  // the window's own bar, not the up-down's notice
            return 0;
        case WM_MOUSEWHEEL:
            ScrollTo(scrollPosition_ - GET_WHEEL_DELTA_WPARAM(wParam) * row::Height / WHEEL_DELTA);
            return 0;
        case WM_SIZE:
            UpdateScrollBar();
            return 0;
        case WM_CLOSE:
            Hide();  // the close box hides the window; it lives as long as the program
            return 0;
        default:
            break;
    }
    return DefaultHandling(message, wParam, lParam);
}

}  // namespace quenlo::win32ui
