// The configuration window: the acquisition interval, by typing, by the arrows and by the Up and
// Down keys, and one row per channel with its Tare button and divisor. Every change takes effect
// at once; nothing is saved. It is hidden, never destroyed, when closed. What a change does is
// decided by the program's session (the interval setting and the channel rows); this window shows
// it.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>
#include <array>
#include <string>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/IntervalSetting.h"
#include "ui/Fields.h"
#include "ui/UpDown.h"

namespace quenlo::ui {

class TChannelConfigFrame;

class TConfigForm : public QWidget, public ConfigWindow {
    Q_OBJECT
  public:
    // With the 13 channel rows, each showing its channel's divisor.
    explicit TConfigForm(ProgramSession& session, QWidget* parent = nullptr);
    ~TConfigForm() override;

    // ConfigWindow
    void ShowAndRaise() override { ui::ShowAndRaise(*this); }
    void Hide() override { hide(); }

    QLabel* Label1;
    QWidget* IntervalPanel;
    QLineEdit* IntervalEdit;
    TUpDown* IntervalUpDown;
    QLabel* Label2;
    QScrollArea* Scroller;
    // The channel rows, owned by this window through Qt's parent chain.
    std::array<TChannelConfigFrame*, ChannelCount> Frames{};

  public slots:
    void IntervalUpDownClick(int step);
    void IntervalEditChange();

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowInterval();

    ProgramSession& session_;
    IntervalSetting& interval_;
    QWidget* contents_;
    bool shownBefore_ = false;
};

}  // namespace quenlo::ui
