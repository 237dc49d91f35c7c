// ControlTool: the stored switches through DataMgr (music also mutes or resumes the music).
#include "ui/control_tool.h"

#include "platform/widgets/widget.h"
#include "progress/data_mgr.h"
#include "ui/sound_mgr.h"

namespace {
bool Stored(CONTROL_TYPE t) {
    switch (t) {
        case CONTROL_TYPE::SOUND: return DataMgr::Sound();
        case CONTROL_TYPE::MUSIC: return DataMgr::Music();
        case CONTROL_TYPE::VIBRATION: return DataMgr::Vibration();
    }
    return true;
}
void Store(CONTROL_TYPE t, bool on) {
    switch (t) {
        case CONTROL_TYPE::SOUND: DataMgr::Sound(on); break;
        case CONTROL_TYPE::MUSIC: DataMgr::Music(on); break;
        case CONTROL_TYPE::VIBRATION: DataMgr::Vibration(on); break;
    }
}
}  // namespace

void ControlTool::Init() {
    isOn = Stored(type);
    Set_ControlState();
}

void ControlTool::Set_ControlState() {
    if (img_Icons[0]) img_Icons[0]->SetActive(!isOn);
    if (img_Icons[1]) img_Icons[1]->SetActive(isOn);
    if (auto* img = img_Target ? img_Target->As<platform::ImageWidget>() : nullptr)
        img->color = isOn ? glm::vec4(0.235f, 0.604f, 0.373f, 1.0f) : glm::vec4(0.725f, 0.667f, 0.58f, 1.0f);
}

void ControlTool::Clicked() {
    isOn = !isOn;
    Store(type, isOn);
    Set_ControlState();
    // After the store: switching sound on clicks, switching it off is silent.
    SoundMgr::PlayOneShot(Clips::CLICK);
}
