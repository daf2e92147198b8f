// The Qt error report: a modal QMessageBox titled "Quenlo" with the stop icon and OK. Every event
// handler runs its body through Run, so no exception ever reaches Qt.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>

#include "forms/ErrorReport.h"

namespace quenlo::ui {

class ErrorReport {
  public:
    // Shows the report for `failure`, or nothing when a report is already open.
    void Show(const std::string& failure);

    // Replaces the modal box, for tests; an empty function brings the box back.
    void SetPresenter(std::function<void(const QString&)> presenter) {
        presenter_ = std::move(presenter);
    }

    // Runs `body`; a failure of any kind is reported. Returns whether the body completed.
    template <typename Body>
    bool Run(Body&& body) {
        try {
            body();
            return true;
        } catch (const std::exception& e) {
            Show(e.what());
        } catch (...) {
            Show("");
        }
        return false;
    }

  private:
    ErrorReports reports_;
    std::function<void(const QString&)> presenter_;
};

}  // namespace quenlo::ui
