/*
 * Holds the channels' starting settings, where a row's position is its channel number.
 */
#include "acquisition/Channels.h"

namespace quenlo {
namespace {

constexpr double LvdtScale = 1.0 / 1400;

}  // namespace

// The temperature heading is split after \xB0 because the escape would otherwise take the F as one
// more hexadecimal digit.
const ChannelTable DefaultChannels{{
    {0x0000, 0, LvdtScale, "LVDT1", false},
    {0x1000, 0, LvdtScale, "LVDT2", false},
    {0x2000, 0, LvdtScale, "LVDT3", false},
    {0x3000, 0, LvdtScale, "LVDT4", false},
    {0x4000, 0, LvdtScale, "LVDT5", false},
    {0x5000, 0, LvdtScale, "LVDT6", false},
    {0x6000, 0, LvdtScale, "LVDT7", false},
    {0x7000, 0, LvdtScale, "LVDT8", false},
    {0x0014, 0, 1.0,
     "Temp(\xB0"
     "F)",
     true},
    {0x2010, 0, 1.0, "AIM3", false},
    {0x4010, 0, 1.0, "AIM5", false},
    {0x6010, 0, 1.0, "AIM7", false},
    {0x7010, 0, 1.0, "AIM8", false},
}};

}  // namespace quenlo
