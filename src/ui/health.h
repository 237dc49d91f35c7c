// The start-up notice: on the channels that show it, a full-screen notice for 3 s of game time
// before the main scene starts; and the channel's default language, written at every launch.
// MainScene runs it first and hands it the scene start to run when the notice is done.
#pragma once
#include <functional>
#include <string>

namespace platform {
class Prefs;
class Routines;
class Widget;
}  // namespace platform

class Health {
public:
    inline static Health* Instance = nullptr;

    Health(platform::Routines& routines, platform::Prefs& prefs);
    ~Health();
    Health(const Health&) = delete;
    Health& operator=(const Health&) = delete;

    platform::Widget* health = nullptr;  // the notice (data/ui/health.json), may be absent
    std::string NextScene = "main";
    // What loading NextScene means here: the main scene's start.
    std::function<void()> loadNext;

    static constexpr double kNoticeSeconds = 3.0;
    static bool ShowsNotice(const std::string& channel);
    static std::string DefaultLang(const std::string& channel);

    // The language default; call before any text is shown.
    void Write_Lang(const std::string& channel);
    // When it starts: the notice (or not) by channel, then DownHealth.
    void Start(const std::string& channel);
    // Loads the next scene, once.
    void DownHealth();
    // The notice is up and the main scene has not started yet.
    bool Showing() const;
    bool Done() const { return done_; }

private:
    platform::Routines& routines_;
    platform::Prefs& prefs_;
    bool done_ = false;
    bool waiting_ = false;
};
