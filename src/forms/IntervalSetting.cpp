#include "forms/IntervalSetting.h"

#include <algorithm>

#include "platform/Numbers.h"

namespace quenlo {

std::string PositionText(int position, char separator) {
    const int magnitude = position < 0 ? -position : position;
    std::string text = position < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    text += separator;
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

IntervalSetting::IntervalSetting(const RegionalSettings& regional)
    : regional_(regional), text_(PositionText(StartPosition, regional.DecimalSeparator)) {}

void IntervalSetting::TextChanged(std::string text) {
    text_ = std::move(text);
    std::optional<int64_t> tenths;
    try {
        const auto seconds = ParseFloat(text_, regional_.DecimalSeparator);
        if (seconds) tenths = RoundToInt64(*seconds, 10);
    } catch (...) {
        // whatever goes wrong, the field is only marked invalid
    }
    if (!tenths) {
        valid_ = false;
        return;
    }
    if (*tenths != position_) {
        position_ = static_cast<int>(std::clamp<int64_t>(*tenths, MinPosition, MaxPosition));
        if (*tenths != position_) ShowPosition();  // the text shows the limited value
    }
    valid_ = true;
}

bool IntervalSetting::ArrowClicked(int step) {
    const int next = std::clamp(position_ + step, MinPosition, MaxPosition);
    if (next == position_) return false;
    position_ = next;
    ShowPosition();
    return true;
}

bool IntervalSetting::KeyDown(Key key) {
    if (key == Key::Other) return false;
    position_ = std::clamp(position_ + (key == Key::Up ? 1 : -1), MinPosition, MaxPosition);
    ShowPosition();
    return true;
}

// Writing the text is a change of text like any other, so it is read back: the position is
// already equal, and the field becomes valid. A text already equal is not written again.
void IntervalSetting::ShowPosition() {
    std::string text = PositionText(position_, regional_.DecimalSeparator);
    if (text != text_) TextChanged(std::move(text));
}

}  // namespace quenlo
