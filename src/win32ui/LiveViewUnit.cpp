/*
 * Runs two kinds of window around a painted value table and trend plot: one on the session's live
 * display, which hides when closed, and one per opened review, which deletes itself when closed.
 * TPlotForm holds what they share: it turns clicks, keys, wheel and drags into calls on a display
 * object, and the answer says which parts to repaint; WM_PAINT later asks that display for the
 * drawing. Saving rows and reading logs advance in slices from window timers, so other messages
 * still get through. Controls are made during WM_CREATE, which Create sends, so the display must
 * be in place before Create is called.
 */
#include "win32ui/LiveViewUnit.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "forms/AlarmsWindowRules.h"
#include "platform/FloatingPoint.h"
#include "win32ui/Controls.h"
#include "win32ui/NoteUnit.h"
#include "win32ui/Painting.h"

namespace quenlo::win32ui {
namespace {

// TForm::OfWindow recognises a form by a class name that starts with "Quenlo" and ends with
// "Form". The two form classes here must keep that shape, and the table and plot classes must not
// take it.
constexpr const wchar_t* LiveViewClass = L"QuenloLiveViewForm";
constexpr const wchar_t* TableClass = L"QuenloValueTable";
constexpr const wchar_t* PlotClass = L"QuenloTrendPlot";
constexpr const wchar_t* ReviewClass = L"QuenloReviewForm";
// One id per channel, in channel order: Command gets the channel back by subtracting this base, so
// the ids up to 132 must stay free of other controls.
constexpr int TraceBoxId = 120;  // 120 to 132
constexpr int SpanChooserId = 140;
constexpr int ResetButtonId = 141;
constexpr int HoldScaleBoxId = 142;
constexpr int OverlayBoxId = 143;
constexpr int FollowButtonId = 144;
constexpr int OpenLogButtonId = 145;
constexpr int CancelButtonId = 146;
constexpr int NoteButtonId = 147;
constexpr int AcknowledgeButtonId = 148;
constexpr int EventListId = 149;
constexpr int SaveRowsButtonId = 150;
constexpr int SavePictureButtonId = 151;
constexpr int SaveCancelButtonId = 152;
constexpr UINT_PTR ReviewTimerId = 1;
constexpr UINT_PTR LiveViewSaveTimerId = 2;

// The plot's keys, by virtual key: + and - on the main keys (with or without Shift) and on the
// number pad.
std::optional<PlotKey> PlotKeyOf(WPARAM key) {
    switch (key) {
        case VK_LEFT:
            return PlotKey::Left;
        case VK_RIGHT:
            return PlotKey::Right;
        case VK_PRIOR:
            return PlotKey::PageUp;
        case VK_NEXT:
            return PlotKey::PageDown;
        // VK_OEM_PLUS names the key, not the character, so it comes with or without Shift; the
        // character that follows is dropped at WM_CHAR in PlotMessage.
        case VK_OEM_PLUS:
        case VK_ADD:
            return PlotKey::ZoomIn;
        case VK_OEM_MINUS:
        case VK_SUBTRACT:
            return PlotKey::ZoomOut;
        case VK_HOME:
            return PlotKey::Home;
        case VK_END:
            return PlotKey::End;
        default:
            return std::nullopt;
    }
}

// Null until MakeChild has stored the form, which it does after the window exists; the window
// procedures must therefore cope with a null form during creation.
TPlotForm* FormOf(HWND child) {
    return reinterpret_cast<TPlotForm*>(::GetWindowLongPtrW(child, GWLP_USERDATA));
}

// A child window's procedure begun as every one of ours begins (TForm::WindowProc): the x87 unit
// at double precision, for the paints, keys and pointer the plot and the table compute from.
template <WNDPROC Proc>
LRESULT CALLBACK AtDoublePrecision(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UseDoublePrecision();
    return Proc(window, message, wParam, lParam);
}

// Registers the class with Proc wrapped in AtDoublePrecision, makes the window and then ties it to
// its form. The messages sent during creation arrive before that tie and take the default path.
// The class has no background brush, so whatever the window shows must come from its WM_PAINT.
template <WNDPROC Proc>
HWND MakeChild(const wchar_t* windowClass, DWORD style, HWND parent, Rect at, TPlotForm* form) {
    WNDCLASSEXW child{};
    child.cbSize = sizeof child;
    child.lpfnWndProc = AtDoublePrecision<Proc>;
    child.hInstance = ::GetModuleHandleW(nullptr);
    child.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    child.lpszClassName = windowClass;
    ::RegisterClassExW(&child);  // fails harmlessly when registered before
    HWND window = MakeControl(windowClass, "", style, parent, at);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    return window;
}

}  // namespace

// Called from the WM_CREATE of both forms, when WindowProc has already set Handle. A new child
// goes to the bottom of the Z order, which is also the Tab order, so the order of creation counts
// here; the derived forms slot their own buttons in afterwards with SetWindowPos.
void TPlotForm::CreatePlotControls() {
    using namespace liveview;
    Table = MakeChild<TableProc>(TableClass, WS_CLIPSIBLINGS, Handle, PlotDisplay::TableControl(),
                                 this);
    for (int c = 0; c < ChannelCount; ++c) {
        // In front of the table, which paints around them.
        TraceBoxes[c] = MakeControl(L"BUTTON", "", WS_TABSTOP | BS_AUTOCHECKBOX, Handle,
                                    CheckBox(c), TraceBoxId + c);
        ::SetWindowPos(TraceBoxes[c], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SendMessageW(TraceBoxes[c], BM_SETCHECK,
                       display_.Choices().Ticked[c] ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // Inside this method the bare name SpanLabel is the window member; the qualified
    // liveview::SpanLabel is its place in the layout. The same holds for the other controls below.
    SpanLabel = MakeControl(L"STATIC", SpanCaption, SS_LEFT, Handle, liveview::SpanLabel);
    SpanChooser = MakeControl(L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, Handle,
                              liveview::SpanChooser, SpanChooserId);
    // The combo box does not sort, so an entry's index is its position in SpanCaptions.
    // CB_SETCURSEL below and SpanChosen in Command both rely on that.
    for (const char* caption : display_.SpanCaptions())
        ::SendMessageW(SpanChooser, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(ToUtf16(caption).c_str()));
    ::SendMessageW(SpanChooser, CB_SETCURSEL, static_cast<WPARAM>(display_.Choices().Span), 0);
    HoldScaleBox = MakeControl(L"BUTTON", HoldScaleCaption, WS_TABSTOP | BS_AUTOCHECKBOX, Handle,
                               liveview::HoldScaleBox, HoldScaleBoxId);
    OverlayBox = MakeControl(L"BUTTON", OverlayCaption, WS_TABSTOP | BS_AUTOCHECKBOX, Handle,
                             liveview::OverlayBox, OverlayBoxId);
    FollowButton = MakeControl(L"BUTTON", FollowCaption, WS_TABSTOP | BS_PUSHBUTTON, Handle,
                               liveview::FollowButton, FollowButtonId);
    Plot = MakeChild<PlotProc>(PlotClass, WS_TABSTOP, Handle, liveview::Plot, this);
    // DefaultHandling gives the focus to lastFocus_ on WM_SETFOCUS, so the plot has the keys when
    // the window is first activated.
    lastFocus_ = Plot;
}

// Puts the two buttons directly behind `after` in the Tab order, rows first, then picture. Without
// the SetWindowPos calls they would come after the plot, which has been created already.
void TPlotForm::CreateSaveButtons(HWND after) {
    SaveRowsButton = MakeControl(L"BUTTON", SaveRowsCaption, WS_TABSTOP | BS_PUSHBUTTON, Handle,
                                 liveview::SaveRowsButton, SaveRowsButtonId);
    SavePictureButton = MakeControl(L"BUTTON", SavePictureCaption, WS_TABSTOP | BS_PUSHBUTTON,
                                    Handle, liveview::SavePictureButton, SavePictureButtonId);
    ::SetWindowPos(SaveRowsButton, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(SavePictureButton, SaveRowsButton, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Offers a file name made by the display from the span shown and the extension: "csv" is passed on
// as ".csv". An empty result means there is no name to save under, and the callers stop there.
std::optional<std::string> TPlotForm::AskSaveName(const char* title, const char* filter,
                                                  const char* extension,
                                                  const std::string& folder) {
    return ChooseSaveName(Handle, {title, filter, extension, folder,
                                   display_.SpanName(std::string(".") + extension)});
}

// The name is asked first and the plot is painted afterwards, so the picture shows the plot as it
// stands once the dialog has closed, not as it was at the click. An encoding problem is told to
// the operator here; callers treat it like a cancelled dialog and need no message of their own.
std::optional<TPlotForm::PictureToSave> TPlotForm::AskPicture(const std::string& folder) {
    const auto path = AskSaveName(SavePictureTitle, PictureFilter, "png", folder);
    if (!path) return std::nullopt;
    PngEncoding picture = PlotPng();
    if (!picture.Problem.empty()) {
        ::MessageBoxW(Handle, ToUtf16(picture.Problem).c_str(), ToUtf16(SavePictureTitle).c_str(),
                      MB_OK | MB_ICONWARNING);
        return std::nullopt;
    }
    return PictureToSave{*path, std::move(picture.Png)};
}

// Uses the same PlotToPaint as the plot's WM_PAINT, so the saved and the copied picture follow the
// drawing on the screen. A change to the drawing belongs in the display, not here.
PaintedBitmap TPlotForm::PaintedPlot() const {
    return PaintControl(
        Plot, [this](int width, int height) { return display_.PlotToPaint(width, height); });
}

PngEncoding TPlotForm::PlotPng() const {
    return EncodePng(PaintedPlot());
}

void TPlotForm::CopyPicture() {
    CopyToClipboard(Handle, PaintedPlot());
}

// Only marks the parts as out of date; the drawing happens at their next WM_PAINT, and several
// marks before it merge into one paint. FALSE leaves out the erase, since both controls answer
// WM_ERASEBKGND without drawing.
void TPlotForm::RepaintParts(PlotRepaint parts) {
    if (parts.Table) ::InvalidateRect(Table, nullptr, FALSE);
    if (parts.Plot) ::InvalidateRect(Plot, nullptr, FALSE);
}

// Builds the whole text before opening the clipboard, so that the clipboard is held, and its old
// contents dropped, as briefly and as late as possible.
void TPlotForm::CopyTable() {
    std::wstring text;
    for (wchar_t ch : ToUtf16(display_.CopyText())) {
        // Expects lines that end in LF alone: "a\nb" grows from 3 characters to the 4 of "a\r\nb".
        // A CR already in the text would be doubled.
        if (ch == L'\n') text += L'\r';  // the clipboard's text has CR LF line ends
        text += ch;
    }
    // Fails while another window has the clipboard open; the old contents then stay as they are.
    if (!::OpenClipboard(Handle)) return;
    ::EmptyClipboard();
    // The extra character is the closing NUL, which CF_UNICODETEXT requires: a text of 4
    // characters takes 5, or 10 bytes at 2 bytes each.
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    // SetClipboardData needs memory allocated as GMEM_MOVEABLE, which in turn has to be locked to
    // get a pointer for writing.
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* data = ::GlobalLock(memory)) {
            memcpy(data, text.c_str(), bytes);
            ::GlobalUnlock(memory);
            // Once this call succeeds the system owns the memory and it must not be freed here;
            // after a failure it is still ours.
            if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
        } else {
            ::GlobalFree(memory);
        }
    }
    ::CloseClipboard();
}

bool TPlotForm::TranslateKey(const MSG& message) {
    // 'C' is the virtual key, the same with or without Shift, so Shift is looked at separately:
    // Ctrl+C copies the table, Ctrl+Shift+C the picture. The 0x8000 bit of GetKeyState means the
    // key is down; the lowest bit is merely its toggle state.
    if (message.message == WM_KEYDOWN && message.wParam == 'C' &&
        (::GetKeyState(VK_CONTROL) & 0x8000)) {
        if (::GetKeyState(VK_SHIFT) & 0x8000)
            CopyPicture();
        else
            CopyTable();
        return true;
    }
    return false;
}

// The derived forms test their own ids first and pass the rest here. What a save button does is
// left to SaveRowsClicked and SavePictureClicked of the form in question.
void TPlotForm::Command(int id, int code) {
    // The boxes are BS_AUTOCHECKBOX, so they have already changed when BN_CLICKED arrives: the
    // state read here is the new one.
    auto checked = [](HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    if (id >= TraceBoxId && id < TraceBoxId + ChannelCount && code == BN_CLICKED) {
        // For example, id 125 is channel 5.
        const int c = id - TraceBoxId;
        RepaintParts(display_.TraceTicked(c, checked(TraceBoxes[c])));
    } else if (id == SpanChooserId && code == CBN_SELCHANGE) {
        RepaintParts(
            display_.SpanChosen(static_cast<int>(::SendMessageW(SpanChooser, CB_GETCURSEL, 0, 0))));
    } else if (id == HoldScaleBoxId && code == BN_CLICKED) {
        RepaintParts(display_.HoldScaleClicked(checked(HoldScaleBox)));
    } else if (id == OverlayBoxId && code == BN_CLICKED) {
        RepaintParts(display_.OverlayClicked(checked(OverlayBox)));
    } else if (id == FollowButtonId && code == BN_CLICKED) {
        RepaintParts(display_.FollowClicked());
    } else if (id == SaveRowsButtonId && code == BN_CLICKED) {
        SaveRowsClicked();
    } else if (id == SavePictureButtonId && code == BN_CLICKED) {
        SavePictureClicked();
    }
}

// Each input goes to the display together with the plot's current size, and the answer goes to
// RepaintParts. The client rectangle starts at 0, 0, so its right and bottom are the width and
// height.
LRESULT TPlotForm::PlotMessage(HWND plot, UINT message, WPARAM wParam, LPARAM lParam) {
    RECT client;
    ::GetClientRect(plot, &client);
    switch (message) {
        case WM_GETDLGCODE:
            // Its keys are its own; + and - typed are not taken for an accelerator.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDOWN:
            ::SetFocus(plot);
            ::SetCapture(plot);  // the drag goes on outside the plot
            RepaintParts(display_.DragStarted(static_cast<short>(LOWORD(lParam)), client.right,
                                              client.bottom));
            return 0;
        case WM_MOUSEMOVE: {
            // The coordinate is signed: with the mouse captured, a drag can go left of the plot. 5
            // pixels outside, the low word is 0xFFFB, which the cast makes -5; without it x would
            // be 65531.
            const int x = static_cast<short>(LOWORD(lParam));
            if (wParam & MK_LBUTTON)
                RepaintParts(display_.Dragged(x, client.right, client.bottom));
            else
                RepaintParts(display_.PlotPointed(x, client.right, client.bottom));
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            // ReleaseCapture itself sends WM_CAPTURECHANGED, so on a button release DragEnded runs
            // once nested inside this call and once more below; it has to bear being called with
            // no drag under way. A capture lost for another reason ends the drag through the same
            // lines.
            if (message == WM_LBUTTONUP) ::ReleaseCapture();
            RepaintParts(display_.DragEnded());
            return 0;
        case WM_MOUSEWHEEL: {
            // The wheel's position is on the screen; the notches come in 120ths.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ScreenToClient(plot, &at);
            // A delta of 240 is 2 steps and one of -120 is -1; Shift held turns the same steps
            // into a pan.
            const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            const bool pan = GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT;
            RepaintParts(display_.WheelTurned(at.x, steps, pan, client.right, client.bottom));
            return 0;
        }
        case WM_KEYDOWN:
            if (const auto key = PlotKeyOf(wParam)) {
                RepaintParts(display_.KeyPressed(*key, client.right, client.bottom));
                return 0;
            }
            break;
        case WM_CHAR:
            // On many keyboards the VK_OEM_PLUS key types = without Shift, hence the third
            // character.
            if (wParam == L'+' || wParam == L'-' || wParam == L'=') return 0;  // done at WM_KEYDOWN
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ::InvalidateRect(plot, nullptr, FALSE);
            return 0;
        // Reports the background as erased, so nothing blank is drawn before the buffered paint
        // covers the control.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            PaintBuffered(plot, [this](int width, int height) {
                return display_.PlotToPaint(width, height);
            });
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(plot, message, wParam, lParam);
}

// The form is null while the window is being created; those messages take the default procedure.
LRESULT CALLBACK TPlotForm::PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (TPlotForm* form = FormOf(window)) return form->PlotMessage(window, message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The table takes no input: apart from painting and erasing, its messages go to the default
// procedure. TableToPaint needs no size, unlike the plot's drawing.
LRESULT CALLBACK TPlotForm::TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TPlotForm* form = FormOf(window);
    if (form && message == WM_PAINT) {
        PaintBuffered(window, [form](int, int) { return form->display_.TableToPaint(); });
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The Live View's layout; TReviewForm overrides it with its own. HandleMessage asks it for the
// plot's place whenever the window changes size.
Rect TPlotForm::PlotRect(int width, int height) const {
    return PlotDisplay::PlotControl(width, height);
}

// The last stop before DefaultHandling: the derived forms handle their own messages and call this
// for the rest. The low word of a WM_COMMAND is the control's id, the high word its notification.
LRESULT TPlotForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            Command(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_SIZE:
            // Minimised, the client area is 0 x 0: fitted to it, the cursor would be clamped to
            // the smallest plot and stay there after the window is restored, which sends its
            // real size again.
            if (Plot && wParam != SIZE_MINIMIZED) {
                const Rect at = PlotRect(LOWORD(lParam), HIWORD(lParam));
                ::MoveWindow(Plot, at.Left, at.Top, at.Width, at.Height, TRUE);
                // The plot fits itself to its new size before it is painted at it.
                RECT client;
                ::GetClientRect(Plot, &client);
                display_.Fit(client.right, client.bottom);
                // Lets a derived form move its own controls after the plot has been placed;
                // TReviewForm does so in ShowState.
                Resized(LOWORD(lParam), HIWORD(lParam));
            }
            return 0;
        case WM_MOUSEWHEEL: {
            // Windows XP gives the wheel to the control with the focus, whichever the mouse is
            // over; the plot takes it wherever the focus is.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            RECT plot;
            ::GetWindowRect(Plot, &plot);
            // The wheel's position and GetWindowRect are both in screen coordinates, so no
            // conversion is needed. PlotMessage answers the wheel itself; were it to fall through
            // to the default procedure there, that would hand the message back to this window and
            // the two would go round in a loop.
            if (Plot && ::PtInRect(&plot, at)) return ::SendMessageW(Plot, message, wParam, lParam);
            break;
        }
        default:
            break;
    }
    return DefaultHandling(message, wParam, lParam);
}

// Create sends WM_CREATE before it returns, so the controls exist by the time Attach makes the
// form known to the session. The display reference is bound before Create because building the
// controls reads the current choices from it.
TLiveViewForm::TLiveViewForm(ProgramSession& session, HINSTANCE instance)
    : TPlotForm(session.LiveView()),
      session_(session),
      display_(session.LiveView()),
      instance_(instance) {
    Create(instance, LiveViewClass, LiveViewTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
           liveview::ClientWidth, liveview::ClientHeight);
    session_.Attach(*this);
}

// Detaches before the base destructor destroys the window, so the session lets go of the form
// while its controls still exist.
TLiveViewForm::~TLiveViewForm() {
    session_.Detach(*this);
}

LRESULT TLiveViewForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreatePlotControls();
            ResetButton = MakeControl(L"BUTTON", ResetCaption, WS_TABSTOP | BS_PUSHBUTTON, Handle,
                                      liveview::ResetButton, ResetButtonId);
            // After the span in the Tab order, as it stands in the window.
            ::SetWindowPos(ResetButton, SpanChooser, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            OpenLogButton = MakeControl(L"BUTTON", OpenLogCaption, WS_TABSTOP | BS_PUSHBUTTON,
                                        Handle, liveview::OpenLogButton, OpenLogButtonId);
            NoteButton = MakeControl(L"BUTTON", NoteCaption, WS_TABSTOP | BS_PUSHBUTTON, Handle,
                                     liveview::NoteButton, NoteButtonId);
            AcknowledgeButton =
                MakeControl(L"BUTTON", AcknowledgeCaption, WS_TABSTOP | BS_PUSHBUTTON, Handle,
                            liveview::AcknowledgeButton, AcknowledgeButtonId);
            // Follow, Note, Open Log, Acknowledge: down the column as they stand in it.
            ::SetWindowPos(NoteButton, FollowButton, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            ::SetWindowPos(OpenLogButton, NoteButton, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            ::SetWindowPos(AcknowledgeButton, OpenLogButton, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            // Must follow the reordering above: the save buttons are chained behind Acknowledge,
            // the last of that column.
            CreateSaveButtons(AcknowledgeButton);
            SaveProgress = MakeControl(PROGRESS_CLASSW, "", 0, Handle, liveview::SaveProgress);
            ::SendMessageW(SaveProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
            ::ShowWindow(SaveProgress, SW_HIDE);
            SaveCancelButton = MakeControl(L"BUTTON", CancelCaption, WS_TABSTOP | BS_PUSHBUTTON,
                                           Handle, liveview::SaveCancel, SaveCancelButtonId);
            ::ShowWindow(SaveCancelButton, SW_HIDE);
            return 0;
        case WM_TIMER:
            if (wParam == LiveViewSaveTimerId) SaveTimerFired();
            return 0;
        // Answered here because the default procedure would destroy the window.
        case WM_CLOSE:
            Hide();  // the view goes on; the window only hides
            return 0;
        default:
            break;
    }
    return TPlotForm::HandleMessage(message, wParam, lParam);
}

// The form's own buttons come first; ids that match none of them, such as the trace boxes, go on
// to TPlotForm::Command.
void TLiveViewForm::Command(int id, int code) {
    if (id == ResetButtonId && code == BN_CLICKED) return RepaintParts(display_.ResetClicked());
    if (id == OpenLogButtonId && code == BN_CLICKED) return OpenLog();
    if (id == NoteButtonId && code == BN_CLICKED) return WriteNote();
    if (id == AcknowledgeButtonId && code == BN_CLICKED) return session_.AcknowledgeClick();
    if (id == SaveCancelButtonId && code == BN_CLICKED) {
        session_.CancelLiveViewSave();
        return SaveTimerFired();  // ended: the timer stops, the bar and Cancel go
    }
    TPlotForm::Command(id, code);
}

// One save at a time: a click while one is running is dropped. The timer is started only if the
// save is still going on after SaveLiveViewRows returns, so a save that is over by then needs
// none.
void TLiveViewForm::SaveRowsClicked() {
    if (session_.LiveViewSaving()) return;
    const auto path = AskSaveName(SaveRowsTitle, RowsFilter, "csv", session_.LogFolder());
    if (!path) return;
    session_.SaveLiveViewRows(*path);
    // The slices go at once again between the other messages, the ticks among them.
    if (session_.LiveViewSaving()) ::SetTimer(Handle, LiveViewSaveTimerId, 0, nullptr);
}

// One slice per timer message. A true result means that no more slices are due, so the timer is
// stopped before the bar is brought up to date. Cancel comes through here too and so needs no
// tidying of its own.
void TLiveViewForm::SaveTimerFired() {
    if (session_.LiveViewSaveSlice()) ::KillTimer(Handle, LiveViewSaveTimerId);
    ShowSaveProgress();
}

// No value means no save to show, and hides the bar and Cancel; a value of 0 is a save at its
// start and shows them. SW_SHOWNA shows them without activating, so the focus stays where the
// operator has it.
void TLiveViewForm::ShowSaveProgress() {
    const std::optional<int> progress = session_.LiveViewSaveProgress();
    if (progress) ::SendMessageW(SaveProgress, PBM_SETPOS, static_cast<WPARAM>(*progress), 0);
    const int show = progress ? SW_SHOWNA : SW_HIDE;
    ::ShowWindow(SaveProgress, show);
    ::ShowWindow(SaveCancelButton, show);
}

void TLiveViewForm::SavePictureClicked() {
    if (const auto picture = AskPicture(session_.LogFolder()))
        session_.SaveLiveViewPicture(picture->Path, picture->Png);
}

void TLiveViewForm::WriteNote() {
    const std::optional<std::string> note = AskForNote(Handle);
    if (note && NoteToWrite(*note)) session_.NoteEntered(*note);
}

// An empty choice ends quietly. If no display could be made, the reason is shown and no window
// opens; otherwise the display's ownership passes to the new review window.
void TLiveViewForm::OpenLog() {
    const std::vector<std::string> paths = ChooseLogFiles(Handle, session_.LogFolder());
    if (paths.empty()) return;
    ReviewOpening opening = session_.OpenLogs(paths);
    if (!opening.Display) {
        ::MessageBoxW(Handle, ToUtf16(opening.Problem).c_str(), ToUtf16(ReviewTitle).c_str(),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    // The lambda refers to the session, not to this form, so it does not depend on the Live View
    // window. The session must outlive the review window, which calls it at each save.
    ProgramSession& session = session_;
    // It deletes itself when closed.
    new TReviewForm(std::move(opening.Display), instance_,
                    {session.LogFolder(), [&session] { return session.Refusals(); }});
}

namespace {

// What the open and the save dialogs share: their owner, filter, buffer, folder and title, each
// of which must outlive the dialog.
OPENFILENAMEW FileDialog(HWND owner, const std::wstring& filter, std::vector<wchar_t>& chosen,
                         const std::wstring& start, const std::wstring& caption) {
    // Zeroed first, so the fields not set here stay empty; the flags and the default extension are
    // added by the callers.
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = chosen.data();
    // Counted in characters, not in bytes.
    dialog.nMaxFile = static_cast<DWORD>(chosen.size());
    dialog.lpstrInitialDir = start.c_str();
    dialog.lpstrTitle = caption.c_str();
    return dialog;
}

}  // namespace

std::vector<std::string> ChooseLogFiles(HWND owner, const std::string& folder) {
    // The filter's pairs are separated by NULs, and end with two.
    std::wstring filter = ToUtf16(LogFilesFilter);
    // The NULs are added as single characters: += with a literal stops at the literal's own NUL
    // and would lose it.
    filter += L'\0';
    filter += L"*.csv";
    filter += L'\0';
    filter += L"All files";
    filter += L'\0';
    filter += L"*.*";
    // Closes the last pair; the second NUL that ends the list is the one c_str() puts after the
    // string.
    filter += L'\0';
    const std::wstring start = ToUtf16(folder);
    const std::wstring caption = ToUtf16(OpenLogTitle);
    std::vector<wchar_t> chosen(65536, L'\0');  // a folder, then the names chosen in it
    OPENFILENAMEW dialog = FileDialog(owner, filter, chosen, start, caption);
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    const BOOL chosenAny = ::GetOpenFileNameW(&dialog);
    // The dialog runs the shell's code, and its extensions' (one built with Delphi leaves 64-bit
    // precision and unmasked exceptions behind): what follows computes as the program does.
    UseDoublePrecision();
    // Cancelled or failed, the answer is an empty list, which OpenLog takes as nothing to do.
    if (!chosenAny) return {};
    // One file: its whole path. Several: the folder, then each name, each ended by a NUL.
    std::vector<std::wstring> parts;
    // Reads up to the first empty string. A folder C:\logs followed by a.csv and b.csv gives 3
    // parts, and below 2 paths: C:\logs\a.csv and C:\logs\b.csv.
    for (const wchar_t* at = chosen.data(); *at; at += wcslen(at) + 1) parts.emplace_back(at);
    std::vector<std::string> paths;
    if (parts.size() == 1) return {Narrow(parts[0])};
    for (size_t i = 1; i < parts.size(); ++i) {
        std::wstring path = parts[0];
        if (!path.empty() && path.back() != L'\\') path += L'\\';
        paths.push_back(Narrow(path + parts[i]));
    }
    return paths;
}

// An empty result stands for both a cancelled and a failed dialog. A failure has been told to the
// operator by then, so callers need only stop. Replacing an existing file has been confirmed
// within the dialog, by OFN_OVERWRITEPROMPT.
std::optional<std::string> ChooseSaveFile(HWND owner, const SaveQuestion& question) {
    std::wstring filter = ToUtf16(question.Filter);
    filter += L'\0';
    filter += L"*." + ToUtf16(question.Extension);
    filter += L'\0';
    const std::wstring start = ToUtf16(question.Folder);
    const std::wstring caption = ToUtf16(question.Title);
    const std::wstring extension = ToUtf16(question.Extension);
    // As long as a path can be on Windows; the offered name in it.
    std::vector<wchar_t> chosen(32768, L'\0');
    const std::wstring name = ToUtf16(question.Name);
    // Leaves at least the last character of the zeroed buffer untouched, so the name stays ended
    // by a NUL: one of 40000 characters would be cut to 32767.
    std::copy_n(name.begin(), std::min(name.size(), chosen.size() - 1), chosen.begin());
    OPENFILENAMEW dialog = FileDialog(owner, filter, chosen, start, caption);
    // Added by the dialog when the name typed has no extension: "run" becomes "run.csv" for "csv".
    dialog.lpstrDefExt = extension.c_str();
    // The log folder is the working folder, which the dialog must leave as it was.
    dialog.Flags =
        OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    const BOOL chosenOne = ::GetSaveFileNameW(&dialog);
    // Read straight after the dialog, before another common dialog can replace it. Zero after a
    // refusal means that the operator cancelled, which gets no message.
    const DWORD error = chosenOne ? 0 : ::CommDlgExtendedError();
    UseDoublePrecision();  // the shell's code ran, as for the Open Log dialog
    if (chosenOne) return Narrow(chosen.data());
    if (error != 0) {
        const std::string why =
            error == FNERR_BUFFERTOOSMALL
                ? "The name chosen is too long: choose a shorter name or folder"
                : "The save dialog could not be shown (error " + std::to_string(error) + ")";
        ::MessageBoxW(owner, ToUtf16(why).c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    }
    return std::nullopt;
}

// The base takes its reference from *display before the pointer is moved into display_; the move
// leaves the object where it is, so the reference stays good. Both must be set before Create,
// whose WM_CREATE already asks the display for its status. The first timer starts the display's
// work once the window is on screen.
TReviewForm::TReviewForm(std::unique_ptr<ReviewDisplay> display, HINSTANCE instance,
                         ReviewSaves saves)
    : TPlotForm(*display), display_(std::move(display)), saves_(std::move(saves)) {
    Create(instance, ReviewClass, display_->Title().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
           review::ClientWidth, review::ClientHeight);
    ShowAndRaise();
    ::SetTimer(Handle, ReviewTimerId, 1, nullptr);
}

// Handle is null if the window has gone already, since WM_NCDESTROY clears it; otherwise the base
// destructor destroys the window after this.
TReviewForm::~TReviewForm() {
    if (Handle) ::KillTimer(Handle, ReviewTimerId);
}

LRESULT TReviewForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            CreatePlotControls();
            RECT client;
            ::GetClientRect(Handle, &client);
            StatusLine = MakeControl(L"STATIC", "", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, Handle,
                                     review::StatusLine(client.right, client.bottom, false));
            Progress = MakeControl(PROGRESS_CLASSW, "", 0, Handle,
                                   review::ProgressBar(client.right, client.bottom));
            ::SendMessageW(Progress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
            ::ShowWindow(Progress, SW_HIDE);
            CancelButton =
                MakeControl(L"BUTTON", CancelCaption, WS_TABSTOP | BS_PUSHBUTTON, Handle,
                            review::CancelButton(client.right, client.bottom), CancelButtonId);
            ::ShowWindow(CancelButton, SW_HIDE);
            CreateSaveButtons(FollowButton);
            // LBS_NOTIFY is needed for the selection and double-click notices that Command acts
            // on. Without LBS_SORT the rows stay in the order added, which lets EventChosen use a
            // row number as an event's index.
            EventList = MakeControl(
                L"LISTBOX", "",
                WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, Handle,
                review::EventList(client.right, client.bottom), EventListId, WS_EX_CLIENTEDGE);
            // Comes last, when the controls it places exist; it also sets the first status text.
            ShowState();
            return 0;
        }
        case WM_TIMER:
            if (wParam == ReviewTimerId) TimerFired();
            return 0;
        // Requires a form made with new, as OpenLog does. WindowProc returns directly after
        // HandleMessage and does not read the form again.
        case WM_CLOSE:
            delete this;  // the window goes with it; nothing of the object is touched after
            return 0;
        default:
            break;
    }
    return TPlotForm::HandleMessage(message, wParam, lParam);
}

Rect TReviewForm::PlotRect(int width, int height) const {
    return review::PlotControl(width, height);
}

// The plot has been moved by now; ShowState places the controls around it from the window's client
// size.
void TReviewForm::Resized(int, int) {
    ShowState();
}

void TReviewForm::Command(int id, int code) {
    // The close is posted, not sent: WM_CLOSE deletes this object, and Command is still running in
    // it.
    if (id == CancelButtonId && code == BN_CLICKED) {
        // During a read Cancel closes the window; during a save it ends the save alone.
        if (display_->CancelClicked())
            ::PostMessageW(Handle, WM_CLOSE, 0, 0);
        else
            ShowState();
        return;
    }
    // A click or Up and Down change the line; a double click chooses it again.
    if (id == EventListId && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) return EventChosen();
    TPlotForm::Command(id, code);
}

bool TReviewForm::TranslateKey(const MSG& message) {
    // Enter in the list chooses its line again, before the dialog keys take it for a default
    // button.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && message.hwnd == EventList) {
        EventChosen();
        return true;
    }
    return TPlotForm::TranslateKey(message);
}

// Asked anew at each save, so the answer is that of the moment; without a function to ask, an
// empty SaveRefusals is used.
SaveRefusals TReviewForm::Refusals() const {
    return saves_.Refusals ? saves_.Refusals() : SaveRefusals{};
}

// SetTimer with an id already in use replaces that timer. An idle review may have its next tick up
// to a second away, and the new timer cuts that wait short.
void TReviewForm::SaveRowsClicked() {
    if (display_->Saving()) return;
    const auto path = AskSaveName(SaveRowsTitle, RowsFilter, "csv", saves_.Folder);
    if (!path) return;
    display_->SaveRows(*path, Refusals());
    ShowState();
    // Its slices from the next timer on, at once.
    ::SetTimer(Handle, ReviewTimerId, 1, nullptr);
}

void TReviewForm::SavePictureClicked() {
    const auto picture = AskPicture(saves_.Folder);
    if (!picture) return;
    display_->SavePicture(picture->Path, picture->Png, Refusals());
    // Shows a status text changed by the save now, instead of at the next timer.
    ShowState();
}

// Also called for Enter, when the list may have no selection: LB_ERR is -1 and would become a huge
// index in the cast below.
void TReviewForm::EventChosen() {
    const LRESULT row = ::SendMessageW(EventList, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) return;
    RECT plot;
    ::GetClientRect(Plot, &plot);
    RepaintParts(display_->EventChosen(static_cast<size_t>(row), plot.right, plot.bottom));
}

// Brings the list up to date by adding only the missing rows, and tells whether more are waiting.
// If the list holds 200 of 450 events and the change runs from 200 to 300, 100 rows are added,
// listCount_ becomes 300 and the result is true, so TimerFired comes back soon for the rest.
bool TReviewForm::ShowEvents() {
    if (!EventList) return false;
    const ReviewEvents& events = display_->Events();
    const ReviewEvents::ListChange change = events.ListChangeSince(listResets_, listCount_);
    // Stored after the comparison above, which needs the earlier value to notice a reset since the
    // last call.
    listResets_ = events.Resets();
    if (change.Clear) {
        ::SendMessageW(EventList, LB_RESETCONTENT, 0, 0);
        listCount_ = 0;
    }
    // An empty change leaves the list untouched, with no needless redraw. Redrawing is off while
    // rows are added, so the list is painted once for the whole batch.
    if (change.To > change.From) {
        ::SendMessageW(EventList, WM_SETREDRAW, FALSE, 0);
        for (size_t row = change.From; row < change.To; ++row)
            ::SendMessageW(EventList, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(ToUtf16(events.At(row).Line).c_str()));
        ::SendMessageW(EventList, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(EventList, nullptr, TRUE);
        listCount_ = change.To;
    }
    return change.To < events.Count();
}

// One tick: the display does its step first, then the window shows the result, and the timer is
// set last because its interval depends on both the display and the rows still to add. Setting the
// same id replaces the interval.
void TReviewForm::TimerFired() {
    RepaintParts(display_->TimerFired());
    ShowState();
    const bool more = ShowEvents();
    // While reading (or filling the list), the next slice as soon as the timer can (some 10 ms
    // on); then once a second.
    ::SetTimer(Handle, ReviewTimerId, more ? 1 : std::max<UINT>(display_->TimerMs(), 1), nullptr);
}

// Called after whatever may change the state: creation, a new size, a tick, a save or its
// cancelling. It places the controls anew each time, because the status line's place depends on
// whether progress is showing. Before the status line exists it does nothing.
void TReviewForm::ShowState() {
    if (!StatusLine) return;
    RECT client;
    ::GetClientRect(Handle, &client);
    const auto progress = display_->Progress();
    auto place = [](HWND control, const Rect& at) {
        ::MoveWindow(control, at.Left, at.Top, at.Width, at.Height, TRUE);
    };
    place(StatusLine, review::StatusLine(client.right, client.bottom, progress.has_value()));
    place(Progress, review::ProgressBar(client.right, client.bottom));
    place(CancelButton, review::CancelButton(client.right, client.bottom));
    if (EventList) place(EventList, review::EventList(client.right, client.bottom));
    std::string status = display_->StatusText();
    // status_ holds the text now in the control; setting it only on a change spares a repaint at
    // each tick.
    if (status != status_) {
        status_ = std::move(status);
        ::SetWindowTextW(StatusLine, ToUtf16(status_).c_str());
    }
    if (progress) ::SendMessageW(Progress, PBM_SETPOS, static_cast<WPARAM>(*progress), 0);
    const int show = progress ? SW_SHOWNA : SW_HIDE;
    ::ShowWindow(Progress, show);
    ::ShowWindow(CancelButton, show);
}

}  // namespace quenlo::win32ui
