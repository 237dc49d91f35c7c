// The JNI host against a real JVM and the Java stand-in of the activity: every call with its
// arguments and answers, text beyond 16 bits both ways, a watched video reported from a Java
// thread and granted only on the game's thread at the next frame, a throwing host method, an
// activity missing methods, and the haptic pulse through the host.
#include "bridge/android_host.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <sstream>
#include <thread>

#include "bridge/android_host_text.h"
#include "bridge/constant.h"
#include "game/game_mgr.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "progress/data_mgr.h"
#include "scene/main_scene.h"

namespace {

// One JVM for the process (a JVM cannot be started twice), made on first use.
JNIEnv* Jvm() {
    static JNIEnv* env = [] {
        static std::string classPath = std::string("-Djava.class.path=") + QUORBEL_JAVA_CLASSES;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) return (JNIEnv*)nullptr;
        return e;
    }();
    return env;
}

class AndroidHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = Jvm();
        ASSERT_NE(env, nullptr) << "the JVM did not start";
        activity = New("StandInActivity");
        platform::Log::Reset();
    }
    void TearDown() override {
        Constant::instance().SetHost(nullptr);
        Constant::instance().isTest = true;
        if (env->ExceptionCheck()) env->ExceptionClear();
    }

    jobject New(const char* cls) {
        jclass c = env->FindClass(cls);
        EXPECT_NE(c, nullptr) << cls;
        if (!c) return nullptr;
        return env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
    }
    jfieldID Field(const char* name, const char* sig) {
        return env->GetFieldID(env->GetObjectClass(activity), name, sig);
    }
    void SetChannel(const std::string& s) {
        const std::u16string u = android_host_text::ToUtf16(s);
        env->SetObjectField(activity, Field("channel", "Ljava/lang/String;"),
                            env->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size())));
    }
    void Throwing(const char* method) {
        jobject set = env->GetObjectField(activity, Field("throwing", "Ljava/util/Set;"));
        jmethodID add = env->GetMethodID(env->FindClass("java/util/Set"), "add", "(Ljava/lang/Object;)Z");
        env->CallBooleanMethod(set, add, env->NewStringUTF(method));
    }
    std::string CallString(const char* method) {
        jmethodID m = env->GetMethodID(env->GetObjectClass(activity), method, "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallObjectMethod(activity, m));
        const char* chars = env->GetStringUTFChars(s, nullptr);
        std::string out(chars);
        env->ReleaseStringUTFChars(s, chars);
        return out;
    }
    std::string TakeCalls() { return CallString("takeCalls"); }
    void AwaitVideos() {
        env->CallVoidMethod(activity, env->GetMethodID(env->GetObjectClass(activity), "awaitVideos", "()V"));
        ASSERT_FALSE(env->ExceptionCheck());
    }
    static bool Logged(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    JNIEnv* env = nullptr;
    jobject activity = nullptr;
};

}  // namespace

TEST_F(AndroidHostTest, EveryCallReachesTheActivityWithItsArgumentsAndAnswers) {
    AndroidHost host(env, activity);
    ASSERT_EQ(host.Error(), "");
    Constant& c = Constant::instance();
    c.SetHost(&host);
    c.isTest = false;
    c.contactAddress = "help@quorbel.example 客服 \U0001F004";

    SetChannel("vivo-测试");
    env->SetBooleanField(activity, Field("reward", "Z"), JNI_FALSE);
    env->SetIntField(activity, Field("age", "I"), 12);
    EXPECT_EQ(c.getChannel(), "vivo-测试");
    EXPECT_EQ(c.sChannel, "vivo-测试");
    EXPECT_FALSE(c.getReward());
    EXPECT_EQ(c.getAge(), 12);
    EXPECT_EQ(c.nAge, 12);
    c.changeState(7);
    c.changeState(-3);
    c.destroyBanner();
    c.exit();
    c.clickYS();
    c.moreGame();
    c.clickKF();
    EXPECT_FALSE(c.quitRequested) << "on a phone the activity decides about exiting";
    EXPECT_EQ(TakeCalls(),
              "getChannel\ngetReward\ngetAge\nchangeState(7)\nchangeState(-3)\ndestroyBanner\nexit\n"
              "clickYS\nmoreGame\nopenDialog(客服邮箱,help@quorbel.example 客服 \xED\xA0\xBC\xED\xB0\x84)");
    // The dialog's text arrives as the characters it is, the one beyond 16 bits included.
    EXPECT_EQ(CallString("lastDialogCodePoints"),
              "68 65 6c 70 40 71 75 6f 72 62 65 6c 2e 65 78 61 6d 70 6c 65 20 5ba2 670d 20 1f004");
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(AndroidHostTest, AWatchedVideoFromAJavaThreadIsGrantedOnTheGameThreadAtTheNextFrame) {
    LaunchOptions opts;
    opts.headless = true;
    opts.automate = true;
    MainScene scene(opts, platform::Prefs::InMemory());
    ASSERT_EQ(scene.startError, "");
    AndroidHost host(env, activity);
    scene.UseHost(&host);
    scene.app.RunFor(0.1);

    int granted = 0;
    std::thread::id grantedOn;
    Constant::instance().openVideo([&] {
        ++granted;
        grantedOn = std::this_thread::get_id();
    });
    AwaitVideos();  // the stand-in's video thread has called RewardSuccess and ended
    EXPECT_EQ(AndroidHost::WaitingRewards(), 1);
    EXPECT_EQ(granted, 0) << "nothing is granted on the host's thread";
    scene.app.Frame();
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(grantedOn, std::this_thread::get_id());
    scene.app.Frame();
    EXPECT_EQ(granted, 1) << "one success grants once";

    // A skipped video reports nothing, and nothing is granted.
    env->SetBooleanField(activity, Field("videoWatched", "Z"), JNI_FALSE);
    Constant::instance().openVideo([&] { ++granted; });
    AwaitVideos();
    scene.app.RunFor(0.5);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(AndroidHost::WaitingRewards(), 0);
}

TEST_F(AndroidHostTest, AThrowingHostMethodIsLoggedAndCountsAsNoAnswer) {
    AndroidHost host(env, activity);
    Constant& c = Constant::instance();
    c.SetHost(&host);
    c.isTest = false;
    c.contactAddress = "";
    SetChannel("oppo");
    EXPECT_EQ(c.getChannel(), "oppo");
    env->SetIntField(activity, Field("age", "I"), 16);
    EXPECT_EQ(c.getAge(), 16);
    for (const char* m : {"getChannel", "getAge", "getReward", "openVideo", "changeState", "openDialog"})
        Throwing(m);
    SetChannel("huawei");
    platform::Log::Drain();

    // The answers known before stay; a failed video grants nothing; no exception is left pending.
    EXPECT_EQ(c.getChannel(), "oppo");
    EXPECT_EQ(c.getAge(), 16);
    const bool rewardBefore = c.bReward;
    EXPECT_EQ(c.getReward(), rewardBefore);
    int granted = 0;
    c.openVideo([&] { ++granted; });
    c.changeState(4);
    c.clickKF();
    EXPECT_FALSE(env->ExceptionCheck());
    host.DeliverMessages();
    EXPECT_EQ(granted, 0);
    const std::vector<std::string> log = platform::Log::Drain();
    for (const char* m : {"getChannel", "getAge", "getReward", "openVideo", "changeState", "openDialog"})
        EXPECT_TRUE(Logged(log, std::string("host: ") + m + " failed: java.lang.IllegalStateException")) << m;

    // The bridge carries on: a method that does not throw still answers.
    c.destroyBanner();
    EXPECT_EQ(TakeCalls(), "getChannel\ngetAge\ngetChannel\ngetAge\ngetReward\nopenVideo\nchangeState(4)\n"
                           "openDialog(客服邮箱,)\ndestroyBanner");
}

TEST_F(AndroidHostTest, AnActivityWithoutAMethodSaysSoOnceAndCarriesOn) {
    jobject bare = New("BareActivity");
    AndroidHost host(env, bare);
    const std::vector<std::string> log = platform::Log::Drain();
    EXPECT_TRUE(Logged(log, "has no method openVideo()V"));
    EXPECT_TRUE(Logged(log, "has no method vibrate()V"));
    EXPECT_TRUE(Logged(log, "no native RewardSuccess"));
    EXPECT_FALSE(Logged(log, "has no method getChannel"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(host.getChannel(), "bare");
    EXPECT_EQ(host.getAge(), std::nullopt);
    host.openVideo();
    host.changeState(3);
    EXPECT_FALSE(host.HasHaptics());
    EXPECT_TRUE(platform::Log::Drain().empty()) << "a missing method is reported once, at start";

    AndroidHost none(env, nullptr);
    EXPECT_EQ(none.Error(), "no activity");
    EXPECT_EQ(none.getChannel(), std::nullopt);
}

TEST_F(AndroidHostTest, HapticsGoThroughTheHostOnlyWhileTheSettingIsOn) {
    LaunchOptions opts;
    opts.headless = true;
    opts.automate = true;
    MainScene scene(opts, platform::Prefs::InMemory());
    ASSERT_EQ(scene.startError, "");
    EXPECT_FALSE(scene.gameMgr->haptics) << "the desktop has no haptics";
    AndroidHost host(env, activity);
    scene.UseHost(&host);
    TakeCalls();
    DataMgr::Vibration(true);
    scene.gameMgr->Game_Vibration(false);
    scene.gameMgr->Game_Vibration(true);
    DataMgr::Vibration(false);
    scene.gameMgr->Game_Vibration(false);
    EXPECT_EQ(TakeCalls(), "vibrate\nvibrate");
}

TEST(AndroidHostText, Utf8AndUtf16BothWays) {
    using android_host_text::ToUtf16;
    using android_host_text::ToUtf8;
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    for (const Case& k : std::vector<Case>{{"", u""},
                                           {"abc", u"abc"},
                                           {"客服邮箱", u"客服邮箱"},
                                           {"\U0001F004x", u"\U0001F004x"},
                                           {std::string("a\0b", 3), std::u16string(u"a\0b", 3)}}) {
        EXPECT_EQ(ToUtf16(k.utf8), k.utf16) << k.utf8;
        EXPECT_EQ(ToUtf8(k.utf16), k.utf8) << k.utf8;
    }
    // Broken input turns into replacement characters, never into a crash or a lost tail.
    EXPECT_EQ(ToUtf16("a\xFFz"), u"a\uFFFDz");
    EXPECT_EQ(ToUtf16("\xE5\xAE"), u"\uFFFD\uFFFD");       // cut short
    EXPECT_EQ(ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");       // overlong
    EXPECT_EQ(ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
