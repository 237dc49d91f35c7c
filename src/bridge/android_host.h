// The Android host over JNI: every call of the bridge is the method of the same name on the
// application's activity, and the activity reports a watched video through its native method
// RewardSuccess, from whatever thread it likes; the success waits for the game's main thread.
#pragma once
#include <jni.h>

#include <array>
#include <memory>
#include <span>
#include <string>

#include "bridge/host_bridge.h"

class AndroidHost : public HostBridge {
public:
    // Over `activity` (any reference; the host keeps its own) in the JVM of `env`. Looks up every
    // method once and registers RewardSuccess on the activity's class; what is missing is
    // reported once in the log and answers as "no answer" from then on.
    AndroidHost(JNIEnv* env, jobject activity);
    ~AndroidHost() override;
    AndroidHost(const AndroidHost&) = delete;
    AndroidHost& operator=(const AndroidHost&) = delete;

#ifdef __ANDROID__
    // The activity and the JNI environment of the running app, from SDL.
    static std::unique_ptr<AndroidHost> FromSdl();
#endif

    // Empty when the host can be reached, else why not (no JVM, no activity).
    const std::string& Error() const { return error_; }

    std::optional<std::string> getChannel() override;
    std::optional<bool> getReward() override;
    std::optional<int> getAge() override;
    void openVideo() override;
    void changeState(int num) override;
    void destroyBanner() override;
    void exit() override;
    void clickYS() override;
    void moreGame() override;
    void openDialog(const std::string& title, const std::string& text) override;
    bool HasHaptics() const override;
    void vibrate() override;
    // Hands each success the activity reported since the last frame to RewardNode.
    void DeliverMessages() override;

    // Successes reported by the activity that wait for DeliverMessages (any thread may ask).
    static int WaitingRewards();

    struct JavaMethod {
        const char* name;
        const char* signature;  // JNI descriptor
    };
    // The activity's methods the host calls, and the native methods it registers on its class:
    // what the activity must declare, exactly (the JNI test holds the activities against them).
    static std::span<const JavaMethod> CalledMethods();
    static std::span<const JavaMethod> NativeMethods();

private:
    enum Method : size_t {
        kGetChannel, kGetReward, kGetAge, kOpenVideo, kChangeState, kDestroyBanner, kExit,
        kClickYS, kMoreGame, kOpenDialog, kVibrate, kMethodCount
    };
    // The calling thread's environment (the host is called from the game's main thread).
    JNIEnv* Env();
    // Calls a void method; false when it is missing or threw.
    bool CallVoid(Method m, const jvalue* args = nullptr);
    // After a call: clears and logs a pending Java exception; true when there was one.
    bool Threw(JNIEnv* env, Method m);

    JavaVM* vm_ = nullptr;
    jobject activity_ = nullptr;  // a global reference
    std::array<jmethodID, kMethodCount> methods_{};
    std::string error_;
};
