// The Publish window: the broker, the topic prefix, a user name and a password, each with its
// label, the "Publish" tick box that connects and disconnects, and a line saying how publishing
// goes. A field is judged at every change (maroon when its text cannot be used) and used when the
// operator leaves it or presses Enter, as the Alarms window's are. The password's field is
// masked. The window is hidden, never destroyed, when closed. While publishing, its timer hands
// the session the half-second in which what the publisher says reaches the message log, also
// when the run is stopped and no acquisition tick comes.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <array>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/PublishWindowRules.h"
#include "ui/Fields.h"

namespace quenlo::ui {

class TPublishForm : public QWidget, public PublishWindow {
    Q_OBJECT
  public:
    // Each field showing the session's setting, the tick box and the line its state.
    explicit TPublishForm(ProgramSession& session, QWidget* parent = nullptr);
    ~TPublishForm() override;

    // PublishWindow
    void ShowAndRaise() override { ui::ShowAndRaise(*this); }
    void Hide() override { hide(); }
    void ShowPublishState() override;

    std::array<QLabel*, PublishFieldCount> Labels{};
    // In PublishField's order: Broker, Prefix, User, Password.
    std::array<QLineEdit*, PublishFieldCount> Fields{};
    QCheckBox* PublishBox;
    QLabel* StateLine;
    QTimer* PublishTime;  // runs while publishing

    // The timer's half-second, as PublishTime calls it.
    void PublishTimeTimer();

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void showEvent(QShowEvent* event) override;

  private:
    void FieldChange(PublishField field);
    void FieldEntered(PublishField field);

    ProgramSession& session_;
    bool shownBefore_ = false;
};

}  // namespace quenlo::ui
