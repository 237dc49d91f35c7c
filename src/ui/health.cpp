// The notice's timing and the language default; the wait counts game time.
#include "ui/health.h"

#include "platform/store/prefs.h"
#include "platform/core/routine.h"
#include "platform/widgets/widget.h"
#include "ui/localization_manager.h"

namespace {
// Picks by channel between a timed notice and an immediate start; both ways end in DownHealth,
// where done_ keeps loadNext from running twice. The notice way holds waiting_ true until the
// routine here resumes, and writing the language default is a separate step.
platform::Routine NoticeWait(Health* h) {
    co_await platform::WaitGame(Health::kNoticeSeconds);
    h->DownHealth();
}
}  // namespace

Health::Health(platform::Routines& routines, platform::Prefs& prefs) : routines_(routines), prefs_(prefs) {
    Instance = this;
}

Health::~Health() {
    // NoticeWait keeps a raw pointer to this object, so its wait must end before the object does.
    routines_.StopAll(this);
    if (Instance == this) Instance = nullptr;
}

bool Health::ShowsNotice(const std::string& channel) {
    return !(channel == "none" || channel == "overseas" || channel == "hwedu");
}

std::string Health::DefaultLang(const std::string& channel) {
    return channel == "overseas" ? LocalizationManager::english : LocalizationManager::chinese;
}

void Health::Write_Lang(const std::string& channel) {
    const std::string lang = DefaultLang(channel);
    prefs_.SetString("lang", lang);
    // Texts made before this point follow at once.
    LocalizationManager::GetInstance().setLang(lang);
}

void Health::Start(const std::string& channel) {
    if (!ShowsNotice(channel)) {
        if (health) health->SetActive(false);
        DownHealth();
        return;
    }
    if (health) health->SetActive(true);
    waiting_ = true;
    routines_.Start(this, "Health", NoticeWait(this));
}

void Health::DownHealth() {
    if (done_) return;
    // Set before loadNext runs, so a call that comes back here from inside it returns at the check
    // above.
    done_ = true;
    waiting_ = false;
    if (health) health->SetActive(false);
    if (loadNext) loadNext();
}

bool Health::Showing() const { return waiting_; }
