#include "win32ui/AlarmsUnit.h"

#include "acquisition/Channels.h"
#include "forms/Look.h"
#include "forms/ValueTable.h"
#include "win32ui/Controls.h"

namespace quenlo::win32ui {
namespace {

constexpr const wchar_t* AlarmsClass = L"QuenloAlarmsForm";
// Of a fixed size: its rows fill it, and nothing in it would move with a larger one.
constexpr DWORD WindowStyle =
    (WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX)) | WS_CLIPCHILDREN;

Rgb SystemColour(int index) {
    const COLORREF colour = ::GetSysColor(index);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

}  // namespace

TAlarmsForm::TAlarmsForm(ProgramSession& session, HINSTANCE instance) : session_(session) {
    for (auto& row : valid_) row.fill(true);
    Create(instance, AlarmsClass, AlarmsTitle, WindowStyle, alarmswindow::ClientWidth,
           alarmswindow::ClientHeight);
    session_.Attach(*this);
}

TAlarmsForm::~TAlarmsForm() {
    session_.Detach(*this);
}

// Made in the Tab order: row by row, field by field, then Acknowledge.
void TAlarmsForm::CreateControls() {
    using namespace alarmswindow;
    constexpr UINT OneLine = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    MakeLabel(Handle, AlarmChannelHeading, HeadingOver(ChannelLabel), OneLine);
    for (int f = 0; f < AlarmFieldCount; ++f)
        MakeLabel(Handle, AlarmFieldHeadings[f], HeadingOver(alarmswindow::Fields[f]), OneLine);
    MakeLabel(Handle, AlarmStateHeading, HeadingOver(StateLabel), OneLine);
    for (int c = 0; c < ChannelCount; ++c) {
        MakeLabel(Handle, AlarmRowHeading(c), InRow(c, ChannelLabel), OneLine);
        for (int f = 0; f < AlarmFieldCount; ++f) {
            // Made with its text, which reports no change: it is the setting's own.
            Fields[c][f] =
                MakeControl(L"EDIT", session_.AlarmFieldText(c, static_cast<AlarmField>(f)),
                            WS_TABSTOP | ES_AUTOHSCROLL, Handle, InRow(c, alarmswindow::Fields[f]),
                            FieldId(c, f), WS_EX_CLIENTEDGE);
            ExtendEdit(Fields[c][f], DLGC_HASSETSEL);
        }
        StateLabels[c] = MakeLabel(Handle, "", InRow(c, StateLabel), OneLine);
    }
    AcknowledgeButton = MakeControl(L"BUTTON", AcknowledgeCaption, WS_TABSTOP | BS_PUSHBUTTON,
                                    Handle, alarmswindow::AcknowledgeButton, AcknowledgeButtonId);
    lastFocus_ = Fields[0][0];
    ShowStates();
}

void TAlarmsForm::ShowStates() {
    for (int c = 0; c < ChannelCount; ++c) {
        if (!StateLabels[c]) continue;
        SetLabelText(StateLabels[c], session_.AlarmStateText(c));
        if (const auto colours = AlarmStateColours(session_.AlarmStates(), c)) {
            SetLabelTextColour(StateLabels[c], colours->Text);
            SetLabelBarColour(StateLabels[c], colours->Background);
        } else {
            SetLabelTextColour(StateLabels[c], SystemColour(COLOR_BTNTEXT));
            SetLabelBarColour(StateLabels[c], SystemColour(COLOR_BTNFACE));
        }
    }
}

void TAlarmsForm::FieldChange(int channel, int field) {
    const bool valid = session_.AlarmFieldChange(channel, static_cast<AlarmField>(field),
                                                 WindowText(Fields[channel][field]));
    if (valid == valid_[channel][field]) return;
    valid_[channel][field] = valid;
    ::InvalidateRect(Fields[channel][field], nullptr, TRUE);
}

// A text that was used is shown as the setting stands ("2500.0" as "2500"), the caret at its
// end; one that could not be used stays, maroon, for the operator to mend.
void TAlarmsForm::FieldEntered(int channel, int field) {
    HWND edit = Fields[channel][field];
    const auto which = static_cast<AlarmField>(field);
    if (!session_.AlarmFieldEntered(channel, which, WindowText(edit))) return;
    const std::string text = session_.AlarmFieldText(channel, which);
    if (WindowText(edit) == text) return;
    ::SetWindowTextW(edit, ToUtf16(text).c_str());
    ::SendMessageW(edit, EM_SETSEL, text.size(), text.size());
}

void TAlarmsForm::AcknowledgeButtonClick() {
    session_.AcknowledgeClick();
}

// An invalid field is maroon with white text; a valid one keeps the system's colours.
LRESULT TAlarmsForm::FieldColours(HWND field, HDC dc) {
    bool valid = true;
    for (int c = 0; c < ChannelCount; ++c)
        for (int f = 0; f < AlarmFieldCount; ++f)
            if (Fields[c][f] == field) valid = valid_[c][f];
    return EditColours(field, dc, valid);
}

LRESULT TAlarmsForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == AcknowledgeButtonId && code == BN_CLICKED) {
                AcknowledgeButtonClick();
                return 0;
            }
            // Enter in a field: the dialog manager sends IDOK, the window having no default
            // button; the field is the one with the focus.
            if (id == IDOK) {
                HWND focus = ::GetFocus();
                for (int c = 0; c < ChannelCount; ++c)
                    for (int f = 0; f < AlarmFieldCount; ++f)
                        if (Fields[c][f] == focus) FieldEntered(c, f);
                return 0;
            }
            const int index = id - FieldId(0, 0);
            if (index >= 0 && index < ChannelCount * AlarmFieldCount) {
                const int c = index / AlarmFieldCount, f = index % AlarmFieldCount;
                if (code == EN_CHANGE) FieldChange(c, f);
                if (code == EN_KILLFOCUS) FieldEntered(c, f);
                return 0;
            }
            break;
        }
        case WM_CTLCOLOREDIT:
            return FieldColours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
        case WM_CLOSE:
            Hide();  // the close box hides the window; it lives as long as the program
            return 0;
        default:
            break;
    }
    return DefaultHandling(message, wParam, lParam);
}

}  // namespace quenlo::win32ui
