// The acquisition interval as the configuration window keeps it, in two forms held in step: the
// position of the up-down control (tenths of a second, 1 to 3600), which sets the scan schedule,
// and the text of the interval field (seconds), which sets the timer. A text within range is left
// as typed, so the two may differ by up to 0.05 s (180.04 keeps position 1800).
//
// The front-end shows Text(), Position() and Valid() after every call; writing Text() into its
// field makes the field report a change of text, which TextChanged takes without effect.
#pragma once

#include <string>

#include "platform/Regional.h"

namespace quenlo {

// A position in tenths of a second as seconds with one decimal ("%.1f"), with `separator`.
std::string PositionText(int position, char separator);

class IntervalSetting {
  public:
    static constexpr int MinPosition = 1;
    static constexpr int MaxPosition = 3600;
    static constexpr int StartPosition = 1800;

    enum class Key { Up, Down, Other };

    // Position 1800 and the text "180.0", written with the regional separator so that the start
    // value parses in the operator's region too; shown as valid, without parsing.
    explicit IntervalSetting(const RegionalSettings& regional);

    int Position() const { return position_; }
    const std::string& Text() const { return text_; }
    bool Valid() const { return valid_; }

    // The field's text changed, by the operator or by the window: reads it into the position. A
    // text that is not a number, or whose tenths lie beyond a 64-bit integer, only makes the field
    // invalid. Within range the position follows and the text stays as typed; beyond it the
    // position stops at its limit and the text shows the limit.
    void TextChanged(std::string text);

    // An arrow of the up-down control was clicked (`step` +1 or -1). At a limit the arrow cannot
    // move and nothing happens: returns false.
    bool ArrowClicked(int step);

    // A key pressed in the interval field, whatever modifiers are held. Up and Down step the
    // position within its limits and write it as the text, even at a limit; they are consumed
    // (true), and so are their releases (Consumes). Other keys are the field's own.
    bool KeyDown(Key key);
    static bool Consumes(Key key) { return key != Key::Other; }

  private:
    void ShowPosition();

    const RegionalSettings& regional_;
    int position_ = StartPosition;
    std::string text_;
    bool valid_ = true;
};

}  // namespace quenlo
