// Save Rows..., Save Picture... and Copy Picture in a real review window under Wine: the rows of
// the span shown saved byte for byte (the save dialog answered through the window's seam, and
// once the system's own dialog driven as an operator answers it), the PNG decoded by GDI+ itself
// and held pixel for pixel against what the plot control painted on the screen, and the
// clipboard's bitmap likewise.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramSession.h"
#include "forms/ReviewDisplay.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/LogText.h"
#include "support/TempDir.h"
#include "win32ui/Controls.h"
#include "win32ui/ErrorReport.h"
#include "win32ui/LiveViewUnit.h"
#include "win32ui/MainUnit.h"

// GDI+'s flat API, to decode the PNG with the decoder Windows has (the program's encoder is
// looked up at run time; the test links the DLL).
extern "C" {
struct TestGdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
int WINAPI GdiplusStartup(ULONG_PTR* token, const TestGdiplusStartupInput* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
int WINAPI GdipCreateBitmapFromStream(IStream* stream, void** bitmap);
int WINAPI GdipGetImageWidth(void* image, UINT* width);
int WINAPI GdipGetImageHeight(void* image, UINT* height);
int WINAPI GdipBitmapGetPixel(void* bitmap, INT x, INT y, DWORD* argb);
int WINAPI GdipDisposeImage(void* image);
}

namespace quenlo {
namespace {

constexpr LocalTime Start{2026, 3, 5, 9, 0, 0};
constexpr size_t RowCount = 600;
constexpr int SaveRowsId = 150;  // the window's own ids, as its buttons send them
constexpr int CancelId = 146;

double ValueAt(size_t row, int channel) {
    return static_cast<double>(row % 97) / 4.0 + channel;
}

// Row `row` of the log as the test writes it: its own line.
std::string RowLine(size_t row) {
    return test::LogRows(Start, row, 1, 1, ValueAt);
}

// The messages of every window, until `done` or `ms` have gone.
template <typename Done>
bool PumpUntil(Done done, DWORD ms = 10000) {
    const DWORD began = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - began > ms) return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(1);
    }
    return true;
}

// The pixels a window shows, 0xRRGGBB, row by row from the top.
struct Pixels {
    int Width = 0, Height = 0;
    std::vector<uint32_t> At;
    uint32_t operator()(int x, int y) const { return At[static_cast<size_t>(y) * Width + x]; }
};

Pixels Shown(HWND window) {
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    RECT client;
    ::GetClientRect(window, &client);
    Pixels shown{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader = {
        sizeof info.bmiHeader, shown.Width, -shown.Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = ::GetDC(window);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::BitBlt(dc, 0, 0, shown.Width, shown.Height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* words = static_cast<const uint32_t*>(bits);
    shown.At.assign(words, words + static_cast<size_t>(shown.Width) * shown.Height);
    for (uint32_t& p : shown.At) p &= 0xFFFFFF;
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    ::ReleaseDC(window, screen);
    return shown;
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The PNG's pixels as GDI+ decodes them, or none.
std::optional<Pixels> Decoded(const std::string& png) {
    TestGdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, nullptr) != 0) return std::nullopt;
    std::optional<Pixels> pixels;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, png.size());
    std::memcpy(::GlobalLock(memory), png.data(), png.size());
    ::GlobalUnlock(memory);
    IStream* stream = nullptr;
    void* bitmap = nullptr;
    if (SUCCEEDED(::CreateStreamOnHGlobal(memory, TRUE, &stream)) &&
        GdipCreateBitmapFromStream(stream, &bitmap) == 0) {
        UINT width = 0, height = 0;
        GdipGetImageWidth(bitmap, &width);
        GdipGetImageHeight(bitmap, &height);
        pixels = Pixels{static_cast<int>(width), static_cast<int>(height), {}};
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                DWORD argb = 0;
                GdipBitmapGetPixel(bitmap, static_cast<INT>(x), static_cast<INT>(y), &argb);
                pixels->At.push_back(argb & 0xFFFFFF);
            }
        GdipDisposeImage(bitmap);
    }
    if (stream) stream->Release();
    GdiplusShutdown(token);
    UseDoublePrecision();
    return pixels;
}

// Where two pictures first differ, or "" when they are the same.
std::string FirstDifference(const Pixels& got, const Pixels& shown) {
    if (got.Width != shown.Width || got.Height != shown.Height)
        return std::to_string(got.Width) + " x " + std::to_string(got.Height) + ", shown " +
               std::to_string(shown.Width) + " x " + std::to_string(shown.Height);
    size_t differ = 0;
    std::string first;
    for (int y = 0; y < got.Height; ++y)
        for (int x = 0; x < got.Width; ++x)
            if (got(x, y) != shown(x, y) && differ++ == 0)
                first = "at " + std::to_string(x) + "," + std::to_string(y);
    return differ ? std::to_string(differ) + " pixels differ, the first " + first : "";
}

class SaveWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_ = (dir_.path() / "20260305 090000.csv").string();
        std::string text = test::LogHeader();
        for (size_t row = 0; row < RowCount; ++row) text += RowLine(row);
        test::WriteFile(log_, text);
        ReviewOpening opening = OpenReview({log_}, channels_, regional_, clock_);
        ASSERT_TRUE(opening.Display) << opening.Problem;
        form_ = new win32ui::TReviewForm(std::move(opening.Display), ::GetModuleHandleW(nullptr),
                                         {dir_.path().string(), [this] {
                                              return SaveRefusals{{written_}, {}};
                                          }});
        ASSERT_TRUE(PumpUntil([&] { return !form_->Display().Review().Reading(); }));
        // Zoomed in twice and to the start: the span shown is a part of the log only.
        for (int i = 0; i < 2; ++i) ::SendMessageW(form_->Plot, WM_KEYDOWN, VK_ADD, 0);
        ::SendMessageW(form_->Plot, WM_KEYDOWN, VK_HOME, 0);
        ::SendMessageW(form_->Plot, WM_KEYDOWN, VK_RIGHT, 0);
        form_->ChooseSaveName = [this](HWND, const win32ui::SaveQuestion& question) {
            asked_.push_back(question);
            return answer_;
        };
    }
    void TearDown() override {
        if (form_ && ::IsWindow(form_->Handle)) ::SendMessageW(form_->Handle, WM_CLOSE, 0, 0);
    }

    // The log's header and the rows the plot's span holds, both edges included, from the text
    // the test wrote.
    std::string ShownRows(size_t* count = nullptr) const {
        const PlotWindow window = form_->Display().Window();
        std::string rows = test::LogHeader();
        size_t shown = 0;
        for (size_t row = 0; row < RowCount; ++row)
            if (row * 1000.0 >= window.From && row * 1000.0 <= window.To) {
                rows += RowLine(row);
                ++shown;
            }
        if (count) *count = shown;
        return rows;
    }
    std::string Status() const { return win32ui::WindowText(form_->StatusLine); }

    test::TempDir dir_;
    std::string log_;
    std::string written_ = "nothing being written";
    const ChannelTable channels_ = DefaultChannels;
    const RegionalSettings regional_;
    test::FakeClock clock_;
    win32ui::TReviewForm* form_ = nullptr;
    std::vector<win32ui::SaveQuestion> asked_;
    std::optional<std::string> answer_;
};

TEST_F(SaveWindowsTest, SaveRowsSavesTheRowsOfTheShownSpanByteForByte) {
    const std::string saved = (dir_.path() / "part.csv").string();
    answer_ = saved;
    size_t rows = 0;
    const std::string expected = ShownRows(&rows);
    ASSERT_GT(rows, 1u);
    ASSERT_LT(rows, RowCount - 1);  // a part: a save of the whole log would not pass
    ::SendMessageW(form_->SaveRowsButton, BM_CLICK, 0, 0);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].Title, "Save Rows");
    EXPECT_EQ(asked_[0].Filter, "Quenlo logs (*.csv)");
    EXPECT_EQ(asked_[0].Extension, "csv");
    EXPECT_EQ(asked_[0].Folder, dir_.path().string());
    EXPECT_EQ(asked_[0].Name, form_->Display().SpanName(".csv"));
    EXPECT_EQ(asked_[0].Name.substr(0, 9), "20260305 ");
    ASSERT_TRUE(PumpUntil([&] { return !form_->Display().Saving(); }));
    EXPECT_EQ(test::ReadFile(saved), expected);
    EXPECT_EQ(Status().rfind("Saved " + std::to_string(rows) + " rows to part.csv", 0), 0u)
        << Status();
}

TEST_F(SaveWindowsTest, SaveRowsCancelledInTheDialogDoesNothing) {
    const std::string before = Status();
    answer_ = std::nullopt;
    ::SendMessageW(form_->SaveRowsButton, BM_CLICK, 0, 0);
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_FALSE(form_->Display().Saving());
    EXPECT_EQ(Status(), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        ++files;
    EXPECT_EQ(files, 1u);  // the log alone
}

// Cancel beside the progress bar ends the save and leaves the window open; the path chosen is
// left as it was.
TEST_F(SaveWindowsTest, CancelDuringASaveEndsTheSaveAndKeepsTheWindow) {
    const std::string saved = (dir_.path() / "kept.csv").string();
    test::WriteFile(saved, "as it was");
    answer_ = saved;
    ::SendMessageW(form_->SaveRowsButton, BM_CLICK, 0, 0);
    ASSERT_TRUE(form_->Display().Saving());
    ::SendMessageW(form_->Handle, WM_COMMAND, MAKEWPARAM(CancelId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(form_->CancelButton));
    PumpUntil([] { return false; }, 300);  // a close posted would be taken here
    ASSERT_TRUE(::IsWindow(form_->Handle));
    EXPECT_FALSE(form_->Display().Saving());
    EXPECT_EQ(test::ReadFile(saved), "as it was");
    EXPECT_EQ(Status().rfind("Saving kept.csv was cancelled", 0), 0u) << Status();
}

TEST_F(SaveWindowsTest, SaveRowsRefusesTheLogShown) {
    answer_ = log_;
    const std::string before = test::ReadFile(log_);
    ::SendMessageW(form_->SaveRowsButton, BM_CLICK, 0, 0);
    PumpUntil([&] { return !form_->Display().Saving(); });
    EXPECT_EQ(test::ReadFile(log_), before);
    EXPECT_NE(Status().find("is one of the logs shown"), std::string::npos) << Status();
}

TEST_F(SaveWindowsTest, SavePictureIsThePlotAsShownPixelForPixel) {
    const std::string saved = (dir_.path() / "plot.png").string();
    answer_ = saved;
    ::SendMessageW(form_->SavePictureButton, BM_CLICK, 0, 0);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].Title, "Save Picture");
    EXPECT_EQ(asked_[0].Filter, "PNG pictures (*.png)");
    EXPECT_EQ(asked_[0].Extension, "png");
    EXPECT_EQ(asked_[0].Name, form_->Display().SpanName(".png"));
    const std::string png = test::ReadFile(saved);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    RECT client;
    ::GetClientRect(form_->Plot, &client);
    EXPECT_EQ(BigEndian(png, 16), static_cast<uint32_t>(client.right));
    EXPECT_EQ(BigEndian(png, 20), static_cast<uint32_t>(client.bottom));
    EXPECT_EQ(Status().rfind("Saved the picture to plot.png", 0), 0u) << Status();
    const std::optional<Pixels> decoded = Decoded(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(FirstDifference(*decoded, Shown(form_->Plot)), "");
}

// Ctrl+Shift+C puts the plot on the clipboard as a bitmap of its size, as shown; Ctrl+C still
// copies the table's text.
TEST_F(SaveWindowsTest, CopyPictureIsTheClipboardsBitmapOfThePlot) {
    auto press = [&](bool shift) {
        BYTE keys[256]{};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        MSG message{form_->Plot, WM_KEYDOWN, 'C', 0, 0, {}};
        const bool taken = form_->TranslateKey(message);
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
        return taken;
    };
    ASSERT_TRUE(press(true));
    ASSERT_TRUE(::OpenClipboard(form_->Handle));
    HANDLE data = ::GetClipboardData(CF_DIB);
    ASSERT_TRUE(data);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(data));
    RECT client;
    ::GetClientRect(form_->Plot, &client);
    EXPECT_EQ(header->biWidth, client.right);
    EXPECT_EQ(header->biHeight, client.bottom);  // bottom-up
    ASSERT_EQ(header->biBitCount, 24);
    Pixels copied{header->biWidth, header->biHeight, {}};
    const auto* bits = reinterpret_cast<const unsigned char*>(header) + header->biSize;
    const size_t stride = (static_cast<size_t>(copied.Width) * 3 + 3) & ~size_t{3};
    for (int y = 0; y < copied.Height; ++y)
        for (int x = 0; x < copied.Width; ++x) {
            const unsigned char* p = bits + (copied.Height - 1 - y) * stride + x * 3;
            copied.At.push_back(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
        }
    ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_EQ(FirstDifference(copied, Shown(form_->Plot)), "");

    ASSERT_TRUE(press(false));
    ASSERT_TRUE(::OpenClipboard(form_->Handle));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_DIB));
    ::CloseClipboard();
}

// The window's one message in the box with `title` from another thread: the system's dialog is
// modal and runs its own loop on the window's thread.
HWND WaitForWindow(const wchar_t* title, HWND besides = nullptr) {
    for (int i = 0; i < 5000; ++i) {
        for (HWND w = ::FindWindowW(L"#32770", title); w;
             w = ::FindWindowExW(nullptr, w, L"#32770", title))
            if (w != besides && ::IsWindowVisible(w)) return w;
        ::Sleep(2);
    }
    return nullptr;
}

HWND FileNameBox(HWND dialog) {
    for (int id : {0x47c, 0x480}) {  // cmb13, the explorer dialog's; edt1, the older one's
        HWND box = ::GetDlgItem(dialog, id);
        if (box && ::IsWindowVisible(box)) return box;
    }
    return nullptr;
}

std::string TextOf(HWND window) {
    wchar_t text[1024]{};
    ::GetWindowTextW(window, text, 1024);
    return Narrow(text);
}

// The system's own dialog, answered as an operator answers it: the offered name seen in its
// box, a name typed over it, OK; for a file that is there, the dialog's question answered No
// (the dialog stays), then the name again and Yes. The working folder, the log folder, is the
// same after.
TEST_F(SaveWindowsTest, TheSystemsSaveDialogOffersTheSpanAndAsksBeforeReplacing) {
    form_->ChooseSaveName = win32ui::ChooseSaveFile;
    std::filesystem::create_directory(dir_.path() / "saves");
    const std::string saved = (dir_.path() / "saves" / "chosen.csv").string();
    test::WriteFile(saved, "there before");
    const auto workingBefore = std::filesystem::current_path();
    std::string offered, typed;
    std::atomic<int> step{0};
    std::thread operatorHand([&] {
        HWND dialog = WaitForWindow(L"Save Rows");
        if (!dialog) return;
        HWND box = FileNameBox(dialog);
        if (!box) return;
        offered = TextOf(box);
        ::SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ToUtf16(saved).c_str()));
        typed = TextOf(box);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        HWND question = WaitForWindow(nullptr, dialog);
        if (!question) return;
        step = 1;
        ::PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        for (int i = 0; i < 500 && ::IsWindow(question); ++i) ::Sleep(2);
        step = 2;
        ::SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(ToUtf16(saved).c_str()));
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        question = WaitForWindow(nullptr, dialog);
        if (!question) return;
        step = 3;
        ::PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    });
    const std::string expected = ShownRows();
    ::SendMessageW(form_->SaveRowsButton, BM_CLICK, 0, 0);  // back when the dialog has ended
    operatorHand.join();
    EXPECT_EQ(step.load(), 3) << "the dialog, or its question before replacing, was not seen";
    EXPECT_EQ(offered, form_->Display().SpanName(".csv"));
    EXPECT_EQ(typed, saved);
    ASSERT_TRUE(PumpUntil([&] { return !form_->Display().Saving(); }));
    EXPECT_EQ(test::ReadFile(saved), expected);
    EXPECT_EQ(std::filesystem::current_path(), workingBefore);
}

// The Live View beside the main window, after ten records logged and Stop: Save Rows saves the
// log's rows of the span the plot shows, byte for byte, and the message log says so;
// Cancel before the first slice leaves the chosen file as it was. The two buttons come after
// Acknowledge in the Tab order, and after Follow in a review window.
class LiveViewSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.StartUp());
        const uint32_t began = clock.tick;
        session.AcquireButtonClicked();
        for (int record = 0; record < 10; ++record) {
            for (int c = 0; c < ChannelCount; ++c)
                driver.results.push_back((state.Channels[c].ConfigWord & 0xF000) |
                                         static_cast<uint16_t>(100 * c + record));
            // The local time goes on with the ticks, from the 09:07:03 of Acquire.
            clock.tick = session.Cycle().NextTrigger();
            const int second =
                9 * 3600 + 7 * 60 + 3 + static_cast<int>((clock.tick - began) / 1000);
            clock.local.Hour = second / 3600;
            clock.local.Minute = second / 60 % 60;
            clock.local.Second = second % 60;
            session.PollTimeTimer();
        }
        session.AcquireButtonClicked();  // Stop
        view.ChooseSaveName = [this](HWND, const win32ui::SaveQuestion& question) {
            asked.push_back(question);
            return answer;
        };
    }
    std::string MessageLog() const { return win32ui::WindowText(main.LogMemo); }
    std::string TheLog() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.size() == 19 && name.substr(15) == ".csv") return entry.path().string();
        }
        return {};
    }

    test::TempDir dir;
    ProgramState state;
    test::FakeDriver driver;
    test::FakeClock clock;
    win32ui::ErrorReport report{::GetModuleHandleW(nullptr)};
    Board board{driver, clock, state};
    test::FakeStayAwake awake;
    ProgramSession session{state, board, clock, report, awake};
    win32ui::TMainForm main{session, ::GetModuleHandleW(nullptr)};
    win32ui::TLiveViewForm view{session, ::GetModuleHandleW(nullptr)};
    std::vector<win32ui::SaveQuestion> asked;
    std::optional<std::string> answer;
};

TEST_F(LiveViewSaveTest, SaveRowsSavesTheShownSpansRowsAndTheMessageLogSaysSo) {
    const std::string log = TheLog();
    ASSERT_FALSE(log.empty());
    answer = (dir.path() / "run.csv").string();
    ::SendMessageW(view.SaveRowsButton, BM_CLICK, 0, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Title, "Save Rows");
    EXPECT_EQ(asked[0].Folder, session.LogFolder());
    EXPECT_EQ(asked[0].Name, session.LiveView().SpanName(".csv"));
    ASSERT_TRUE(PumpUntil([&] { return !session.LiveViewSaving(); }));
    EXPECT_FALSE(::IsWindowVisible(view.SaveProgress));
    EXPECT_FALSE(::IsWindowVisible(view.SaveCancelButton));
    // The records 180 s apart (the default interval), from 09:10:03 to 09:37:03; the span shown
    // is the ten minutes up to the latest: 09:28:03 to 09:37:03 of them, the log's last four lines.
    const std::string text = test::ReadFile(log);
    size_t lastFour = text.size();
    for (int line = 0; line < 5; ++line) lastFour = text.rfind("\r\n", lastFour - 1);
    const size_t headerEnd = text.find("\r\n") + 2;
    EXPECT_EQ(test::ReadFile(*answer), text.substr(0, headerEnd) + text.substr(lastFour + 2));
    EXPECT_EQ(text.substr(lastFour + 2, 14), "03/05,09:28:03");
    EXPECT_NE(MessageLog().find("Saved 4 rows to run.csv"), std::string::npos) << MessageLog();
}

TEST_F(LiveViewSaveTest, CancelEndsTheSaveAndLeavesTheFile) {
    answer = (dir.path() / "kept.csv").string();
    test::WriteFile(*answer, "as it was");
    ::SendMessageW(view.SaveRowsButton, BM_CLICK, 0, 0);
    ASSERT_TRUE(session.LiveViewSaving());
    ::SendMessageW(view.Handle, WM_COMMAND, MAKEWPARAM(152, BN_CLICKED),
                   reinterpret_cast<LPARAM>(view.SaveCancelButton));
    EXPECT_FALSE(session.LiveViewSaving());
    EXPECT_EQ(test::ReadFile(*answer), "as it was");
    EXPECT_NE(MessageLog().find("Saving kept.csv was cancelled"), std::string::npos)
        << MessageLog();
}

TEST_F(LiveViewSaveTest, TheSaveButtonsComeAfterTheOthersInTheTabOrder) {
    EXPECT_EQ(win32ui::WindowText(view.SaveRowsButton), "Sa&ve Rows...");
    EXPECT_EQ(win32ui::WindowText(view.SavePictureButton), "Save Pi&cture...");
    EXPECT_EQ(::GetNextDlgTabItem(view.Handle, view.AcknowledgeButton, FALSE), view.SaveRowsButton);
    EXPECT_EQ(::GetNextDlgTabItem(view.Handle, view.SaveRowsButton, FALSE), view.SavePictureButton);
    const std::string log = TheLog();
    ReviewOpening opening = OpenReview({log}, state.Channels, state, clock);
    ASSERT_TRUE(opening.Display) << opening.Problem;
    auto* review =
        new win32ui::TReviewForm(std::move(opening.Display), ::GetModuleHandleW(nullptr));
    EXPECT_EQ(::GetNextDlgTabItem(review->Handle, review->FollowButton, FALSE),
              review->SaveRowsButton);
    EXPECT_EQ(::GetNextDlgTabItem(review->Handle, review->SaveRowsButton, FALSE),
              review->SavePictureButton);
    ::SendMessageW(review->Handle, WM_CLOSE, 0, 0);
}

}  // namespace
}  // namespace quenlo
