// The Publish window offscreen, with real key presses and clicks, on the fake driver and clock and
// a broker of the test's own: its fields are judged at every change and used on Enter, the tick
// box shows what the session answers, the window's own timer brings the publisher's words to the
// message log while nothing is acquired, and the password stays masked and out of every line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSysInfo>
#include <QTest>

#include "support/FakeBroker.h"
#include "support/QtPrinting.h"
#include "support/TempDir.h"
#include "ui/MainUnit.h"
#include "ui/PublishUnit.h"
#include "ui/SessionParts.h"

namespace quenlo::ui {
namespace {

class PublishWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.UsePublishConnections(
            [this] { return std::make_unique<quenlo::test::FakeConnection>(broker); });
        ASSERT_TRUE(session.StartUp());
        main.show();
        QTest::mouseClick(main.PublishButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&publish));
    }
    // The publishing thread ends before the broker it talks to.
    void TearDown() override { session.FormClose(); }

    QLineEdit* Field(PublishField field) { return publish.Fields[static_cast<int>(field)]; }
    // The field's text replaced by typing `text` into it, key by key, as the operator does.
    void Type(PublishField field, const QString& text) {
        QLineEdit* edit = Field(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void Enter(PublishField field) { QTest::keyClick(Field(field), Qt::Key_Return); }
    // The tick box clicked in its middle, as the operator does.
    void Tick() {
        QTest::mouseClick(publish.PublishBox, Qt::LeftButton, {},
                          QPoint(8, publish.PublishBox->height() / 2));
    }
    QStringList Lines() const {
        return main.LogMemo->toPlainText().split('\n', Qt::SkipEmptyParts);
    }

    quenlo::test::TempDir dir;
    quenlo::test::FakeBroker broker;
    ui::test::SessionParts parts;
    ProgramSession& session = parts.session;
    TMainForm main{session};
    TPublishForm publish{session};
};

TEST_F(PublishWindowTest, OpensFromTheMainWindowWithItsRowsAndTheComputersPrefix) {
    EXPECT_EQ(publish.windowTitle(), "Publish");
    EXPECT_EQ(main.PublishButton->text(), "Pu&blish...");
    EXPECT_EQ(main.PublishButton->geometry(), QRect(432, 8, 97, 25));
    EXPECT_EQ(main.NewLogButton->geometry(), QRect(536, 8, 97, 25));
    EXPECT_EQ(main.width(), 641);
    const char* captions[] = {"&Broker:", "&Topic prefix:", "&User name:", "Pass&word:"};
    for (int row = 0; row < PublishFieldCount; ++row) {
        EXPECT_EQ(publish.Labels[row]->text(), captions[row]);
        EXPECT_EQ(publish.Labels[row]->buddy(), publish.Fields[row]);
        EXPECT_EQ(publish.Fields[row]->geometry(), QRect(108, 8 + row * 28, 304, 22));
    }
    EXPECT_EQ(Field(PublishField::Broker)->text(), "");
    EXPECT_EQ(Field(PublishField::Prefix)->text(), "quenlo/" + QSysInfo::machineHostName());
    EXPECT_EQ(publish.PublishBox->text(), "&Publish");
    EXPECT_FALSE(publish.PublishBox->isChecked());
    EXPECT_EQ(publish.StateLine->text(), "Not publishing");
    // Closing only hides it; the button shows it again.
    publish.close();
    EXPECT_TRUE(publish.isHidden());
    QTest::mouseClick(main.PublishButton, Qt::LeftButton);
    EXPECT_TRUE(publish.isVisible());
}

// Each text as typed, judged at once, and whether Enter makes it the setting.
TEST_F(PublishWindowTest, AFieldIsMaroonWhileItsTextCannotBeUsedAndIsUsedOnEnter) {
    struct Case {
        PublishField field;
        QString text;
        bool usable;
    };
    const Case cases[] = {
        {PublishField::Broker, "host:0", false}, {PublishField::Broker, "host:65536", false},
        {PublishField::Broker, "", false},       {PublishField::Broker, "broker.lab:1884", true},
        {PublishField::Prefix, "lab/#", false},  {PublishField::Prefix, "lab/", false},
        {PublishField::Prefix, "lab/pc3", true}, {PublishField::User, "logger", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::string before = session.PublishFieldText(c.field);
        Type(c.field, c.text);
        EXPECT_EQ(FieldLooksInvalid(Field(c.field)), !c.usable);
        EXPECT_EQ(session.PublishFieldText(c.field), before) << "used before Enter";
        Enter(c.field);
        EXPECT_EQ(session.PublishFieldText(c.field), c.usable ? c.text.toStdString() : before);
        EXPECT_EQ(Field(c.field)->text(), c.text) << "the text stays as typed";
    }
    // Left with Tab, a field is used as with Enter.
    Type(PublishField::Broker, "other.lab");
    QTest::keyClick(Field(PublishField::Broker), Qt::Key_Tab);
    EXPECT_EQ(session.PublishFieldText(PublishField::Broker), "other.lab");
}

TEST_F(PublishWindowTest, WithoutAUsableBrokerTheTickBoxStaysUnticked) {
    Type(PublishField::Broker, "host:0");
    Enter(PublishField::Broker);
    Tick();
    EXPECT_FALSE(publish.PublishBox->isChecked());
    EXPECT_FALSE(session.Publishing());
    EXPECT_EQ(publish.StateLine->text(), "Not publishing");
    EXPECT_FALSE(publish.PublishTime->isActive());
    std::lock_guard lock(broker.Mutex);
    EXPECT_EQ(broker.Connects, 0);
}

// Stopped, no tick of the acquisition comes: the window's timer alone brings what the publisher
// says to the message log.
TEST_F(PublishWindowTest, TickingPublishesOnlineAndTheWindowsTimerSaysItWhileStopped) {
    const QString password = "s3cret pass!";
    Type(PublishField::Broker, "broker.lab");
    Enter(PublishField::Broker);
    Type(PublishField::Prefix, "lab/pc3");
    Enter(PublishField::Prefix);
    Type(PublishField::Password, password);
    Enter(PublishField::Password);
    QLineEdit* masked = Field(PublishField::Password);
    EXPECT_EQ(masked->echoMode(), QLineEdit::Password);
    EXPECT_EQ(masked->text(), password);
    EXPECT_FALSE(masked->displayText().contains("s3cret"));

    Tick();
    EXPECT_TRUE(publish.PublishBox->isChecked());
    EXPECT_TRUE(publish.PublishTime->isActive());
    EXPECT_EQ(publish.PublishTime->interval(), 500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !broker.Of("lab/pc3/status").empty(); }, 10000));
    EXPECT_EQ(broker.Of("lab/pc3/status").front().Payload, "online");
    EXPECT_TRUE(broker.Of("lab/pc3/status").front().Retained);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Lines().contains("Publishing to broker.lab:1883 as lab/pc3"); }, 10000))
        << Lines().join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return publish.StateLine->text().startsWith("Publishing to broker.lab:1883: "); },
        10000))
        << publish.StateLine->text().toStdString();
    {
        std::lock_guard lock(broker.Mutex);
        EXPECT_EQ(broker.Password, password.toStdString());
    }

    // Unticked, the end comes from the publishing thread once it has ended (held here in its
    // disconnect, as by a broker slow to answer): the timer goes on until it has been said, and
    // not longer.
    broker.HoldsDisconnect = true;
    Tick();
    EXPECT_FALSE(publish.PublishBox->isChecked());
    EXPECT_FALSE(session.Publishing());
    EXPECT_EQ(publish.StateLine->text(), "Not publishing");
    EXPECT_TRUE(publish.PublishTime->isActive());
    broker.HoldsDisconnect = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Lines().contains("Publishing to broker.lab:1883 ended"); }, 10000))
        << Lines().join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !publish.PublishTime->isActive(); }, 10000));
    for (const QString& line : Lines()) EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
}

}  // namespace
}  // namespace quenlo::ui
