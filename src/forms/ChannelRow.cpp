#include "forms/ChannelRow.h"

#include <cmath>

#include "platform/FloatingPoint.h"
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
    // The reciprocal rounded once to a double, whatever the processor's floating-point unit: one
    // beyond the double range is infinite, and refused before anything is stored.
    const double reciprocal = Quotient(1, *divisor);
    if (!std::isfinite(reciprocal)) return false;
    channel.Scale = reciprocal;
    return true;
} catch (...) {
    return false;  // whatever goes wrong, the field is only marked invalid
}

}  // namespace quenlo
