#include "win32ui/NoteUnit.h"

#include <string_view>
#include <vector>

#include "forms/LiveViewRules.h"
#include "forms/Look.h"
#include "platform/FloatingPoint.h"
#include "win32ui/Controls.h"

namespace quenlo::win32ui {
namespace {

constexpr int NoteEditId = 100;

// The window is made from a template built here in memory (the program has no dialog resources),
// in dialog units of its font, the windows' 8-point MS Sans Serif. Every part of it is a run of
// WORDs; each control's part begins on a DWORD, as the system reads it.
class DialogTemplate {
  public:
    DialogTemplate(DWORD style, const char* title, int items, short width, short height) {
        Add32(style);
        Add32(0);  // no extended style
        words_.push_back(static_cast<WORD>(items));
        Add(0), Add(0), Add(width), Add(height);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the system's dialog class
        AddText(title);
        words_.push_back(static_cast<WORD>(FontPoints));
        AddText("MS Sans Serif");
    }

    // A control of a system class (its atom: 0x0080 button, 0x0081 edit, 0x0082 static).
    void Item(WORD classAtom, DWORD style, const char* text, short x, short y, short width,
              short height, WORD id) {
        if (words_.size() % 2) words_.push_back(0);
        Add32(WS_CHILD | WS_VISIBLE | style);
        Add32(0);
        Add(x), Add(y), Add(width), Add(height);
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(classAtom);
        AddText(text);
        words_.push_back(0);  // no creation data
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    void Add(short value) { words_.push_back(static_cast<WORD>(value)); }
    void Add32(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void AddText(std::string_view text) {
        for (wchar_t ch : ToUtf16(text)) words_.push_back(static_cast<WORD>(ch));
        words_.push_back(0);
    }

    std::vector<WORD> words_;  // a vector's storage is aligned for any type: the template's too
};

struct NoteAnswer {
    std::optional<std::string> Text;
};

INT_PTR CALLBACK NoteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    UseDoublePrecision();  // as every procedure of ours begins
    switch (message) {
        case WM_INITDIALOG: {
            ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            HWND edit = ::GetDlgItem(dialog, NoteEditId);
            ::SendMessageW(edit, EM_LIMITTEXT, NoteMostCharacters, 0);
            ExtendEdit(edit, 0);  // Ctrl+A, as in every field of ours
            return TRUE;          // the focus to the first tab stop, the field
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                auto* answer =
                    reinterpret_cast<NoteAnswer*>(::GetWindowLongPtrW(dialog, DWLP_USER));
                answer->Text = WindowText(::GetDlgItem(dialog, NoteEditId));
                ::EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {  // Escape and the close box too
                ::EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

std::optional<std::string> AskForNote(HWND owner) {
    constexpr WORD Button = 0x0080, Edit = 0x0081, Static = 0x0082;
    DialogTemplate note(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                        NoteTitle, 4, 250, 62);
    note.Item(Static, SS_LEFT | SS_NOPREFIX, NotePrompt, 7, 7, 236, 9, 0xFFFF);
    note.Item(Edit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, "", 7, 19, 236, 13, NoteEditId);
    note.Item(Button, WS_TABSTOP | BS_DEFPUSHBUTTON, NoteOkCaption, 139, 41, 50, 14, IDOK);
    note.Item(Button, WS_TABSTOP | BS_PUSHBUTTON, NoteCancelCaption, 193, 41, 50, 14, IDCANCEL);
    NoteAnswer answer;
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), note.Get(), owner, NoteProc,
                              reinterpret_cast<LPARAM>(&answer));
    UseDoublePrecision();
    return answer.Text;
}

}  // namespace quenlo::win32ui
