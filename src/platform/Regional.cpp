#include "platform/Regional.h"

namespace quenlo {

char DecimalSeparator = '.';

}  // namespace quenlo
