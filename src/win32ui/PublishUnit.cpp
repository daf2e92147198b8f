#include "win32ui/PublishUnit.h"

#include "win32ui/Controls.h"

namespace quenlo::win32ui {
namespace {

constexpr const wchar_t* PublishClass = L"QuenloPublishForm";
// Of a fixed size: nothing in it would move with a larger one.
constexpr DWORD WindowStyle =
    (WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX)) | WS_CLIPCHILDREN;

}  // namespace

TPublishForm::TPublishForm(ProgramSession& session, HINSTANCE instance) : session_(session) {
    valid_.fill(true);
    Create(instance, PublishClass, PublishTitle, WindowStyle, publishwindow::ClientWidth,
           publishwindow::ClientHeight);
    session_.Attach(*this);
}

TPublishForm::~TPublishForm() {
    session_.Detach(*this);
    if (Handle) ::KillTimer(Handle, PublishTimerId);
}

// Made in the Tab order: each label just before its field, so that Alt and the label's letter
// takes the focus to the field; then the tick box.
void TPublishForm::CreateControls() {
    for (int row = 0; row < PublishFieldCount; ++row) {
        MakeControl(L"STATIC", PublishFieldCaptions[row], SS_LEFT, Handle,
                    publishwindow::Label(row));
        const bool password = static_cast<PublishField>(row) == PublishField::Password;
        // Made with the setting's own text, which reports no change.
        Fields[row] =
            MakeControl(L"EDIT", session_.PublishFieldText(static_cast<PublishField>(row)),
                        WS_TABSTOP | ES_AUTOHSCROLL | (password ? ES_PASSWORD : 0), Handle,
                        publishwindow::Field(row), FieldId(row), WS_EX_CLIENTEDGE);
        ExtendEdit(Fields[row], DLGC_HASSETSEL);
    }
    PublishBox = MakeControl(L"BUTTON", PublishTickCaption, WS_TABSTOP | BS_AUTOCHECKBOX, Handle,
                             publishwindow::PublishBox, PublishBoxId);
    StateLine = MakeControl(L"STATIC", "", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, Handle,
                            publishwindow::StateLine);
    lastFocus_ = Fields[0];
    ShowPublishState();
}

// The fields as the settings stand, none maroon: a setting is what the session took, and the
// broker's empty text at first is "none yet", which the tick box refuses. A text left unusable
// when the window was closed was never used and is not shown again.
void TPublishForm::ShowAndRaise() {
    for (int row = 0; row < PublishFieldCount; ++row)
        SetWindowTextIfChanged(Fields[row],
                               session_.PublishFieldText(static_cast<PublishField>(row)));
    valid_.fill(true);
    for (HWND field : Fields) ::InvalidateRect(field, nullptr, TRUE);
    ShowPublishState();
    TForm::ShowAndRaise();
}

void TPublishForm::ShowPublishState() {
    if (!PublishBox) return;
    const bool publishing = session_.Publishing();
    ::SendMessageW(PublishBox, BM_SETCHECK, publishing ? BST_CHECKED : BST_UNCHECKED, 0);
    SetWindowTextIfChanged(StateLine, session_.PublishStateText());
    // A stopped run has no PollTime ticks to take the publisher's lines, and an unticked one
    // says its end a moment later: this timer runs while the session has words to come.
    const bool wanted = session_.PublishTimerWanted();
    if (wanted != timerOn_) {
        if (wanted)
            ::SetTimer(Handle, PublishTimerId, PublishTimerMs, nullptr);
        else
            ::KillTimer(Handle, PublishTimerId);
        timerOn_ = wanted;
    }
}

void TPublishForm::FieldChange(int row) {
    const bool valid =
        session_.PublishFieldChange(static_cast<PublishField>(row), WindowText(Fields[row]));
    if (valid == valid_[row]) return;
    valid_[row] = valid;
    ::InvalidateRect(Fields[row], nullptr, TRUE);
}

// A text that cannot be used stays, maroon, for the operator to mend; the setting is as it was.
void TPublishForm::FieldEntered(int row) {
    session_.PublishFieldEntered(static_cast<PublishField>(row), WindowText(Fields[row]));
}

// The box shows the session's answer: unticked again when publishing cannot begin.
void TPublishForm::PublishBoxClick() {
    const bool ticked = ::SendMessageW(PublishBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const bool publishing = session_.PublishTicked(ticked);
    ::SendMessageW(PublishBox, BM_SETCHECK, publishing ? BST_CHECKED : BST_UNCHECKED, 0);
}

LRESULT TPublishForm::FieldColours(HWND field, HDC dc) {
    bool valid = true;
    for (int row = 0; row < PublishFieldCount; ++row)
        if (Fields[row] == field) valid = valid_[row];
    return EditColours(field, dc, valid);
}

LRESULT TPublishForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == PublishBoxId && code == BN_CLICKED) {
                PublishBoxClick();
                return 0;
            }
            // Enter in a field: the dialog manager sends IDOK, the window having no default
            // button; the field is the one with the focus.
            if (id == IDOK) {
                HWND focus = ::GetFocus();
                for (int row = 0; row < PublishFieldCount; ++row)
                    if (Fields[row] == focus) FieldEntered(row);
                return 0;
            }
            const int row = id - FieldId(0);
            if (row >= 0 && row < PublishFieldCount) {
                if (code == EN_CHANGE) FieldChange(row);
                if (code == EN_KILLFOCUS) FieldEntered(row);
                return 0;
            }
            break;
        }
        case WM_CTLCOLOREDIT:
            return FieldColours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
        case WM_TIMER:
            if (wParam == PublishTimerId) {
                session_.PublishTimer();
                return 0;
            }
            break;
        case WM_CLOSE:
            Hide();  // the close box hides the window; it lives as long as the program
            return 0;
        default:
            break;
    }
    return DefaultHandling(message, wParam, lParam);
}

}  // namespace quenlo::win32ui
