// Compiled by the layering tests with a front-end's include tree: the session, the window rules
// and the headers they include are there; the other front-end's windows (FORBIDDEN) are not.
#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/ConfigWindowRules.h"
#include "forms/ReviewDisplay.h"
#ifdef FORBIDDEN
#include FORBIDDEN
#endif
