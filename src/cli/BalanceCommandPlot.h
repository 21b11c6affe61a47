#pragma once
#include <string>

#include "core/AnalyseBalance.h"

namespace mirelux {

// The report drawn as an SVG picture for a designer: the pets met over the days (median
// of each profile, with its 10th to 90th percentile band) above the gold over the days.
std::string balancePlot(const BalanceReport& report);

}  // namespace mirelux
