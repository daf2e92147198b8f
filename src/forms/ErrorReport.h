// The report of a failure that no handler catches, as either front-end shows it: a modal box
// titled with the application title, with a stop icon, an OK button and the failure's text.
//
// A report is shown after the handler that raised it has returned, never from inside it, so the
// acquisition timer's ticks go on while it is on screen, whichever handler failed. One report is
// on screen at a time; a failure raised meanwhile waits for it, unless the same failure is on
// screen or waiting already, so a failure that repeats with every record does not stack boxes.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quenlo {

// The text as reported: a full stop is added unless the text is empty or its last character is a
// full stop or has a lower character code (a blank, or one of ! " # $ % & ' ( ) * + , -).
std::string ReportText(std::string_view failure);

// The handler boundary of both front-ends: runs a handler's `body`; a failure of any kind goes to
// `report` with its text (empty when it has none), and no exception leaves. Returns whether the
// body completed.
template <typename Body, typename Report>
bool RunHandler(Body&& body, Report&& report) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        report(std::string(e.what()));
    } catch (...) {
        report(std::string());
    }
    return false;
}

// The handler boundary as each front-end's error report offers it: Show puts a failure on screen
// (once the running handler has returned), Run is the boundary itself and Reporter is Show as a
// function, for PollTimeTick.
class HandlerBoundary {
  public:
    virtual ~HandlerBoundary() = default;
    virtual void Show(const std::string& failure) = 0;

    // Runs `body`; a failure of any kind is reported. Returns whether the body completed.
    template <typename Body>
    bool Run(Body&& body) {
        return RunHandler(std::forward<Body>(body), Reporter());
    }
    auto Reporter() {
        return [this](const std::string& failure) { Show(failure); };
    }
};

class ReportQueue {
  public:
    // Different failures that may wait behind the one on screen; more are not shown.
    static constexpr size_t MaxWaiting = 4;

    // A handler failed. Returns true when the front-end must arrange for its show loop to run
    // once the handler has returned; false when that is arranged already or a box is up, whose
    // show loop takes the new report next.
    bool Raise(std::string_view failure);

    // The show loop: the next report to put on screen, as its text is shown, or nothing. It counts
    // as on screen until Dismissed.
    std::optional<std::string> Next();
    void Dismissed() { onScreen_.reset(); }

    bool OnScreen() const { return onScreen_.has_value(); }

  private:
    std::optional<std::string> onScreen_;
    std::deque<std::string> waiting_;
    bool scheduled_ = false;
};

}  // namespace quenlo
