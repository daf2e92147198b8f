// The x87 unit as the program sets it, whatever code of others left behind: at every message of
// a window of ours and of an edit field of ours, the one entry point of every computation that a
// window starts (the review's timer, a paint, a key, a click after the file dialog's return).
// Left at 64-bit precision, as a shell extension built with another compiler may leave it.
#include <gtest/gtest.h>
#include <windows.h>

#include "forms/ReviewDisplay.h"
#include "platform/FloatingPoint.h"
#include "support/FakeClock.h"
#include "support/LogText.h"
#include "support/TempDir.h"
#include "win32ui/Controls.h"
#include "win32ui/Form.h"
#include "win32ui/LiveViewUnit.h"

namespace quenlo {
namespace {

constexpr uint16_t Extended = 0x037F;  // 64-bit mantissas, every exception masked

void LeaveExtended() {
    __asm__ __volatile__("fldcw %0" : : "m"(Extended));
    ASSERT_EQ(X87ControlWord(), Extended);
}

class ProbeForm : public win32ui::TForm {
  public:
    ProbeForm() {
        Create(::GetModuleHandleW(nullptr), L"QuenloProbeForm", "Probe", WS_OVERLAPPEDWINDOW, 200,
               100);
    }
    ~ProbeForm() override = default;
    uint16_t Seen = 0;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER || message == WM_TIMER) {
            Seen = X87ControlWord();
            return 0;
        }
        return DefaultHandling(message, wParam, lParam);
    }
};

TEST(ControlWordTest, EveryMessageOfAWindowOfOursComputesAtDoublePrecision) {
    ProbeForm form;
    ASSERT_TRUE(form.Handle);
    LeaveExtended();
    ::SendMessageW(form.Handle, WM_USER, 0, 0);
    EXPECT_EQ(form.Seen, DoublePrecisionControlWord);
    // A timer's message, through the message loop, as the review's slices come.
    ::SetTimer(form.Handle, 1, 1, nullptr);
    form.Seen = 0;
    LeaveExtended();
    MSG message;
    while (form.Seen == 0 && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        LeaveExtended();  // whatever ran between the messages
        ::DispatchMessageW(&message);
    }
    ::KillTimer(form.Handle, 1);
    EXPECT_EQ(form.Seen, DoublePrecisionControlWord);
}

TEST(ControlWordTest, AKeyInAnEditFieldOfOursComputesAtDoublePrecision) {
    ProbeForm form;
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 50, 20, form.Handle, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(edit);
    uint16_t seen = 0;
    win32ui::ExtendEdit(edit, 0, [&](UINT, WPARAM) {
        seen = X87ControlWord();
        return true;
    });
    LeaveExtended();
    ::SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(seen, DoublePrecisionControlWord);
}

// The plot and the table of a review window are windows of their own: the pointer over the plot
// (the cursor's nearest row is read back and parsed) and a paint of either compute at double
// precision too, and leave it so.
TEST(ControlWordTest, ThePlotAndTheTableOfAReviewWindowComputeAtDoublePrecision) {
    test::TempDir dir;
    const std::string path = (dir.path() / "20260305 090000.csv").string();
    test::WriteFile(path, test::LogHeader() + test::LogRows({2026, 3, 5, 9, 0, 0}, 0, 600, 10,
                                                            [](size_t row, int channel) {
                                                                return row / 7.0 + channel;
                                                            }));
    const ChannelTable channels = DefaultChannels;
    const RegionalSettings regional;
    test::FakeClock clock;
    ReviewOpening opening = OpenReview({path}, channels, regional, clock);
    ASSERT_TRUE(opening.Display) << opening.Problem;
    auto* form = new win32ui::TReviewForm(std::move(opening.Display), ::GetModuleHandleW(nullptr));
    ASSERT_TRUE(form->Plot && form->Table);
    for (HWND child : {form->Plot, form->Table}) {
        for (const UINT message : {UINT{WM_MOUSEMOVE}, UINT{WM_PAINT}}) {
            LeaveExtended();
            ::SendMessageW(child, message, 0, MAKELPARAM(200, 60));
            EXPECT_EQ(X87ControlWord(), DoublePrecisionControlWord) << message;
        }
    }
    ::SendMessageW(form->Handle, WM_CLOSE, 0, 0);  // it deletes itself
}

}  // namespace
}  // namespace quenlo
