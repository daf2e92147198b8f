#include "forms/ChannelRow.h"

#include <cfloat>
#include <cmath>

#include "platform/Numbers.h"

namespace quenlo {

std::string ChannelCaption(int channel, uint16_t configWord) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string caption = "Channel\n";
    caption += ChannelDigit(channel);
    caption += "   (";
    caption += Hex[(configWord >> 4) & 0xF];
    caption += '.';
    caption += Hex[(configWord >> 12) & 0xF];
    caption += ')';
    return caption;
}

std::string DivisorText(double scale, char separator) {
    return FormatGeneral(1 / scale, separator);
}

bool ApplyDivisor(TChannelSetting& channel, std::string_view text, char separator) noexcept try {
    const auto divisor = ParseFloat(text, separator);
    if (!divisor || *divisor == 0) return false;
    // The reciprocal is computed and tested in long double before it becomes a double: a value
    // beyond the double range has no double to convert to.
    const long double reciprocal = 1.0L / *divisor;
    if (!std::isfinite(reciprocal) || std::fabs(reciprocal) > DBL_MAX) return false;
    channel.Scale = static_cast<double>(reciprocal);
    return true;
} catch (...) {
    return false;  // whatever goes wrong, the field is only marked invalid
}

}  // namespace quenlo
