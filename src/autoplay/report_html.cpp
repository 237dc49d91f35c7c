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

const char* SkillColour(const std::string& skill) {
    if (skill == "novice") return "#e07b39";
    if (skill == "expert") return "#3a7d44";
    return "#2f6db5";
}

std::string Num(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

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
    std::map<std::pair<std::string, std::string>, const Json*> cell;  // (label, skill) -> deal
};

Layout Arrange(const Json& report) {
    Layout l;
    for (const Json& d : report["deals"]) {
        const std::string label = Label(d), skill = d["skill"];
        if (std::find(l.labels.begin(), l.labels.end(), label) == l.labels.end()) l.labels.push_back(label);
        if (std::find(l.skills.begin(), l.skills.end(), skill) == l.skills.end()) l.skills.push_back(skill);
        l.cell[{label, skill}] = &d;
    }
    return l;
}

constexpr double kLeft = 56, kRight = 16, kTop = 28, kBottom = 44, kHeight = 260;

struct Frame {
    double width;
    double plotW;
    double slot;
    std::string svg;
    double X(size_t i) const { return kLeft + slot * (static_cast<double>(i) + 0.5); }
    double Y(double v, double max) const { return kTop + (kHeight - kTop - kBottom) * (1.0 - v / max); }
};

Frame StartChart(const Layout& l, const std::string& title, double max, const std::string& unit, int ticks) {
    Frame f;
    f.slot = std::max(28.0, 760.0 / std::max<size_t>(1, l.labels.size()));
    f.plotW = f.slot * static_cast<double>(l.labels.size());
    f.width = kLeft + f.plotW + kRight;
    f.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(f.width, 0) + "\" height=\"" + Num(kHeight, 0) +
            "\" role=\"img\" aria-label=\"" + Escape(title) + "\">\n";
    f.svg += "<text x=\"" + Num(kLeft, 0) + "\" y=\"18\" font-weight=\"bold\" font-size=\"14\" font-family=\"sans-serif\">" + Escape(title) + "</text>\n";
    for (int t = 0; t <= ticks; ++t) {
        const double v = max * t / ticks;
        const double y = f.Y(v, max);
        f.svg += "<line x1=\"" + Num(kLeft, 0) + "\" x2=\"" + Num(kLeft + f.plotW, 0) + "\" y1=\"" + Num(y) + "\" y2=\"" +
                 Num(y) + "\" stroke=\"#dddddd\"/>";
        f.svg += "<text x=\"" + Num(kLeft - 6, 0) + "\" y=\"" + Num(y + 4) + "\" font-size=\"11\" font-family=\"sans-serif\" fill=\"#555555\" text-anchor=\"end\">" +
                 Num(v, 0) + unit + "</text>\n";
    }
    for (size_t i = 0; i < l.labels.size(); ++i)
        f.svg += "<text x=\"" + Num(f.X(i)) + "\" y=\"" + Num(kHeight - kBottom + 16) +
                 "\" font-size=\"11\" font-family=\"sans-serif\" fill=\"#555555\" text-anchor=\"middle\">" + Escape(l.labels[i]) + "</text>";
    f.svg += "\n<text x=\"" + Num(kLeft + f.plotW / 2) + "\" y=\"" + Num(kHeight - 8) +
             "\" font-size=\"12\" font-family=\"sans-serif\" fill=\"#333333\" text-anchor=\"middle\">level</text>\n";
    return f;
}

std::string Legend(const Layout& l, const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    std::string s = "<p class=\"legend\">";
    for (auto& skill : l.skills)
        s += "<span><i style=\"background:" + std::string(SkillColour(skill)) + "\"></i>" + Escape(skill) + "</span>";
    for (auto& [name, colour] : extra) s += "<span><i style=\"background:" + colour + "\"></i>" + Escape(name) + "</span>";
    return s + "</p>\n";
}

// The legend drawn inside a chart, so the picture stands alone (the README shows one).
std::string SvgLegend(const Frame& f, const Layout& l) {
    std::string s;
    double x = kLeft + f.plotW - 90.0 * static_cast<double>(l.skills.size());
    for (auto& skill : l.skills) {
        s += "<rect x=\"" + Num(x) + "\" y=\"8\" width=\"12\" height=\"12\" fill=\"" + SkillColour(skill) + "\"/>";
        s += "<text x=\"" + Num(x + 17) + "\" y=\"18\" font-size=\"12\" font-family=\"sans-serif\">" + Escape(skill) + "</text>";
        x += 90;
    }
    return s + "\n";
}

std::string ClearRateSvg(const Layout& l) {
    Frame f = StartChart(l, "Clear rate per level", 100, "%", 5);
    f.svg += SvgLegend(f, l);
    for (auto& skill : l.skills) {
        std::string points, dots;
        for (size_t i = 0; i < l.labels.size(); ++i) {
            auto it = l.cell.find({l.labels[i], skill});
            if (it == l.cell.end()) continue;
            const double rate = (*it->second)["clear_rate"].get<double>() * 100.0;
            points += Num(f.X(i)) + "," + Num(f.Y(rate, 100)) + " ";
            dots += "<circle cx=\"" + Num(f.X(i)) + "\" cy=\"" + Num(f.Y(rate, 100)) + "\" r=\"3.5\" fill=\"" +
                    SkillColour(skill) + "\"><title>" + Escape(skill + ", " + l.labels[i] + ": " + Num(rate, 0)) +
                    " %</title></circle>";
        }
        f.svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(SkillColour(skill)) + "\" points=\"" +
                 points + "\"/>" + dots + "\n";
    }
    return f.svg + "</svg>\n";
}

std::string TimeLeftChart(const Layout& l) {
    double max = 60;
    for (auto& [k, d] : l.cell) max = std::max(max, (*d)["time_left"]["q3"].get<double>());
    max = std::ceil(max / 60.0) * 60.0;
    Frame f = StartChart(l, "Time left on the clock when cleared (quartiles, median)", max, " s", 4);
    const double w = f.slot * 0.8 / std::max<size_t>(1, l.skills.size());
    for (size_t si = 0; si < l.skills.size(); ++si) {
        const std::string& skill = l.skills[si];
        for (size_t i = 0; i < l.labels.size(); ++i) {
            auto it = l.cell.find({l.labels[i], skill});
            if (it == l.cell.end() || (*it->second)["cleared"].get<int>() == 0) continue;
            const Json& t = (*it->second)["time_left"];
            const double x = f.X(i) - f.slot * 0.4 + w * static_cast<double>(si);
            const double y1 = f.Y(t["q3"].get<double>(), max), y0 = f.Y(t["q1"].get<double>(), max);
            const double ym = f.Y(t["median"].get<double>(), max);
            f.svg += "<rect x=\"" + Num(x + 1) + "\" y=\"" + Num(y1) + "\" width=\"" + Num(w - 2) + "\" height=\"" +
                     Num(std::max(1.0, y0 - y1)) + "\" fill=\"" + SkillColour(skill) + "\" fill-opacity=\"0.35\" stroke=\"" +
                     SkillColour(skill) + "\"><title>" +
                     Escape(skill + ", " + l.labels[i] + ": median " + Num(t["median"].get<double>()) + " s") +
                     "</title></rect>";
            f.svg += "<line x1=\"" + Num(x + 1) + "\" x2=\"" + Num(x + w - 1) + "\" y1=\"" + Num(ym) + "\" y2=\"" + Num(ym) +
                     "\" stroke=\"" + SkillColour(skill) + "\" stroke-width=\"2\"/>";
        }
    }
    return f.svg + "\n</svg>\n" + Legend(l);
}

std::string LossChart(const Layout& l) {
    int max = 1;
    for (auto& [k, d] : l.cell) max = std::max(max, (*d)["runs"].get<int>());
    Frame f = StartChart(l, "Causes of loss (plays per level; one bar per skill)", max, "", 4);
    const double w = f.slot * 0.8 / std::max<size_t>(1, l.skills.size());
    const std::vector<std::pair<std::string, std::string>> causes = {
        {"full_bar", "#c0392b"}, {"time_out", "#f1c40f"}, {"fault", "#555555"}};
    for (size_t si = 0; si < l.skills.size(); ++si) {
        for (size_t i = 0; i < l.labels.size(); ++i) {
            auto it = l.cell.find({l.labels[i], l.skills[si]});
            if (it == l.cell.end()) continue;
            const Json& d = *it->second;
            const double x = f.X(i) - f.slot * 0.4 + w * static_cast<double>(si);
            double base = 0;
            for (auto& [cause, colour] : causes) {
                const int n = cause == "fault" ? d["faults"].get<int>() : d["losses"][cause].get<int>();
                if (n == 0) continue;
                const double top = f.Y(base + n, max), bottom = f.Y(base, max);
                f.svg += "<rect x=\"" + Num(x + 1) + "\" y=\"" + Num(top) + "\" width=\"" + Num(w - 2) + "\" height=\"" +
                         Num(bottom - top) + "\" fill=\"" + colour + "\"><title>" +
                         Escape(l.skills[si] + ", " + l.labels[i] + ": " + std::to_string(n) + " " + cause) +
                         "</title></rect>";
                base += n;
            }
        }
    }
    return f.svg + "\n</svg>\n" + Legend({l.labels, {}, {}}, {{"full bar", "#c0392b"}, {"time-out", "#f1c40f"}, {"fault", "#555555"}});
}

// An arcade level's ingots collected against its target; blank for a table level.
std::string Ingots(const Json& d) {
    if (!d.contains("ingots")) return "";
    const Json& i = d["ingots"];
    return Num(i["q1"].get<double>(), 0) + " / " + Num(i["median"].get<double>(), 0) + " / " + Num(i["q3"].get<double>(), 0) +
           " of " + std::to_string(d["target"].get<int>());
}

std::string Table(const Json& report) {
    std::string s = "<table>\n<tr><th>deal</th><th>skill</th><th>runs</th><th>cleared</th><th>time left q1 / median / q3 (s)</th>"
                    "<th>taps (median)</th><th>ingots q1 / median / q3 of target</th><th>props 1-4</th><th>revives</th><th>full bar</th><th>time-out</th><th>faults</th></tr>\n";
    for (const Json& d : report["deals"]) {
        const Json& t = d["time_left"];
        std::string props;
        for (auto& p : d["props_used"]) props += (props.empty() ? "" : " / ") + std::to_string(p.get<int>());
        s += "<tr><td>" + Escape(Label(d)) + "</td><td>" + Escape(d["skill"].get<std::string>()) + "</td><td>" +
             std::to_string(d["runs"].get<int>()) + "</td><td>" + Num(d["clear_rate"].get<double>() * 100, 0) + " %</td><td>" +
             Num(t["q1"].get<double>()) + " / " + Num(t["median"].get<double>()) + " / " + Num(t["q3"].get<double>()) +
             "</td><td>" + Num(d["taps"]["median"].get<double>(), 0) + "</td><td>" + Ingots(d) + "</td><td>" + props + "</td><td>" +
             std::to_string(d["revives"].get<int>()) + "</td><td>" + std::to_string(d["losses"]["full_bar"].get<int>()) +
             "</td><td>" + std::to_string(d["losses"]["time_out"].get<int>()) + "</td><td>" +
             std::to_string(d["faults"].get<int>()) + "</td></tr>\n";
    }
    return s + "</table>\n";
}
}  // namespace

std::string ClearRateSvg(const Json& report) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + ClearRateSvg(Arrange(report));
}

std::string ReportHtml(const Json& report) {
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
    page += ClearRateSvg(l) + TimeLeftChart(l) + LossChart(l) + Table(report);
    const Json& faults = report["faults"];
    page += "<h2>Faults</h2>\n";
    if (faults.empty()) page += "<p>None.</p>\n";
    else {
        page += "<ul>\n";
        for (const Json& f : faults) {
            const std::string replay = f.value("replay", "");
            page += "<li>" + Escape(f["kind"].get<std::string>() + " " + std::to_string(f["level"].get<int>()) + ", " +
                                    f["skill"].get<std::string>() + ", run " + std::to_string(f["run"].get<int>()) + ": " +
                                    f["fault"].get<std::string>());
            if (!replay.empty()) page += " (replay: <code>" + Escape(replay) + "</code>)";
            page += "</li>\n";
        }
        page += "</ul>\n";
    }
    return page + "</body></html>\n";
}

}  // namespace autoplay
