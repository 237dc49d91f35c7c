// The size the 3D pass is drawn at, as a share of the window's, following what the pass costs.
// Where the CPU rasterises (a software renderer) a frame's cost follows its pixels: the scale
// steps down while the pass runs over its share of the frame and back up, with hysteresis, once
// there is room again. Plain arithmetic on measured times, no GL; owned by Renderer.
#pragma once
#include <vector>

namespace platform::render {

struct RenderScaleTuning {
    // The pass's share of a 16.7 ms frame: the game's own work, stretching the pass over the
    // window and the overlay take about half of it on a software renderer.
    double budgetMs = 8.0;
    float floor = 0.5f;        // the smallest scale: below it the picture turns to mush
    float step = 0.125f;       // the grid of scales; a step up is one step of it
    int samples = 5;           // drawn frames looked at for each decision (their median)
    double upShare = 0.7;      // a step up must promise a pass within this share of the budget
    int holdAfterDown = 120;   // drawn frames after a step down before a step up is tried
    // Two measured frames in a row over this many budgets step down at once: where most frames
    // are drawn again only in part, a measured (whole) one is rare, and waiting for `samples`
    // of them would hold a scale far too large for seconds.
    double farOver = 2.0;
};

class RenderScaleController {
public:
    // Disabled, the scale stays 1 whatever is measured (a GPU, or a multisampled frame).
    explicit RenderScaleController(bool enabled, RenderScaleTuning tuning = {});

    bool Enabled() const { return enabled_; }
    float Scale() const { return scale_; }
    // The pass's time of a frame drawn at Scale(). Frames shown from a kept copy cost nothing
    // to draw and say nothing about the pass: leave them out. A frame drawn again only in part
    // (measured false) says nothing of it either, but counts towards the hold after a step down.
    void AddFrame(double passMs, bool measured = true);
    // Drawn frames since the scale last changed.
    int FramesAtScale() const { return framesAtScale_; }

private:
    float OnGrid(float s) const;

    bool enabled_;
    RenderScaleTuning tuning_;
    float scale_ = 1.0f;
    std::vector<double> recent_;
    int framesAtScale_ = 0;
    int holdUp_ = 0;
};

}  // namespace platform::render
