// The Qt error report: a modal QMessageBox titled "Quenlo" with the stop icon and OK, put on
// screen from the event loop after the failing handler has returned (the core's ReportQueue
// decides which and when). Every event handler runs its body through Run, so no exception ever
// reaches Qt.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "forms/ErrorReport.h"

namespace quenlo::ui {

class ErrorReport : public QObject, public HandlerBoundary {
    Q_OBJECT
  public:
    // Reports `failure` once the running handler has returned.
    void Show(const std::string& failure) override;

    // Replaces the modal box, for tests; an empty function brings the box back.
    void SetPresenter(std::function<void(const QString&)> presenter) {
        presenter_ = std::move(presenter);
    }

    bool OnScreen() const { return reports_.OnScreen(); }

  private:
    void ShowPending();

    ReportQueue reports_;
    std::function<void(const QString&)> presenter_;
};

}  // namespace quenlo::ui
