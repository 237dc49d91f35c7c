// The 3D pass's scale controller (see render_scale.h).
#include "platform/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

RenderScaleController::RenderScaleController(bool enabled, RenderScaleTuning tuning)
    : enabled_(enabled), tuning_(tuning) {
    tuning_.samples = std::max(tuning_.samples, 1);
    tuning_.floor = std::clamp(tuning_.floor, 0.1f, 1.0f);
}

// The largest scale of the grid at or below s.
float RenderScaleController::OnGrid(float s) const {
    return std::floor(s / tuning_.step + 1e-4f) * tuning_.step;
}

void RenderScaleController::AddFrame(double passMs, bool measured) {
    if (!enabled_) return;
    ++framesAtScale_;
    if (holdUp_ > 0) --holdUp_;
    if (!measured) return;
    recent_.push_back(passMs);
    if (int(recent_.size()) > tuning_.samples) recent_.erase(recent_.begin());
    const size_t n = recent_.size();
    const double farOver = tuning_.farOver * tuning_.budgetMs;
    const bool twiceFarOver = n >= 2 && recent_[n - 1] > farOver && recent_[n - 2] > farOver;
    if (int(n) < tuning_.samples && !twiceFarOver) return;
    // The median: one frame held up by something else (another process, a page fault) moves
    // nothing; two far over the budget in a row go by the smaller.
    std::vector<double> sorted = recent_;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double ms = twiceFarOver ? std::max(sorted[sorted.size() / 2], std::min(recent_[n - 1], recent_[n - 2]))
                                   : sorted[sorted.size() / 2];
    float next = scale_;
    if (ms > tuning_.budgetMs && scale_ > tuning_.floor) {
        // The pass's cost follows its pixels, the square of the scale: aim a little under the
        // budget in one go rather than crawl down a step at a time.
        const float aim = scale_ * float(std::sqrt(0.9 * tuning_.budgetMs / ms));
        next = std::max(tuning_.floor, std::min(OnGrid(aim), scale_ - tuning_.step));
        holdUp_ = tuning_.holdAfterDown;
    } else if (scale_ < 1.0f && holdUp_ == 0) {
        // Up only when even a pass costing all of its extra pixels stays well within the budget,
        // so the frames after cannot send it straight back down.
        const float up = std::min(1.0f, scale_ + tuning_.step);
        const double promised = ms * double(up / scale_) * double(up / scale_);
        if (promised < tuning_.upShare * tuning_.budgetMs) next = up;
    }
    if (next != scale_) {
        scale_ = next;
        recent_.clear();
        framesAtScale_ = 0;
    }
}

}  // namespace platform::render
