// The tutorial overlay, the start-up notice, the channel buttons and (with --cheats only) the
// developer panel, bound to the main scene's canvas; with their frame handlers and automation
// ("key", the notice as view "HEALTH", the tutorial's hole and hand). MainScene owns it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainScene;
class Health;
class ButtonMgr;
class CheatMgr;

class GuideScene {
public:
    // Binds everything; Error() says what the layouts lack.
    explicit GuideScene(MainScene& scene);
    ~GuideScene();
    GuideScene(const GuideScene&) = delete;
    GuideScene& operator=(const GuideScene&) = delete;
    const std::string& Error() const { return error_; }

    // Frame handlers and automation; call before the other handlers (the cheat keys come first).
    void Begin();
    // "key", and the notice and tutorial fields of "state" (after the screens' own fields).
    void RegisterAutomation();
    // The notice, then startMain (the main scene's start) when it is done.
    void Start(std::function<void()> startMain);

    std::unique_ptr<Health> health;
    std::vector<std::unique_ptr<ButtonMgr>> buttons;
    std::unique_ptr<CheatMgr> cheats;  // null without --cheats

private:
    void AddError(const std::string& e);
    MainScene& scene_;
    std::string error_;
};
