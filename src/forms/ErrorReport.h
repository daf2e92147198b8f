// The report of a failure that no handler catches, as either front-end shows it: a modal box
// titled with the application title, with a stop icon, an OK button and the failure's text.
#pragma once

#include <string>
#include <string_view>

namespace quenlo {

// The text as reported: a full stop is added unless the text is empty or its last character is a
// full stop or has a lower character code (a blank, or one of ! " # $ % & ' ( ) * + , -).
std::string ReportText(std::string_view failure);

// At most one report is on screen: a failure while one is open (a timer tick goes on running
// underneath it) is not shown in a second box.
class ErrorReports {
  public:
    // Whether a report for a new failure may be shown now; if so, it counts as open until Closed.
    bool Open() {
        if (open_) return false;
        open_ = true;
        return true;
    }
    void Closed() { open_ = false; }

  private:
    bool open_ = false;
};

}  // namespace quenlo
