// The Publish window under Wine, driven as an operator drives it: the main window's Publish...
// button opens it, keys typed into its fields and Enter pressed go through the dialog manager
// as the program's message loop passes them, and the tick box is clicked with the mouse. The
// publisher talks to a broker of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "app/ProgramSession.h"
#include "platform/Computer.h"
#include "support/FakeBroker.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/TempDir.h"
#include "win32ui/Controls.h"
#include "win32ui/ErrorReport.h"
#include "win32ui/MainUnit.h"
#include "win32ui/PublishUnit.h"

namespace quenlo {
namespace {

// The messages of every window, as the program's loop takes them: keys through the dialog
// manager of their window, until `done` or `ms` have gone.
template <typename Done>
bool PumpUntil(Done done, DWORD ms = 10000) {
    const DWORD began = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - began > ms) return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (root && win32ui::TForm::OfWindow(root) && ::IsDialogMessageW(root, &message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(1);
    }
    return true;
}

void Pump() {
    PumpUntil([] { return false; }, 50);
}

// A key pressed and released in `window`, which has the focus.
void Press(HWND window, UINT key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    Pump();
}

// Text typed into a field, a key at a time, after the focus was clicked into it.
void Type(HWND field, const std::string& text) {
    for (char c : text) ::PostMessageW(field, WM_CHAR, static_cast<unsigned char>(c), 1);
    Pump();
}

// The mouse's left button pressed and released at the middle of a control.
void Click(HWND control) {
    RECT client;
    ::GetClientRect(control, &client);
    const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
    ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    ::PostMessageW(control, WM_LBUTTONUP, 0, middle);
    Pump();
}

// The colour a field shows right of its text, 0xRRGGBB.
uint32_t Background(HWND field) {
    ::InvalidateRect(field, nullptr, TRUE);
    ::UpdateWindow(field);
    RECT client;
    ::GetClientRect(field, &client);
    HDC dc = ::GetDC(field);
    const COLORREF pixel = ::GetPixel(dc, client.right - 4, client.bottom / 2);
    ::ReleaseDC(field, dc);
    return uint32_t{GetRValue(pixel)} << 16 | uint32_t{GetGValue(pixel)} << 8 | GetBValue(pixel);
}

constexpr uint32_t Maroon = 0x800000;

class PublishWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.UsePublishConnections(
            [this] { return std::make_unique<test::FakeConnection>(broker); });
        ASSERT_TRUE(session.StartUp());
        ::ShowWindow(main.Handle, SW_SHOW);
        Click(main.PublishButton);
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(publish.Handle) != 0; }));
    }
    // The publishing thread ends before the broker it talks to.
    void TearDown() override { session.FormClose(); }

    HWND Field(PublishField field) const { return publish.Fields[static_cast<size_t>(field)]; }
    // The field clicked into, its text selected and typed over, as the operator mends it.
    void TypeOver(PublishField field, const std::string& text) {
        HWND edit = Field(field);
        Click(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        ::PostMessageW(edit, WM_KEYDOWN, VK_DELETE, 1);
        Pump();
        Type(edit, text);
    }
    std::string MessageLog() const { return win32ui::WindowText(main.LogMemo); }
    std::string StateLine() const { return win32ui::WindowText(publish.StateLine); }
    bool Ticked() const {
        return ::SendMessageW(publish.PublishBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    test::TempDir dir;
    ProgramState state;
    test::FakeDriver driver;
    test::FakeClock clock;
    win32ui::ErrorReport report{::GetModuleHandleW(nullptr)};
    Board board{driver, clock, state};
    test::FakeStayAwake awake;
    test::FakeBroker broker;  // before the session: its publishing threads may outlive it
    ProgramSession session{state, board, clock, report, awake};
    win32ui::TMainForm main{session, ::GetModuleHandleW(nullptr)};
    win32ui::TPublishForm publish{session, ::GetModuleHandleW(nullptr)};
};

TEST_F(PublishWindowTest, OpensFromTheMainWindowWithTheSettingsAndItsDesign) {
    EXPECT_EQ(win32ui::WindowText(main.PublishButton), "Pu&blish...");
    EXPECT_EQ(win32ui::WindowText(publish.Handle), "Publish");
    RECT client;
    ::GetClientRect(publish.Handle, &client);
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(client.bottom, 170);
    EXPECT_EQ(win32ui::WindowText(Field(PublishField::Broker)), "");
    EXPECT_EQ(win32ui::WindowText(Field(PublishField::Prefix)), "quenlo/" + ComputerName());
    EXPECT_EQ(win32ui::WindowText(publish.PublishBox), "&Publish");
    EXPECT_FALSE(Ticked());
    EXPECT_EQ(StateLine(), "Not publishing");
    // Closing only hides it.
    ::SendMessageW(publish.Handle, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(publish.Handle));
    EXPECT_FALSE(::IsWindowVisible(publish.Handle));
}

// A field whose text cannot be used is maroon while it shows it, and Enter leaves the setting as
// it was; mended, its colour is the system's again and Enter uses it.
TEST_F(PublishWindowTest, AnUnusableFieldIsMaroonAndEnterUsesOnlyAUsableOne) {
    HWND edit = Field(PublishField::Broker);
    const uint32_t normal = Background(edit);
    ASSERT_NE(normal, Maroon);  // empty at first, no broker yet: not one typed wrong
    TypeOver(PublishField::Broker, "host:0");
    EXPECT_EQ(Background(edit), Maroon);
    Press(edit, VK_RETURN);
    EXPECT_EQ(session.PublishFieldText(PublishField::Broker), "");
    EXPECT_EQ(win32ui::WindowText(edit), "host:0");  // left for the operator to mend
    TypeOver(PublishField::Broker, "broker.lab:1884");
    EXPECT_EQ(Background(edit), normal);
    Press(edit, VK_RETURN);
    EXPECT_EQ(session.PublishFieldText(PublishField::Broker), "broker.lab:1884");

    // A prefix ending in '/' cannot be used either; leaving the field (Tab) is as Enter.
    TypeOver(PublishField::Prefix, "lab/");
    EXPECT_EQ(Background(Field(PublishField::Prefix)), Maroon);
    TypeOver(PublishField::Prefix, "lab/pc3");
    Press(Field(PublishField::Prefix), VK_TAB);
    EXPECT_EQ(::GetFocus(), Field(PublishField::User));
    EXPECT_EQ(session.PublishFieldText(PublishField::Prefix), "lab/pc3");
}

TEST_F(PublishWindowTest, TheTickBoxWithNoBrokerStaysUnticked) {
    Click(publish.PublishBox);
    EXPECT_FALSE(Ticked());
    EXPECT_FALSE(session.Publishing());
    EXPECT_EQ(StateLine(), "Not publishing");
    EXPECT_EQ(broker.Connects, 0);
}

// Ticked with a broker, publishing says "online" and the line says so; the password typed is
// masked in its field and in no line of the message log. When the broker goes, and when it is
// unticked, the window's own timer brings the publisher's words to the message log, with no
// acquisition ticking.
TEST_F(PublishWindowTest, TickedItPublishesAndTheMaskedPasswordIsNeverSaid) {
    TypeOver(PublishField::Broker, "broker.lab");
    Press(Field(PublishField::Broker), VK_RETURN);
    TypeOver(PublishField::Prefix, "lab/pc3");
    Press(Field(PublishField::Prefix), VK_RETURN);
    TypeOver(PublishField::User, "logger");
    Press(Field(PublishField::User), VK_RETURN);
    HWND password = Field(PublishField::Password);
    TypeOver(PublishField::Password, "s3cret-pass");
    Press(password, VK_RETURN);
    EXPECT_TRUE(::GetWindowLongW(password, GWL_STYLE) & ES_PASSWORD);
    EXPECT_NE(::SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), 0);
    for (PublishField other : {PublishField::Broker, PublishField::Prefix, PublishField::User})
        EXPECT_FALSE(::GetWindowLongW(Field(other), GWL_STYLE) & ES_PASSWORD);

    Click(publish.PublishBox);
    EXPECT_TRUE(Ticked());
    ASSERT_TRUE(session.Publishing());
    ASSERT_TRUE(PumpUntil([&] { return !broker.Of("lab/pc3/status").empty(); }));
    const auto status = broker.Of("lab/pc3/status");
    EXPECT_EQ(status.front().Payload, "online");
    EXPECT_TRUE(status.front().Retained);
    EXPECT_EQ(broker.Password, "s3cret-pass");
    EXPECT_TRUE(PumpUntil([&] {
        return StateLine().rfind("Publishing to broker.lab:1883: ", 0) == 0;
    })) << StateLine();

    {
        std::lock_guard lock(broker.Mutex);
        broker.Refusal = "the broker went away";
    }
    EXPECT_TRUE(PumpUntil([&] {
        return MessageLog().find("Publishing to broker.lab:1883 stopped: ") != std::string::npos;
    })) << MessageLog();
    EXPECT_TRUE(StateLine().rfind("Not connected to broker.lab:1883", 0) == 0) << StateLine();

    // Unticked, the end comes from the publishing thread once it has ended; the window's timer
    // brings it.
    Click(publish.PublishBox);
    EXPECT_FALSE(Ticked());
    EXPECT_FALSE(session.Publishing());
    EXPECT_TRUE(PumpUntil([&] {
        return MessageLog().find("Publishing to broker.lab:1883 ended") != std::string::npos;
    })) << MessageLog();
    EXPECT_EQ(MessageLog().find("s3cret-pass"), std::string::npos) << MessageLog();
    EXPECT_EQ(win32ui::WindowText(publish.StateLine).find("s3cret"), std::string::npos);
}

}  // namespace
}  // namespace quenlo
