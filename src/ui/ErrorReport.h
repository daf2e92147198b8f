// The report of a failure that no handler catches: a modal box titled with the application title,
// with a stop icon, an OK button and the failure's text. Every event handler runs its body
// through RunHandler, so no exception ever reaches Qt.
//
// At most one report is on screen: a failure while one is open (a timer tick goes on running
// underneath it) is not shown in a second box.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace quenlo::ui {

// The text as reported: a full stop is added unless the text is empty or its last character is a
// full stop or has a lower character code (a blank, or one of ! " # $ % & ' ( ) * + , -).
QString ReportText(const std::string& text);

// Shows the report for `text`, or nothing when a report is already open.
void ShowErrorReport(const std::string& text);

// Replaces the modal box, for tests; an empty function brings the box back.
void SetErrorPresenter(std::function<void(const QString&)> presenter);

// Runs `body`; a failure of any kind is reported. Returns whether the body completed.
template <typename Body>
bool RunHandler(Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ShowErrorReport(e.what());
    } catch (...) {
        ShowErrorReport("");
    }
    return false;
}

}  // namespace quenlo::ui
