// The operator's regional decimal separator, as the program last read it. The windows read it at
// start and again when the system announces a change of regional settings; rows and fields use
// whatever it is at the moment they are written or parsed.
#pragma once

namespace quenlo {

extern char DecimalSeparator;

}  // namespace quenlo
