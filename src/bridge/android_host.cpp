// The JNI host (see android_host.h): method ids cached at start, one local frame per call, Java
// exceptions cleared and logged (a failed call is "no answer"), and the successes of watched
// videos counted by the native method for the main thread to hand on.
#include "bridge/android_host.h"

#include <atomic>
#include <iterator>
#include <type_traits>

#include "bridge/android_host_text.h"
#include "bridge/constant.h"
#include "platform/core/log.h"

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace {

// The activity's methods, in the order of AndroidHost::Method.
constexpr AndroidHost::JavaMethod kMethods[] = {
    {"getChannel", "()Ljava/lang/String;"},
    {"getReward", "()Z"},
    {"getAge", "()I"},
    {"openVideo", "()V"},
    {"changeState", "(I)V"},
    {"destroyBanner", "()V"},
    {"exit", "()V"},
    {"clickYS", "()V"},
    {"moreGame", "()V"},
    {"openDialog", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"vibrate", "()V"},
};

// Successes of watched videos not yet handed on. The activity may call from any thread, and a
// native method has no pointer back to its host, so the count lives here; the one activity of
// the process reports into it.
std::atomic<int> g_waitingRewards{0};

void JNICALL RewardSuccessFromHost(JNIEnv*, jobject) {
    g_waitingRewards.fetch_add(1, std::memory_order_acq_rel);
}

// The native methods registered on the activity's class: RewardSuccessFromHost.
constexpr AndroidHost::JavaMethod kNatives[] = {{"RewardSuccess", "()V"}};

// Local references made during one host call are dropped when it ends: the game's thread never
// returns to Java, so nothing else would free them.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env) : env_(env) { pushed_ = env_->PushLocalFrame(8) == 0; }
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
    bool pushed_ = false;
};

std::string FromJava(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize n = env->GetStringLength(s);
    std::u16string units(size_t(n), u'\0');
    static_assert(sizeof(jchar) == sizeof(char16_t));
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
    return android_host_text::ToUtf8(units);
}

jstring ToJava(JNIEnv* env, const std::string& s) {
    const std::u16string units = android_host_text::ToUtf16(s);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
}

// The exception's own description (its toString), or a placeholder when even that fails.
std::string Describe(JNIEnv* env, jthrowable t) {
    std::string what = "an exception";
    if (!t) return what;
    jclass cls = env->GetObjectClass(t);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
        if (!env->ExceptionCheck() && s) what = FromJava(env, s);
    }
    env->ExceptionClear();
    return what;
}

// The NDK declares AttachCurrentThread over JNIEnv**, the JDK over void**.
template <class Vm>
jint AttachThread(Vm* vm, JNIEnv** env) {
    if constexpr (std::is_invocable_v<decltype(&Vm::AttachCurrentThread), Vm*, JNIEnv**, void*>)
        return vm->AttachCurrentThread(env, nullptr);
    else
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

}  // namespace

AndroidHost::AndroidHost(JNIEnv* env, jobject activity) {
    static_assert(std::size(kMethods) == kMethodCount);
    if (!env || env->GetJavaVM(&vm_) != JNI_OK) {
        vm_ = nullptr;
        error_ = "no JNI environment";
    } else if (!activity) {
        error_ = "no activity";
    }
    if (!error_.empty()) {
        platform::Log::Always("host: cannot reach the activity (" + error_ + ")");
        return;
    }
    LocalFrame frame(env);
    activity_ = env->NewGlobalRef(activity);
    jclass cls = env->GetObjectClass(activity_);
    for (size_t i = 0; i < kMethodCount; ++i) {
        methods_[i] = env->GetMethodID(cls, kMethods[i].name, kMethods[i].signature);
        if (env->ExceptionCheck() || !methods_[i]) {
            env->ExceptionClear();
            methods_[i] = nullptr;
            platform::Log::Always(std::string("host: the activity has no method ") + kMethods[i].name +
                                  kMethods[i].signature);
        }
    }
    // A success reported before this host existed belongs to no request of this run.
    g_waitingRewards.store(0, std::memory_order_release);
    const JNINativeMethod native{const_cast<char*>(kNatives[0].name), const_cast<char*>(kNatives[0].signature),
                                 reinterpret_cast<void*>(&RewardSuccessFromHost)};
    if (env->RegisterNatives(cls, &native, 1) != JNI_OK || env->ExceptionCheck()) {
        env->ExceptionClear();
        platform::Log::Always("host: the activity declares no native RewardSuccess()V; videos cannot pay");
    }
}

AndroidHost::~AndroidHost() {
    if (!activity_) return;
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(activity_);
}

#ifdef __ANDROID__
std::unique_ptr<AndroidHost> AndroidHost::FromSdl() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    auto host = std::make_unique<AndroidHost>(env, activity);
    if (env && activity) env->DeleteLocalRef(activity);
    return host;
}
#endif

JNIEnv* AndroidHost::Env() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got == JNI_EDETACHED && AttachThread(vm_, &env) == JNI_OK) return env;
    return nullptr;
}

bool AndroidHost::Threw(JNIEnv* env, Method m) {
    jthrowable t = env->ExceptionOccurred();
    if (!t) return false;
    env->ExceptionClear();
    platform::Log::Always(std::string("host: ") + kMethods[m].name + " failed: " + Describe(env, t));
    return true;
}

bool AndroidHost::CallVoid(Method m, const jvalue* args) {
    JNIEnv* env = activity_ && methods_[m] ? Env() : nullptr;
    if (!env) return false;
    LocalFrame frame(env);
    env->CallVoidMethodA(activity_, methods_[m], args);
    return !Threw(env, m);
}

std::optional<std::string> AndroidHost::getChannel() {
    JNIEnv* env = activity_ && methods_[kGetChannel] ? Env() : nullptr;
    if (!env) return std::nullopt;
    LocalFrame frame(env);
    auto s = static_cast<jstring>(env->CallObjectMethod(activity_, methods_[kGetChannel]));
    if (Threw(env, kGetChannel) || !s) return std::nullopt;
    return FromJava(env, s);
}

std::optional<bool> AndroidHost::getReward() {
    JNIEnv* env = activity_ && methods_[kGetReward] ? Env() : nullptr;
    if (!env) return std::nullopt;
    LocalFrame frame(env);
    const jboolean r = env->CallBooleanMethod(activity_, methods_[kGetReward]);
    if (Threw(env, kGetReward)) return std::nullopt;
    return r == JNI_TRUE;
}

std::optional<int> AndroidHost::getAge() {
    JNIEnv* env = activity_ && methods_[kGetAge] ? Env() : nullptr;
    if (!env) return std::nullopt;
    LocalFrame frame(env);
    const jint age = env->CallIntMethod(activity_, methods_[kGetAge]);
    if (Threw(env, kGetAge)) return std::nullopt;
    return int(age);
}

void AndroidHost::openVideo() { CallVoid(kOpenVideo); }

void AndroidHost::changeState(int num) {
    jvalue arg;
    arg.i = jint(num);
    CallVoid(kChangeState, &arg);
}

void AndroidHost::destroyBanner() { CallVoid(kDestroyBanner); }
void AndroidHost::exit() { CallVoid(kExit); }
void AndroidHost::clickYS() { CallVoid(kClickYS); }
void AndroidHost::moreGame() { CallVoid(kMoreGame); }

void AndroidHost::openDialog(const std::string& title, const std::string& text) {
    JNIEnv* env = activity_ && methods_[kOpenDialog] ? Env() : nullptr;
    if (!env) return;
    LocalFrame frame(env);
    jvalue args[2];
    args[0].l = ToJava(env, title);
    args[1].l = ToJava(env, text);
    if (Threw(env, kOpenDialog)) return;  // out of memory making the strings
    env->CallVoidMethodA(activity_, methods_[kOpenDialog], args);
    Threw(env, kOpenDialog);
}

bool AndroidHost::HasHaptics() const { return activity_ && methods_[kVibrate]; }
void AndroidHost::vibrate() { CallVoid(kVibrate); }

void AndroidHost::DeliverMessages() {
    for (int n = g_waitingRewards.exchange(0, std::memory_order_acq_rel); n > 0; --n)
        RewardNode::RewardSuccess();
}

int AndroidHost::WaitingRewards() { return g_waitingRewards.load(std::memory_order_acquire); }

std::span<const AndroidHost::JavaMethod> AndroidHost::CalledMethods() { return kMethods; }
std::span<const AndroidHost::JavaMethod> AndroidHost::NativeMethods() { return kNatives; }
