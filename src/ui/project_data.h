// The loading screen's title, title picture and rights-holder line (ProjectData), and the two
// tall-screen fits: the 3D camera rig (ScreenMatchTool) and one screen element (AdaptiveTool).
// UiScene applies ProjectData at start; the windowed runner applies the fits to its screen size.
#pragma once
#include <string>

#include <glm/glm.hpp>

namespace platform {
class Resources;
class Widget;
}  // namespace platform

class ProjectData {
public:
    enum class DataType : int { Title = 0, Background = 1, Agency = 2, Unknow = 3 };

    inline static bool inited = false;
    inline static std::string gameTitle = "Quorbel";
    inline static std::string agency = "Velmontis";
    // The title picture's resource name, once found ("ProjectData/Quorbel/1").
    inline static std::string background;

    ProjectData(platform::Widget* widget, DataType type) : dataType(type), widget_(widget) {}
    DataType dataType = DataType::Unknow;

    // When the widget starts.
    void Start(const platform::Resources& res) {
        InitData(res);
        UpdateData();
    }
    static void InitData(const platform::Resources& res);
    void UpdateData();

private:
    platform::Widget* widget_;
};

struct ScreenMatchTool {
    float height = 0, width = 0, ratio = 0;
    glm::vec3 cameraPos{0.0f, 60.0f, 0.0f};
    float fieldOfView = 31.0f;
    // The rig position and field of view for a screen of width x height pixels.
    void Fit(float screenWidth, float screenHeight);
};

struct AdaptiveTool {
    // The element's anchored y offset for a screen of width x height: 0 up to 1.8:1, down by
    // up to 60 units towards 2:1.
    static float OffsetY(float screenWidth, float screenHeight);
    static void Apply(platform::Widget& element, float screenWidth, float screenHeight);
};
