// ProjectData, ScreenMatchTool and AdaptiveTool.
#include "ui/project_data.h"

#include <algorithm>

#include "platform/core/resources.h"
#include "platform/widgets/widget.h"
#include "ui/localization_manager.h"

// Fills the loading screen's widgets from the shared title data and works out the fits for tall
// screens. The picture is searched for once for all instances and must be found before UpdateData
// draws a Background widget, which is why Start calls the two in that order. When both files exist
// the .jpg wins, as the loop does not stop at the .png. The search counts as done even if neither
// exists. The two fits depend only on the height to width ratio.
void ProjectData::InitData(const platform::Resources& res) {
    if (inited || gameTitle.empty()) return;
    const std::string name = "ProjectData/" + gameTitle + "/1";
    for (const char* ext : {".png", ".jpg"})
        if (res.PathOf(name + ext)) background = name + ext;
    inited = true;
}

void ProjectData::UpdateData() {
    if (!widget_) return;
    switch (dataType) {
        case DataType::Title:
            if (auto* t = widget_->As<platform::TextWidget>()) t->text = gameTitle;
            break;
        case DataType::Background:
            // Without a title picture the screen keeps its colour.
            if (auto* i = widget_->As<platform::ImageWidget>(); i && !background.empty()) i->sprite = background;
            break;
        case DataType::Agency:
            SetKeyText(widget_->As<platform::TextWidget>(), "project_agency", {agency});
            break;
        case DataType::Unknow:
            break;
    }
}

// From 2:1 upward the view widens with the ratio and the rig shifts to match: at 2.2 the field of
// view is 34.1 and z is -1.55. Below that both are fixed, as they are for a zero width, which
// gives ratio 0.
void ScreenMatchTool::Fit(float screenWidth, float screenHeight) {
    height = screenHeight;
    width = screenWidth;
    ratio = width > 0 ? height / width : 0.0f;
    if (ratio >= 2.0f) {
        fieldOfView = 15.5f * ratio;
        cameraPos.z = (31.0f - fieldOfView) * 0.5f;
    } else {
        cameraPos.z = 0.7f;
        fieldOfView = 31.0f;
    }
}

// A ratio of 1.9 gives about -30, and from 2.0 on the result stays at -60. A zero width counts as
// 1.8, so the offset is 0.
float AdaptiveTool::OffsetY(float screenWidth, float screenHeight) {
    const float r = std::clamp(screenWidth > 0 ? screenHeight / screenWidth : 1.8f, 1.8f, 99.0f);
    return std::clamp((1.8f - r) * 300.0f, -60.0f, 0.0f);
}

void AdaptiveTool::Apply(platform::Widget& element, float screenWidth, float screenHeight) {
    // The offset is upward-positive (anchored y); the canvas runs down, so the element moves down.
    element.position = {0.0f, -OffsetY(screenWidth, screenHeight)};
}
