// The Alarms window: a row per channel with its low and high limit, each with its deadband and
// on-delay, and the channel's state beside them; Acknowledge below. A field is judged at every
// change (maroon when its text cannot be used) and used when the operator leaves it or presses
// Enter, also while acquiring. It is hidden, never destroyed, when closed. What a field's text
// means and what a state looks like is decided by the session and the window's rules; this
// window shows it.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/AlarmsWindowRules.h"
#include "ui/Fields.h"

namespace quenlo::ui {

class TAlarmsForm : public QWidget, public AlarmsWindow {
    Q_OBJECT
  public:
    // With the 13 rows, each field showing its channel's setting.
    explicit TAlarmsForm(ProgramSession& session, QWidget* parent = nullptr);
    ~TAlarmsForm() override;

    // AlarmsWindow
    void ShowAndRaise() override { ui::ShowAndRaise(*this); }
    void Hide() override { hide(); }
    void ShowStates() override;

    QLabel* ChannelHeading;
    std::array<QLabel*, AlarmFieldCount> FieldHeadings{};
    QLabel* StateHeading;
    std::array<QLabel*, ChannelCount> ChannelLabels{};
    // Fields[channel][field], the fields in AlarmField's order.
    std::array<std::array<QLineEdit*, AlarmFieldCount>, ChannelCount> Fields{};
    std::array<QLabel*, ChannelCount> StateLabels{};
    QPushButton* AcknowledgeButton;

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void showEvent(QShowEvent* event) override;

  private:
    void FieldChange(int channel, AlarmField field);
    void FieldEntered(int channel, AlarmField field);

    ProgramSession& session_;
    bool shownBefore_ = false;
};

}  // namespace quenlo::ui
