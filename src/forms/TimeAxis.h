// A plot's time axis: the steps its labels stand at, the labels as the local time reads there
// (the date where they fall on a midnight), and the time the cursor's readout and the plot's
// state give, with the date once the plot spans more than a day.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/Look.h"
#include "forms/PlotNavigation.h"
#include "forms/ValueAxis.h"
#include "platform/Clock.h"

namespace quenlo {

// The step between time labels for a plot whose column holds `msPerColumn`: the smallest whole
// step of the local time that puts them TimeLabelWidth or more apart, from a second to a year
// (whole years beyond).
uint64_t TimeStep(double msPerColumn);

// The time labels of `window` over a data area `area`: at whole steps of the local time, whose
// time 0 is `started`; "HH:MM:SS" below a minute's step, "HH:MM" above, "MM/DD" at a midnight,
// "YYYY" at a new year's day where the steps are years.
std::vector<AxisLabel> TimeLabels(const LocalTime& started, const PlotWindow& window,
                                  const Rect& area);

// The time `ms` after `started` as the plot says it, in a run whose last record is at `lastMs`:
// "HH:MM:SS" where the run lasts a day or less; "MM/DD HH:MM:SS" where the window or the run
// spans more than a day, and the time of day alone would not say which day it is;
// "MM/DD HH:MM:SS YYYY" where the window spans more than a year.
std::string PlotTimeText(const LocalTime& started, uint64_t ms, const PlotWindow& window,
                         uint64_t lastMs);

}  // namespace quenlo
