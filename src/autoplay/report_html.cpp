// report.html: the report as a page of inline SVG charts and a table, written by hand since a
// few rectangles and lines need no plotting library.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "autoplay/report.h"

namespace autoplay {

namespace {
using Json = nlohmann::ordered_json;

// Curves, bars, strips and legends all take their colour here, which is what ties them together.
// Any skill other than the two named gets the blue.
const char* SkillColour(const std::string& skill) {
    if (skill == "novice") return "#e07b39";
    if (skill == "expert") return "#3a7d44";
    return "#2f6db5";
}

// Output longer than the buffer is cut off, not written past its end. With 0 decimals there is no
// decimal point: Num(66.7, 0) gives "67".
std::string Num(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Works for element text and for attributes in double quotes, the kind this page writes. A single
// quote passes unchanged, so the result must not go into an attribute delimited by single quotes.
std::string Escape(const std::string& s) {
    std::string out;
    // Each source character is looked at once, so the ampersands this adds are not escaped again.
    // Calling it twice on the same text would do that.
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// The label is both the text under the axis and the key of a slot. Level 12 gives "12" and arcade
// level 3 gives "A3", so the two kinds cannot share a slot; any other kind is labelled by its name
// alone.
std::string Label(const Json& d) {
    const std::string kind = d["kind"];
    if (kind == "level") return std::to_string(d["level"].get<int>());
    if (kind == "arcade") return "A" + std::to_string(d["level"].get<int>());  // arcade level
    return kind;
}

// The x axis: one slot per deal label, in report order; the skills in report order.
struct Layout {
    std::vector<std::string> labels;
    std::vector<std::string> skills;
    // The pointers refer into the report given to Arrange, which must outlive the Layout and stay
    // unchanged while it is in use.
    std::map<std::pair<std::string, std::string>, const Json*> cell;  // (label, skill) -> deal
};

Layout Arrange(const Json& report) {
    Layout l;
    // The loop variable has to be a reference: the address stored below must be that of the deal
    // in the report, not of a copy that ends with the iteration.
    for (const Json& d : report["deals"]) {
        const std::string label = Label(d), skill = d["skill"];
        // The search keeps the order of first appearance, which a set would replace by text order
        // and so put "10" before "2".
        if (std::find(l.labels.begin(), l.labels.end(), label) == l.labels.end()) l.labels.push_back(label);
        if (std::find(l.skills.begin(), l.skills.end(), skill) == l.skills.end()) l.skills.push_back(skill);
        // A label and skill that were not played together get no entry, so the charts look cells
        // up with find and skip the missing ones.
        l.cell[{label, skill}] = &d;
    }
    return l;
}

// The margins hold the axis numbers, the title and the strips with the labels, which leaves 268 -
// 28 - 52 = 188 for the plot's height.
constexpr double kLeft = 56, kRight = 16, kTop = 28, kBottom = 52, kHeight = 268;

// The axis step: 1, 2 or 5 times a power of ten, whole, that cuts [0, max] into at most `most`
// steps.
double TickStep(double max, int most) {
    // Candidates rise as 1, 2, 5, 10, 20, 50 and so on, and the first that fits is taken. For max
    // 100 and 5 steps, 10 reaches only 50 while 20 reaches 100, so the step is 20. The loop needs
    // no end condition because the power keeps growing.
    for (double power = 1;; power *= 10)
        for (double m : {1.0, 2.0, 5.0})
            if (max <= m * power * most) return m * power;
}

struct Frame {
    double width;
    double plotW;
    double slot;
    double max;  // the axis top, a whole number of ticks
    std::string svg;
    // The centre of slot i; the half keeps the first label and point clear of the axis.
    double X(size_t i) const { return kLeft + slot * (static_cast<double>(i) + 0.5); }
    // SVG's y grows downwards, so the scale is turned over: 0 lies at 216 and max at 28. It
    // divides by max, which StartChart keeps above 0.
    double Y(double v) const { return kTop + (kHeight - kTop - kBottom) * (1.0 - v / max); }
};

// A chart's frame: title, level labels and a value axis from 0 to at least `top`.
Frame StartChart(const Layout& l, const std::string& title, double top, const std::string& unit) {
    Frame f;
    // The slots share 760 pixels but never get narrower than 28: 10 labels get 76 each, while 40
    // get 28 each and widen the chart to a plot of 1120. The max with 1 avoids a division by zero
    // for a report with no deals.
    f.slot = std::max(28.0, 760.0 / std::max<size_t>(1, l.labels.size()));
    f.plotW = f.slot * static_cast<double>(l.labels.size());
    f.width = kLeft + f.plotW + kRight;
    // Raising the top to at least 1 ensures one tick or more; a top of 0 would make f.max 0 and Y
    // divide by it.
    const double step = TickStep(std::max(1.0, top), 5);
    // The small subtraction stops a quotient a hair above a whole number from adding an empty
    // tick. A top of 130 has step 50 and 2.6 steps, so 3 ticks and an axis up to 150.
    const int ticks = static_cast<int>(std::ceil(std::max(1.0, top) / step - 1e-9));
    f.max = step * ticks;
    // The svg element is left open; each chart appends its own marks to f.svg and closes it.
    f.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(f.width, 0) + "\" height=\"" + Num(kHeight, 0) +
            "\" role=\"img\" aria-label=\"" + Escape(title) + "\">\n";
    f.svg += "<text x=\"" + Num(kLeft, 0) + "\" y=\"18\" font-weight=\"bold\" font-size=\"14\" font-family=\"sans-serif\">" + Escape(title) + "</text>\n";
    // Both ends are included, so the axis line at 0 and the one at f.max are drawn as well. This
    // comes before the data, as SVG paints in document order and the grid has to lie beneath.
    for (int t = 0; t <= ticks; ++t) {
        const double v = step * t;
        const double y = f.Y(v);
        f.svg += "<line x1=\"" + Num(kLeft, 0) + "\" x2=\"" + Num(kLeft + f.plotW, 0) + "\" y1=\"" + Num(y) + "\" y2=\"" +
                 Num(y) + "\" stroke=\"#dddddd\"/>";
        f.svg += "<text x=\"" + Num(kLeft - 6, 0) + "\" y=\"" + Num(y + 4) + "\" font-size=\"11\" font-family=\"sans-serif\" fill=\"#555555\" text-anchor=\"end\">" +
                 Num(v, 0) + unit + "</text>\n";
    }
    // The labels sit 28 below the axis to leave room for what SkillStrips draws there: the strip
    // from 1 below and the initial's baseline at 13.
    for (size_t i = 0; i < l.labels.size(); ++i)
        f.svg += "<text x=\"" + Num(f.X(i)) + "\" y=\"" + Num(kHeight - kBottom + 28) +
                 "\" font-size=\"11\" font-family=\"sans-serif\" fill=\"#555555\" text-anchor=\"middle\">" + Escape(l.labels[i]) + "</text>";
    f.svg += "\n<text x=\"" + Num(kLeft + f.plotW / 2) + "\" y=\"" + Num(kHeight - 8) +
             "\" font-size=\"12\" font-family=\"sans-serif\" fill=\"#333333\" text-anchor=\"middle\">level</text>\n";
    return f;
}

// One bar per skill in each level's slot: where the skill's bar stands, and the strip in the
// skill's colour under it (with its initial where there is room) that says whose bar it is.
struct Bars {
    // The bar's full share of the slot; what is drawn is 2 pixels narrower, from x + 1, so that
    // neighbouring bars do not touch.
    double w;
    double X(const Frame& f, size_t level, size_t skill) const {
        // The bars together fill the middle 0.8 of the slot, leaving a tenth free on each side.
        // With a slot of 76 the first bar starts 30.4 left of the centre, and with three skills
        // each is about 20.3 wide.
        return f.X(level) - f.slot * 0.4 + w * static_cast<double>(skill);
    }
};

// The divisor is at least 1, so a report without skills gives no division by zero.
Bars BarsFor(const Frame& f, const Layout& l) { return {f.slot * 0.8 / static_cast<double>(std::max<size_t>(1, l.skills.size()))}; }

std::string SkillStrips(const Frame& f, const Layout& l, const Bars& b) {
    std::string s;
    const double y = kHeight - kBottom + 1;
    for (size_t i = 0; i < l.labels.size(); ++i)
        for (size_t si = 0; si < l.skills.size(); ++si) {
            const double x = b.X(f, i, si);
            // The same x + 1 and width - 2 as the charts' bars, so each strip lines up with the
            // bar above it; a change to one has to be made to the others.
            s += "<rect x=\"" + Num(x + 1) + "\" y=\"" + Num(y) + "\" width=\"" + Num(b.w - 2) + "\" height=\"3\" fill=\"" +
                 SkillColour(l.skills[si]) + "\"/>";
            // The initial is dropped where it would not fit, as with three skills in the narrowest
            // slot (28 * 0.8 / 3, about 7.5), and where a single skill leaves nothing to tell
            // apart.
            if (b.w >= 10 && l.skills.size() > 1)
                s += "<text x=\"" + Num(x + b.w / 2) + "\" y=\"" + Num(y + 12) +
                     "\" font-size=\"8\" font-family=\"sans-serif\" fill=\"" + SkillColour(l.skills[si]) +
                     "\" text-anchor=\"middle\">" + Escape(l.skills[si].substr(0, 1)) + "</text>";
        }
    return s + "\n";
}

std::string Legend(const Layout& l, const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    std::string s = "<p class=\"legend\">";
    for (auto& skill : l.skills)
        s += "<span><i style=\"background:" + std::string(SkillColour(skill)) + "\"></i>" + Escape(skill) + "</span>";
    // These names are escaped but the colours go in as they are, so callers must pass plain colour
    // values.
    for (auto& [name, colour] : extra) s += "<span><i style=\"background:" + colour + "\"></i>" + Escape(name) + "</span>";
    return s + "</p>\n";
}

// The legend drawn inside a chart, so the picture stands alone (the README shows one).
std::string SvgLegend(const Frame& f, const Layout& l) {
    std::string s;
    // Each entry gets a fixed 90 pixels and the row ends at the plot's right edge: three skills on
    // a 760 plot start at 56 + 760 - 270 = 546. It shares the top margin with the title.
    double x = kLeft + f.plotW - 90.0 * static_cast<double>(l.skills.size());
    for (auto& skill : l.skills) {
        s += "<rect x=\"" + Num(x) + "\" y=\"8\" width=\"12\" height=\"12\" fill=\"" + SkillColour(skill) + "\"/>";
        s += "<text x=\"" + Num(x + 17) + "\" y=\"18\" font-size=\"12\" font-family=\"sans-serif\">" + Escape(skill) + "</text>";
        x += 90;
    }
    return s + "\n";
}

// Returns a bare svg element with no XML declaration, since ReportHtml puts it straight into the
// page; the public overload adds the declaration for a file of its own.
std::string ClearRateSvg(const Layout& l) {
    Frame f = StartChart(l, "Clear rate per level", 100, "%");
    f.svg += SvgLegend(f, l);
    for (auto& skill : l.skills) {
        // The dots are gathered apart from the line's points so that they come after the polyline
        // and are painted over it.
        std::string points, dots;
        for (size_t i = 0; i < l.labels.size(); ++i) {
            auto it = l.cell.find({l.labels[i], skill});
            // A deal this skill did not play adds no point, so the line runs straight from the
            // neighbour before it to the one after.
            if (it == l.cell.end()) continue;
            // The report keeps the rate as a fraction, while the axis runs to 100.
            const double rate = (*it->second)["clear_rate"].get<double>() * 100.0;
            points += Num(f.X(i)) + "," + Num(f.Y(rate)) + " ";
            dots += "<circle cx=\"" + Num(f.X(i)) + "\" cy=\"" + Num(f.Y(rate)) + "\" r=\"3.5\" fill=\"" +
                    SkillColour(skill) + "\"><title>" + Escape(skill + ", " + l.labels[i] + ": " + Num(rate, 0)) +
                    " %</title></circle>";
        }
        f.svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(SkillColour(skill)) + "\" points=\"" +
                 points + "\"/>" + dots + "\n";
    }
    return f.svg + "</svg>\n";
}

std::string BarLegend(const Layout& l) {
    std::string s = "<p class=\"legend\">Bars left to right in each level:";
    for (auto& skill : l.skills)
        s += " <span><i style=\"background:" + std::string(SkillColour(skill)) + "\"></i>" + Escape(skill) + "</span>";
    return s + " (the strip under each bar)</p>\n";
}

std::string TimeLeftChart(const Layout& l) {
    // The axis shows the full clock at least and grows when a share exceeds it: an upper quartile
    // of 1.3 makes the top 130 and the axis 150. Checking q3 is enough, as q1 and the median
    // cannot lie above it.
    double top = 100;
    for (auto& [k, d] : l.cell)
        if (!(*d)["time_left_share"].is_null()) top = std::max(top, (*d)["time_left_share"]["q3"].get<double>() * 100.0);
    Frame f = StartChart(l, "Time left when cleared, share of the level's clock (quartiles, median)", top, "%");
    const Bars bars = BarsFor(f, l);
    for (size_t si = 0; si < l.skills.size(); ++si) {
        const std::string& skill = l.skills[si];
        for (size_t i = 0; i < l.labels.size(); ++i) {
            auto it = l.cell.find({l.labels[i], skill});
            // The share is null when the skill cleared no run with a clock; the slot then shows
            // just the strip, not a bar at 0.
            if (it == l.cell.end() || (*it->second)["time_left_share"].is_null()) continue;
            const Json& t = (*it->second)["time_left_share"];
            const double q1 = t["q1"].get<double>() * 100, median = t["median"].get<double>() * 100,
                         q3 = t["q3"].get<double>() * 100;
            const double x = bars.X(f, i, si), w = bars.w;
            // y1 is the upper edge although it comes from the larger value, because Y falls as the
            // value rises; y0 - y1 is thus not negative.
            const double y1 = f.Y(q3), y0 = f.Y(q1), ym = f.Y(median);
            // A height of at least 1 keeps the box visible when both quartiles coincide, as they
            // do for a single cleared run.
            f.svg += "<rect x=\"" + Num(x + 1) + "\" y=\"" + Num(y1) + "\" width=\"" + Num(w - 2) + "\" height=\"" +
                     Num(std::max(1.0, y0 - y1)) + "\" fill=\"" + SkillColour(skill) + "\" fill-opacity=\"0.35\" stroke=\"" +
                     SkillColour(skill) + "\"><title>" +
                     Escape(skill + ", " + l.labels[i] + ": median " + Num(median, 0) + " % of the clock") + "</title></rect>";
            // Drawn after its box, so the median stays readable on top of the fill.
            f.svg += "<line x1=\"" + Num(x + 1) + "\" x2=\"" + Num(x + w - 1) + "\" y1=\"" + Num(ym) + "\" y2=\"" + Num(ym) +
                     "\" stroke=\"" + SkillColour(skill) + "\" stroke-width=\"2\"/>";
        }
    }
    return f.svg + SkillStrips(f, l, bars) + "</svg>\n" + BarLegend(l);
}

std::string LossChart(const Layout& l) {
    int top = 1;
    // The number of runs bounds every stack, as losses and faults are separate plays of the same
    // group. A bar reaching that height means nothing was cleared, provided the group has as many
    // runs as the largest.
    for (auto& [k, d] : l.cell) top = std::max(top, (*d)["runs"].get<int>());
    Frame f = StartChart(l, "Causes of loss (plays per level; one bar per skill)", top, "");
    const Bars bars = BarsFor(f, l);
    // The order is the stacking order from the axis up. The first three names are keys of the
    // deal's "losses"; "fault" is not, and is read from "faults" below. The colours are repeated
    // in the legend at the end and must agree with it.
    const std::vector<std::pair<std::string, std::string>> causes = {
        {"full_bar", "#c0392b"}, {"no_match", "#8e44ad"}, {"time_out", "#f1c40f"}, {"fault", "#555555"}};
    for (size_t si = 0; si < l.skills.size(); ++si) {
        for (size_t i = 0; i < l.labels.size(); ++i) {
            auto it = l.cell.find({l.labels[i], l.skills[si]});
            if (it == l.cell.end()) continue;
            const Json& d = *it->second;
            const double x = bars.X(f, i, si);
            double base = 0;
            for (auto& [cause, colour] : causes) {
                const int n = cause == "fault" ? d["faults"].get<int>() : d["losses"].value(cause, 0);
                // A cause that did not occur gets no rectangle, and so no empty tooltip.
                if (n == 0) continue;
                // Each cause stands on the ones before it: 3 full bars and 2 time-outs give blocks
                // from 0 to 3 and from 3 to 5. This top is a pixel position and hides the axis top
                // of the same name.
                const double top = f.Y(base + n), bottom = f.Y(base);
                f.svg += "<rect x=\"" + Num(x + 1) + "\" y=\"" + Num(top) + "\" width=\"" + Num(bars.w - 2) + "\" height=\"" +
                         Num(bottom - top) + "\" fill=\"" + colour + "\"><title>" +
                         Escape(l.skills[si] + ", " + l.labels[i] + ": " + std::to_string(n) + " " + cause) +
                         "</title></rect>";
                base += n;
            }
        }
    }
    // The first legend gets a Layout without skills, so it lists the causes alone; the skills
    // follow in BarLegend, as the bars' colours here stand for causes and only the strips show the
    // skill.
    return f.svg + SkillStrips(f, l, bars) + "</svg>\n" +
           Legend({l.labels, {}, {}}, {{"full bar", "#c0392b"}, {"no match possible", "#8e44ad"}, {"time-out", "#f1c40f"},
                                       {"fault", "#555555"}}) +
           BarLegend(l);
}

// An arcade level's ingots collected against its target; blank for a table level.
std::string Ingots(const Json& d) {
    // BuildReport writes this key for arcade deals alone, so its presence is the test for the
    // kind.
    if (!d.contains("ingots")) return "";
    const Json& i = d["ingots"];
    return Num(i["q1"].get<double>(), 0) + " / " + Num(i["median"].get<double>(), 0) + " / " + Num(i["q3"].get<double>(), 0) +
           " of " + std::to_string(d["target"].get<int>());
}

// What a clear costs in videos (props bought, revives), per level and skill; drawn only when
// the bots watched any.
std::string VideoChart(const Layout& l) {
    double top = 1;
    bool any = false;
    for (auto& [k, d] : l.cell) {
        const Json& v = (*d)["videos"];
        // The total includes lost plays, so the chart can appear even when no deal was cleared,
        // with strips but no bars.
        any = any || v["total"].get<int>() > 0;
        if (!v["per_cleared_deal"].is_null()) top = std::max(top, v["per_cleared_deal"].get<double>());
    }
    // The caller joins the charts as strings, so an empty one leaves no trace in the page.
    if (!any) return "";
    Frame f = StartChart(l, "Videos watched per cleared deal (mean; none drawn where nothing was cleared)", top, "");
    const Bars bars = BarsFor(f, l);
    for (size_t si = 0; si < l.skills.size(); ++si)
        for (size_t i = 0; i < l.labels.size(); ++i) {
            auto it = l.cell.find({l.labels[i], l.skills[si]});
            if (it == l.cell.end() || (*it->second)["videos"]["per_cleared_deal"].is_null()) continue;
            const double v = (*it->second)["videos"]["per_cleared_deal"].get<double>();
            const double x = bars.X(f, i, si), y = f.Y(v);
            // The minimum height of 1 makes a mean of 0 videos visible as a sliver, which sets it
            // apart from a deal never cleared, where the null test above draws nothing.
            f.svg += "<rect x=\"" + Num(x + 1) + "\" y=\"" + Num(y) + "\" width=\"" + Num(bars.w - 2) + "\" height=\"" +
                     Num(std::max(1.0, f.Y(0) - y)) + "\" fill=\"" + SkillColour(l.skills[si]) + "\"><title>" +
                     Escape(l.skills[si] + ", " + l.labels[i] + ": " + Num(v) + " videos per cleared deal") + "</title></rect>";
        }
    return f.svg + SkillStrips(f, l, bars) + "</svg>\n" + BarLegend(l);
}

// Takes a fraction that must not be null: 0.667 gives "67". The sign is left to the column's
// heading.
std::string Percent(const Json& share) { return Num(share.get<double>() * 100, 0); }

std::string Table(const Json& report) {
    // The 17 headings match the cells of each row below by position alone, so a column has to be
    // added or moved in both places.
    std::string s = "<table>\n<tr><th>deal</th><th>skill</th><th>runs</th><th>cleared</th><th>clock (s)</th>"
                    "<th>time left q1 / median / q3 (% of the clock)</th><th>taps (median)</th>"
                    "<th>ingots q1 / median / q3 of target</th><th>props 1-4</th>"
                    "<th>revives</th><th>videos per cleared deal</th><th>full bar</th><th>no match possible</th>"
                    "<th>time-out</th><th>losses with tiles no longer splitting (median tap)</th><th>faults</th>"
                    "<th>replays of losses</th></tr>\n";
    for (const Json& d : report["deals"]) {
        const Json& t = d["time_left_share"];
        // A null spread leaves the cell blank, so it cannot be mistaken for 0 % left.
        const std::string left = t.is_null() ? "" : Percent(t["q1"]) + " / " + Percent(t["median"]) + " / " + Percent(t["q3"]);
        const Json& perClear = d["videos"]["per_cleared_deal"];
        const std::string videos = perClear.is_null() ? "" : Num(perClear.get<double>());
        std::string props, replays, split;
        // The count is tested first because at_tap is null when there were no such losses, and its
        // median could not be read. Four losses with a median at tap 37 show as "4 (37)".
        if (const Json& lost = d["split_lost"]; lost.is_object() && lost["losses"].get<int>() > 0)
            split = std::to_string(lost["losses"].get<int>()) + " (" + Num(lost["at_tap"]["median"].get<double>(), 0) + ")";
        for (auto& p : d["props_used"]) props += (props.empty() ? "" : " / ") + std::to_string(p.get<int>());
        for (auto& r : d["loss_replays"]) {
            // The path is relative to the report folder, so the link works while the page stays
            // there. It is escaped both for the link and for the tooltip, as each is an attribute.
            const std::string file = r["replay"].get<std::string>();
            replays += std::string(replays.empty() ? "" : " ") + "<a href=\"" + Escape(file) + "\" title=\"quorbel --replay " +
                       Escape(file) + "\">run " + std::to_string(r["run"].get<int>()) + "</a>";
        }
        // Label's text is escaped like the other strings, while the numbers go in as formatted.
        // The taps median is read without a null test because each play adds a tap count, so a
        // group has at least one.
        s += "<tr><td>" + Escape(Label(d)) + "</td><td>" + Escape(d["skill"].get<std::string>()) + "</td><td>" +
             std::to_string(d["runs"].get<int>()) + "</td><td>" + Num(d["clear_rate"].get<double>() * 100, 0) + " %</td><td>" +
             Num(d["clock"].get<double>(), 0) + "</td><td>" + left + "</td><td>" + Num(d["taps"]["median"].get<double>(), 0) +
             "</td><td>" + Ingots(d) + "</td><td>" + props + "</td><td>" + std::to_string(d["revives"].get<int>()) + "</td><td>" + videos + "</td><td>" +
             std::to_string(d["losses"].value("full_bar", 0)) + "</td><td>" + std::to_string(d["losses"].value("no_match", 0)) +
             "</td><td>" + std::to_string(d["losses"].value("time_out", 0)) + "</td><td>" + split + "</td><td>" +
             std::to_string(d["faults"].get<int>()) +
             "</td><td>" + replays + "</td></tr>\n";
    }
    return s + "</table>\n";
}
}  // namespace

std::string ClearRateSvg(const Json& report) {
    // Arrange returns a Layout, so the inner call picks the overload above and not this function
    // again.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + ClearRateSvg(Arrange(report));
}

std::string ReportHtml(const Json& report) {
    // One Layout serves all the charts, which gives them the same slots, skill order and colours.
    // It points into report, which the caller keeps alive for the length of this call.
    const Layout l = Arrange(report);
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Quorbel level balance</title>\n"
        "<style>body{font:14px sans-serif;margin:24px;color:#222;max-width:1100px}"
        "svg{display:block;margin-top:18px}.legend span{margin-right:16px}"
        ".legend i{display:inline-block;width:12px;height:12px;margin-right:5px;vertical-align:-1px}"
        "table{border-collapse:collapse;margin-top:24px}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}"
        "code{background:#f4f4f4;padding:2px 4px}</style></head><body>\n"
        "<h1>Quorbel level balance</h1>\n<p>Made by <code>" +
        Escape(report.value("command", "")) + "</code></p>\n";
    // Each chart returns a finished piece of markup and changes nothing shared, so pieces can be
    // reordered or removed here without touching the others.
    page += ClearRateSvg(l) + TimeLeftChart(l) + LossChart(l) + VideoChart(l) + Table(report);
    const Json& faults = report["faults"];
    page += "<h2>Faults</h2>\n";
    if (faults.empty()) page += "<p>None.</p>\n";
    else {
        page += "<ul>\n";
        for (const Json& f : faults) {
            const std::string replay = f.value("replay", "");
            // The text is joined first and escaped as a whole, so the fault's message cannot break
            // the list's markup.
            page += "<li>" + Escape(f["kind"].get<std::string>() + " " + std::to_string(f["level"].get<int>()) + ", " +
                                    f["skill"].get<std::string>() + ", run " + std::to_string(f["run"].get<int>()) + ": " +
                                    f["fault"].get<std::string>());
            // The path is empty when no replay was kept for the fault, and the note is then left
            // out.
            if (!replay.empty()) page += " (replay: <code>" + Escape(replay) + "</code>)";
            page += "</li>\n";
        }
        page += "</ul>\n";
    }
    return page + "</body></html>\n";
}

}  // namespace autoplay
