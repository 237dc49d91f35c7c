// The bots' report: per deal and skill, the clear rate, the clock left (median and quartiles),
// taps, props, revives and what ended each lost deal, and for an arcade level the ingots
// collected against its target; written as report.json and as a page of SVG plots
// (report.html). Nothing in it depends on timing, so the same arguments give the same report.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/play.h"

namespace autoplay {

struct PlayRecord {
    PlayJob job;
    PlayResult result;
    std::string replay;  // its replay when one was kept (a fault, a first loss), relative to the report folder
};

// Ordered by kind, level, skill, run whatever order they came in.
nlohmann::ordered_json BuildReport(std::vector<PlayRecord> plays, const std::string& command);

// The page a designer opens: clear rate per level per skill, time left per level, causes of
// loss; everything inline (no scripts, no files beside it).
std::string ReportHtml(const nlohmann::ordered_json& report);

// The clear-rate chart alone, as an SVG file (clear-rate.svg beside the report).
std::string ClearRateSvg(const nlohmann::ordered_json& report);

// A result as one JSON line between a worker and the runner, and back.
std::string ResultToLine(const PlayResult& r);
bool ResultFromLine(const std::string& line, PlayResult& out);

const char* KindName(PlayKind k);

}  // namespace autoplay
