// The resources of quenlo.exe that its code asks for by number.
#pragma once

#define QUENLO_ICON 1
