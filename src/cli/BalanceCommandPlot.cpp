/*
 * Builds the picture as one string of SVG text, with two panels of the same width stacked above
 * each other and a legend to their right. balancePlot() settles the scales from the report and the
 * goal bands, then has panel() draw each chart, handing it a function that picks the figure to
 * plot from a day. Drawing order matters, because SVG paints later elements over earlier ones:
 * background, grid, marks, then the profiles' curves.
 */
#include "cli/BalanceCommandPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

#include "core/AnalyseBalanceGoals.h"

namespace mirelux {

namespace {

constexpr double WIDTH = 900, HEIGHT = 680;
// The second panel starts at 40 + 250 + 70 = 360 and ends at 610, which leaves 70 of the height
// for its day labels. RIGHT is the strip that holds the legend.
constexpr double LEFT = 70, RIGHT = 170, TOP = 40, PANEL = 250, GAP = 70;

const char* colour(PlayerProfile p) {
  switch (p) {
    case PlayerProfile::Steady:
      return "#1f77b4";
    case PlayerProfile::Collector:
      return "#d62728";
    case PlayerProfile::Casual:
      return "#2ca02c";
  }
  return "#000000";
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Makes text fit to stand between tags. Quotes stay as they are, so the result is not for use
// inside an attribute.
std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// A round step for about `marks` marks up to `top`.
double niceStep(double top, int marks) {
  // The floor of 1e-9 keeps the logarithm finite when `top` is 0. For 230 and 5 marks `raw` is 46
  // and `scale` 10, and the first multiple to reach 46 is 50.
  const double raw = std::max(top / marks, 1e-9);
  const double scale = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * scale >= raw) return m * scale;
  return 10 * scale;
}

// One panel: axes, grid, and for each profile a band (p10..p90) and a median line of the
// figure `pick` gives for a day.
void panel(std::ostringstream& o, const BalanceReport& r, double y0, const std::string& title, double top,
           const std::function<const Spread&(const DayFigures&)>& pick, std::optional<double> goalLine,
           const std::vector<std::pair<double, std::string>>& dayMarks) {
  const int days = r.setup.days;
  const double plotWidth = WIDTH - LEFT - RIGHT;
  // Day 0 lies on the left edge: with 40 days, day 10 falls at 70 + 660 * 10 / 40 = 235.
  auto x = [&](double day) { return LEFT + plotWidth * day / std::max(1, days); };
  // SVG's y grows downwards, so `top` maps to y0 and 0 to the bottom edge. Values beyond the scale
  // are held at the edge; `top` must be above 0.
  auto y = [&](double v) { return y0 + PANEL - PANEL * std::clamp(v / top, 0.0, 1.0); };

  o << "<text x=\"" << LEFT << "\" y=\"" << num(y0 - 10) << "\" font-size=\"15\" font-weight=\"bold\">" << escape(title)
    << "</text>\n";
  const double ystep = niceStep(top, 5);
  for (double v = 0; v <= top + 1e-9; v += ystep) {
    o << "<line x1=\"" << LEFT << "\" y1=\"" << num(y(v)) << "\" x2=\"" << num(LEFT + plotWidth) << "\" y2=\""
      << num(y(v)) << "\" stroke=\"#dddddd\"/>\n";
    o << "<text x=\"" << num(LEFT - 6) << "\" y=\"" << num(y(v) + 4) << "\" font-size=\"11\" text-anchor=\"end\">"
      << static_cast<long long>(std::llround(v)) << "</text>\n";
  }
  // At least one day apart, since the labels are whole days: 3 days alone would give steps of 0.5.
  const double xstep = std::max(1.0, niceStep(days, 10));
  for (double d = 0; d <= days + 1e-9; d += xstep) {
    o << "<line x1=\"" << num(x(d)) << "\" y1=\"" << num(y0) << "\" x2=\"" << num(x(d)) << "\" y2=\"" << num(y0 + PANEL)
      << "\" stroke=\"#eeeeee\"/>\n";
    o << "<text x=\"" << num(x(d)) << "\" y=\"" << num(y0 + PANEL + 16) << "\" font-size=\"11\" text-anchor=\"middle\">"
      << static_cast<long long>(d) << "</text>\n";
  }
  o << "<text x=\"" << num(LEFT + plotWidth / 2) << "\" y=\"" << num(y0 + PANEL + 32)
    << "\" font-size=\"11\" text-anchor=\"middle\">days</text>\n";
  o << "<rect x=\"" << LEFT << "\" y=\"" << num(y0) << "\" width=\"" << num(plotWidth) << "\" height=\"" << PANEL
    << "\" fill=\"none\" stroke=\"#888888\"/>\n";
  if (goalLine) {
    o << "<line x1=\"" << LEFT << "\" y1=\"" << num(y(*goalLine)) << "\" x2=\"" << num(LEFT + plotWidth) << "\" y2=\""
      << num(y(*goalLine)) << "\" stroke=\"#555555\" stroke-dasharray=\"6 4\"/>\n";
    o << "<text x=\"" << num(LEFT + 4) << "\" y=\"" << num(y(*goalLine) - 4) << "\" font-size=\"11\" fill=\"#555555\">"
      << static_cast<long long>(std::llround(*goalLine)) << "</text>\n";
  }
  // The goals' days, where the days simulated reach them.
  double labelY = y0 + PANEL - 8;
  for (const auto& [day, label] : dayMarks) {
    if (day > days) continue;
    o << "<line x1=\"" << num(x(day)) << "\" y1=\"" << num(y0) << "\" x2=\"" << num(x(day)) << "\" y2=\""
      << num(y0 + PANEL) << "\" stroke=\"#999999\" stroke-dasharray=\"2 3\"/>\n";
    o << "<text x=\"" << num(x(day) + 3) << "\" y=\"" << num(labelY) << "\" font-size=\"10\" fill=\"#777777\">"
      << escape(label) << "</text>\n";
    // Each label drawn moves the next one up a row, which keeps the labels of close days apart; a
    // skipped mark takes no row.
    labelY -= 12;
  }

  for (const ProfileFigures& p : r.profiles) {
    std::string band, line;
    // byDay[0] holds the end of day 1, hence x(d + 1). The band runs along p90 from left to right
    // here and back along p10 in the next loop, so that Z closes it into an outline that can be
    // filled.
    for (int d = 0; d < static_cast<int>(p.byDay.size()); ++d) {
      const Spread& s = pick(p.byDay[static_cast<std::size_t>(d)]);
      band += (d == 0 ? "M" : "L") + num(x(d + 1)) + "," + num(y(s.p90.value_or(0))) + " ";
      line += (d == 0 ? "M" : "L") + num(x(d + 1)) + "," + num(y(s.median.value_or(0))) + " ";
    }
    for (int d = static_cast<int>(p.byDay.size()) - 1; d >= 0; --d)
      band += "L" + num(x(d + 1)) + "," + num(y(pick(p.byDay[static_cast<std::size_t>(d)]).p10.value_or(0))) + " ";
    if (!p.byDay.empty()) {
      o << "<path d=\"" << band << "Z\" fill=\"" << colour(p.profile) << "\" fill-opacity=\"0.15\" stroke=\"none\"/>\n";
      o << "<path d=\"" << line << "\" fill=\"none\" stroke=\"" << colour(p.profile) << "\" stroke-width=\"2\"/>\n";
    }
  }
}

}  // namespace

std::string balancePlot(const BalanceReport& r) {
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << WIDTH << "\" height=\"" << HEIGHT << "\" viewBox=\"0 0 "
    << WIDTH << " " << HEIGHT << "\" font-family=\"sans-serif\">\n";
  o << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

  // Starting from 100 keeps the scale above 0 when no profile has gold. Looking at p90 is enough,
  // as the median and p10 do not lie above it.
  double topGold = 100;
  for (const ProfileFigures& p : r.profiles)
    for (const DayFigures& d : p.byDay) topGold = std::max(topGold, d.gold.p90.value_or(0));
  // Rounded up to a whole step, so that the top edge is a grid line: 230 has steps of 50 and
  // becomes 250.
  topGold = std::ceil(topGold / niceStep(topGold, 5)) * niceStep(topGold, 5);
  const double pets = static_cast<double>(r.petNames.size());

  const BalanceGoalBands goals;
  const std::vector<std::pair<double, std::string>> marks = {
      {goals.collectorLeast, "collector: at least day " + std::to_string(static_cast<int>(goals.collectorLeast))},
      {goals.steadyLeast, "steady: from day " + std::to_string(static_cast<int>(goals.steadyLeast))},
      {goals.steadyMost, "steady: to day " + std::to_string(static_cast<int>(goals.steadyMost))},
      {goals.casualMost, "casual: by day " + std::to_string(static_cast<int>(goals.casualMost))}};
  // The two spare units keep the goal line off the top edge. The lambda must name its return type:
  // left to deduction it would return a copy, and the reference panel() receives would dangle.
  panel(
      o, r, TOP, "Pets met (median, band: 10th to 90th percentile)", std::max(1.0, pets + 2),
      [](const DayFigures& d) -> const Spread& { return d.pets; }, pets, marks);
  panel(o, r, TOP + PANEL + GAP, "Gold at the day's end", topGold,
        [](const DayFigures& d) -> const Spread& { return d.gold; }, std::nullopt, {});

  double ly = TOP + 10;
  const double lx = WIDTH - RIGHT + 16;
  for (const ProfileFigures& p : r.profiles) {
    o << "<rect x=\"" << num(lx) << "\" y=\"" << num(ly) << "\" width=\"14\" height=\"14\" fill=\"" << colour(p.profile)
      << "\"/>\n";
    o << "<text x=\"" << num(lx + 20) << "\" y=\"" << num(ly + 12) << "\" font-size=\"13\">" << profileName(p.profile)
      << "</text>\n";
    // No median is worded as a day after the last one simulated.
    const auto& m = p.daysToComplete.median;
    o << "<text x=\"" << num(lx + 20) << "\" y=\"" << num(ly + 28) << "\" font-size=\"11\" fill=\"#555555\">"
      << (m ? "all pets: day " + num(*m) : "all pets: after day " + std::to_string(r.setup.days)) << "</text>\n";
    ly += 46;
  }
  o << "<text x=\"" << num(lx) << "\" y=\"" << num(ly + 10) << "\" font-size=\"11\" fill=\"#555555\">"
    << r.setup.players << " players each</text>\n";
  o << "<text x=\"" << num(lx) << "\" y=\"" << num(ly + 26) << "\" font-size=\"11\" fill=\"#555555\">seed "
    << r.setup.seed << "</text>\n";
  o << "</svg>\n";
  return o.str();
}

}  // namespace mirelux
