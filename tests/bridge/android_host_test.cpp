// The JNI host against a real JVM (under -Xcheck:jni: any warning it prints fails the test) and
// the Java stand-in of the activity: every call with its arguments and answers, text beyond 16
// bits both ways, a watched video reported from a Java thread and granted only on the game's
// thread at the next frame, a throwing host method, no local reference left behind, an activity
// missing methods, the haptic pulse through the host; the phone's activity's methods against the
// bridge's table, and its data unpacking.
#include "bridge/android_host.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "bridge/android_host_text.h"
#include "file_text.h"
#include "bridge/constant.h"
#include "game/game_mgr.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "progress/data_mgr.h"
#include "scene/main_scene.h"

namespace {

// What the JVM printed (its -Xcheck:jni warnings), from every thread, since the last TakeJvmOutput.
std::mutex g_jvmOutputMutex;
std::string g_jvmOutput;

jint JNICALL CaptureJvmOutput(FILE*, const char* format, va_list args) {
    char buf[4096];
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    std::lock_guard<std::mutex> lock(g_jvmOutputMutex);
    g_jvmOutput.append(buf, n < 0 ? 0 : std::min<size_t>(size_t(n), sizeof buf - 1));
    return n;
}

std::string TakeJvmOutput() {
    std::lock_guard<std::mutex> lock(g_jvmOutputMutex);
    return std::exchange(g_jvmOutput, {});
}

// One JVM for the process (a JVM cannot be started twice), made on first use. It checks every
// JNI call (-Xcheck:jni) and prints through CaptureJvmOutput, so a test sees each warning.
JNIEnv* Jvm() {
    static JNIEnv* env = [] {
        static std::string classPath = std::string("-Djava.class.path=") + QUORBEL_JAVA_CLASSPATH;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CaptureJvmOutput)}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = jint(std::size(options));
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) return (JNIEnv*)nullptr;
        return e;
    }();
    return env;
}

// The test's own local references live in a frame of their own: the test thread never returns
// to Java, so nothing else would free them.
class TestFrame {
public:
    explicit TestFrame(JNIEnv* env, jint capacity = 8) : env_(env) { EXPECT_EQ(env_->PushLocalFrame(capacity), 0); }
    ~TestFrame() { env_->PopLocalFrame(nullptr); }
    TestFrame(const TestFrame&) = delete;
    TestFrame& operator=(const TestFrame&) = delete;

private:
    JNIEnv* env_;
};

class AndroidHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = Jvm();
        ASSERT_NE(env, nullptr) << "the JVM did not start";
        TakeJvmOutput();
        activity = New("StandInActivity");
        platform::Log::Reset();
    }
    void TearDown() override {
        Constant::instance().SetHost(nullptr);
        Constant::instance().isTest = true;
        EXPECT_FALSE(env->ExceptionCheck()) << "an exception was left pending";
        env->ExceptionClear();
        for (jobject g : globals_) env->DeleteGlobalRef(g);
        EXPECT_EQ(TakeJvmOutput().substr(0, 400), "") << "the JVM warned about a JNI call";
    }

    // A pending exception fails the test (and is cleared); true when there was one.
    bool Threw() {
        if (!env->ExceptionCheck()) return false;
        env->ExceptionClear();
        ADD_FAILURE() << "a Java exception in the test's own call";
        return true;
    }
    // A new object of a class with a no-argument constructor, as a global reference.
    jobject New(const char* cls) {
        TestFrame frame(env);
        jclass c = env->FindClass(cls);
        if (Threw() || !c) return nullptr;
        jmethodID init = env->GetMethodID(c, "<init>", "()V");
        if (Threw()) return nullptr;
        jobject o = env->NewObject(c, init);
        if (Threw()) return nullptr;
        globals_.push_back(env->NewGlobalRef(o));
        return globals_.back();
    }
    jfieldID Field(const char* name, const char* sig) {
        TestFrame frame(env);
        jfieldID f = env->GetFieldID(env->GetObjectClass(activity), name, sig);
        return Threw() ? nullptr : f;
    }
    void SetBool(const char* name, bool v) { env->SetBooleanField(activity, Field(name, "Z"), v ? JNI_TRUE : JNI_FALSE); }
    void SetInt(const char* name, int v) { env->SetIntField(activity, Field(name, "I"), jint(v)); }
    jstring NewJavaString(const std::string& s) {
        const std::u16string u = android_host_text::ToUtf16(s);
        jstring j = env->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
        return Threw() ? nullptr : j;
    }
    void SetChannel(const std::string& s) {
        TestFrame frame(env);
        env->SetObjectField(activity, Field("channel", "Ljava/lang/String;"), NewJavaString(s));
    }
    void Throwing(const char* method) {
        TestFrame frame(env);
        jobject set = env->GetObjectField(activity, Field("throwing", "Ljava/util/Set;"));
        jclass setClass = env->FindClass("java/util/Set");
        if (Threw()) return;
        jmethodID add = env->GetMethodID(setClass, "add", "(Ljava/lang/Object;)Z");
        if (Threw()) return;
        env->CallBooleanMethod(set, add, NewJavaString(method));
        Threw();
    }
    // Calls a method of the activity; "" when it threw.
    std::string CallString(const char* method) {
        TestFrame frame(env);
        jmethodID m = env->GetMethodID(env->GetObjectClass(activity), method, "()Ljava/lang/String;");
        if (Threw()) return "";
        auto s = static_cast<jstring>(env->CallObjectMethod(activity, m));
        if (Threw() || !s) return "";
        std::u16string units(size_t(env->GetStringLength(s)), u'\0');
        env->GetStringRegion(s, 0, jsize(units.size()), reinterpret_cast<jchar*>(units.data()));
        return android_host_text::ToUtf8(units);
    }
    std::string TakeCalls() { return CallString("takeCalls"); }
    void AwaitVideos() {
        TestFrame frame(env);
        env->CallVoidMethod(activity, env->GetMethodID(env->GetObjectClass(activity), "awaitVideos", "()V"));
        ASSERT_FALSE(Threw());
    }
    static bool Logged(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    JNIEnv* env = nullptr;
    jobject activity = nullptr;  // a global reference

private:
    std::vector<jobject> globals_;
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
    SetBool("reward", false);
    SetInt("age", 12);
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
              "clickYS\nmoreGame\nopenDialog(客服邮箱,help@quorbel.example 客服 \U0001F004)");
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
    SetBool("videoWatched", false);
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
    SetInt("age", 16);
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

// The game's thread never returns to Java: a host call that left a local reference behind would
// keep it for the life of the process. Every call, answered and throwing, runs many times inside
// one small frame of the caller's; a reference left behind overflows it, which -Xcheck:jni
// reports (and TearDown fails on).
TEST_F(AndroidHostTest, HostCallsLeaveNoLocalReferenceBehind) {
    AndroidHost host(env, activity);
    SetBool("videoWatched", false);
    auto callEveryMethod = [&] {
        host.getChannel();
        host.getReward();
        host.getAge();
        host.openVideo();
        host.changeState(3);
        host.destroyBanner();
        host.exit();
        host.clickYS();
        host.moreGame();
        host.openDialog("客服邮箱", "help@quorbel.example \U0001F004");
        host.vibrate();
    };
    for (bool throwing : {false, true}) {
        SCOPED_TRACE(throwing ? "throwing" : "answering");
        if (throwing)
            for (const char* m : {"getChannel", "getReward", "getAge", "openVideo", "changeState", "destroyBanner",
                                  "exit", "clickYS", "moreGame", "openDialog", "vibrate"})
                Throwing(m);
        ASSERT_EQ(env->PushLocalFrame(16), 0);
        for (int i = 0; i < 300; ++i) callEveryMethod();
        env->PopLocalFrame(nullptr);
        EXPECT_EQ(TakeJvmOutput().substr(0, 400), "");
        TakeCalls();
        platform::Log::Drain();
    }
}

TEST_F(AndroidHostTest, AnActivityWithoutAMethodSaysSoOnceAndCarriesOn) {
    jobject bare = New("BareActivity");
    AndroidHost host(env, bare);
    // The host looks up its methods when it is built, so the reports are in the log before any
    // call is made.
    const std::vector<std::string> log = platform::Log::Drain();
    EXPECT_TRUE(Logged(log, "has no method openVideo()V"));
    EXPECT_TRUE(Logged(log, "has no method vibrate()V"));
    EXPECT_TRUE(Logged(log, "no native RewardSuccess"));
    EXPECT_FALSE(Logged(log, "has no method getChannel"));
    // A failed lookup leaves a NoSuchMethodError pending in JNI, which the host must have cleared
    // to go on using the environment.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(host.getChannel(), "bare");
    // An empty optional keeps "no answer" apart from a real number.
    EXPECT_EQ(host.getAge(), std::nullopt);
    // Calls to missing methods do nothing; they neither throw nor log again.
    host.openVideo();
    host.changeState(3);
    EXPECT_FALSE(host.HasHaptics());
    EXPECT_TRUE(platform::Log::Drain().empty()) << "a missing method is reported once, at start";

    // Without an activity the host can still be built and called: the error text tells why, and
    // its questions get no answer.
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
    // Discards calls made while the host was being attached, so that only the pulses are left to
    // compare.
    TakeCalls();
    DataMgr::Vibration(true);
    // Either argument gives one pulse while the setting is on, and the third call comes after the
    // switch-off, hence exactly two lines.
    scene.gameMgr->Game_Vibration(false);
    scene.gameMgr->Game_Vibration(true);
    DataMgr::Vibration(false);
    scene.gameMgr->Game_Vibration(false);
    EXPECT_EQ(TakeCalls(), "vibrate\nvibrate");
}

// The phone's activity (compiled against the Android stand-ins) and the test's stand-in declare
// every method the bridge calls, public, with the descriptor it looks up, and as native methods
// exactly those it registers: a renamed method or a changed parameter fails here, not on a phone.
TEST_F(AndroidHostTest, TheActivitiesDeclareExactlyWhatTheBridgeUses) {
    for (const char* cls : {"org.quorbel.QuorbelActivity", "StandInActivity"}) {
        SCOPED_TRACE(cls);
        std::string declared;
        {
            TestFrame frame(env);
            jclass helper = env->FindClass("JavaMethods");
            ASSERT_FALSE(Threw());
            jmethodID describe = env->GetStaticMethodID(helper, "declared", "(Ljava/lang/String;)Ljava/lang/String;");
            ASSERT_FALSE(Threw());
            auto lines = static_cast<jstring>(env->CallStaticObjectMethod(helper, describe, NewJavaString(cls)));
            ASSERT_FALSE(Threw()) << "the class cannot be read";
            std::u16string units(size_t(env->GetStringLength(lines)), u'\0');
            env->GetStringRegion(lines, 0, jsize(units.size()), reinterpret_cast<jchar*>(units.data()));
            declared = android_host_text::ToUtf8(units);
        }
        std::set<std::string> methods, natives;
        std::istringstream in(declared);
        for (std::string line; std::getline(in, line);)
            (line.rfind("native ", 0) == 0 ? natives : methods).insert(line);
        for (const AndroidHost::JavaMethod& m : AndroidHost::CalledMethods())
            EXPECT_TRUE(methods.count(std::string("public ") + m.name + " " + m.signature))
                << m.name << m.signature << " is not declared; the class has:\n" << declared;
        std::set<std::string> registered;
        for (const AndroidHost::JavaMethod& m : AndroidHost::NativeMethods())
            registered.insert(std::string("native ") + m.name + " " + m.signature);
        EXPECT_EQ(natives, registered);
    }
}

TEST(AndroidHostText, Utf8AndUtf16BothWays) {
    using android_host_text::ToUtf16;
    using android_host_text::ToUtf8;
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // The last case carries its length explicitly, because a plain literal would end at the zero;
    // the converters must go by length as well.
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
    // Each unusable byte becomes its own U+FFFD, so these two bytes of a three-byte character give
    // two.
    EXPECT_EQ(ToUtf16("\xE5\xAE"), u"\uFFFD\uFFFD");       // cut short
    // C0 AF would spell "/", which has a one-byte form, so the longer spelling is refused.
    EXPECT_EQ(ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");       // overlong
    // The three bytes would decode to D800, half of a surrogate pair, which is not a character in
    // UTF-8.
    EXPECT_EQ(ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate
    // The other way round, a lone half becomes U+FFFD, whose UTF-8 bytes are EF BF BD.
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

namespace {

namespace fs = std::filesystem;

// The activity's data unpacking (org.quorbel.DataUnpacker) on the desktop JVM, over a folder
// that answers as the app's assets do.
class AndroidDataUnpack : public AndroidHostTest {
protected:
    void SetUp() override {
        AndroidHostTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "quorbel-unpack-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        assets_ = root_ / "assets";
        dest_ = root_ / "files" / "data";
        fs::create_directories(dest_.parent_path());
    }
    void TearDown() override {
        fs::remove_all(root_);
        AndroidHostTest::TearDown();
    }
    void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // FolderAssets.unpack; nullopt when it threw.
    std::optional<bool> Unpack(const std::string& stamp) {
        TestFrame frame(env);
        jclass c = env->FindClass("FolderAssets");
        if (Threw()) return std::nullopt;
        jmethodID m = env->GetStaticMethodID(c, "unpack", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z");
        if (Threw()) return std::nullopt;
        const jboolean copied = env->CallStaticBooleanMethod(c, m, NewJavaString(assets_.string()),
                                                             NewJavaString(stamp), NewJavaString(dest_.string()));
        if (Threw()) return std::nullopt;
        return copied == JNI_TRUE;
    }
    // Every file and folder under a root, relative, with each file's content.
    static std::map<std::string, std::string> Tree(const fs::path& root) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            out[fs::relative(e.path(), root).string()] = e.is_directory() ? "/" : FileText(e.path());
        return out;
    }
    fs::path root_, assets_, dest_;
};

}  // namespace

TEST_F(AndroidDataUnpack, CopiesOnceForEachContentStampKeepingEmptyFolders) {
    Write(assets_ / "data" / "levels.json", "{\"levels\":[]}");
    Write(assets_ / "data" / "ui" / "menu.json", "{}");
    Write(assets_ / "data" / "fonts" / "wqy-microhei.ttc", std::string("\0font", 5));
    fs::create_directories(assets_ / "data" / "empty");
    fs::create_directories(assets_ / "data" / "ui" / "later");

    EXPECT_EQ(Unpack("stamp-1"), true);
    std::map<std::string, std::string> want = Tree(assets_ / "data");
    want[".quorbel-stamp"] = "stamp-1";
    EXPECT_EQ(Tree(dest_), want);

    // The same stamp: nothing is copied (a file changed in the copy stays as it is).
    Write(dest_ / "ui" / "menu.json", "changed");
    EXPECT_EQ(Unpack("stamp-1"), false);
    EXPECT_EQ(FileText(dest_ / "ui" / "menu.json"), "changed");

    // Another stamp (new content, whatever the app's version): a whole fresh copy, files gone
    // from the package gone from the copy, no folder of the copy's left behind.
    fs::remove(assets_ / "data" / "levels.json");
    Write(assets_ / "data" / "ui" / "menu.json", "{\"v\":2}");
    EXPECT_EQ(Unpack("stamp-2"), true);
    want = Tree(assets_ / "data");
    want[".quorbel-stamp"] = "stamp-2";
    EXPECT_EQ(Tree(dest_), want);
    EXPECT_EQ(Tree(dest_.parent_path()).size(), want.size() + 1) << "only files/data remains";
}

TEST_F(AndroidDataUnpack, ACopyCutShortOrWithoutStampIsMadeAgain) {
    Write(assets_ / "data" / "levels.json", "{}");
    // A copy killed midway: its folder beside the data, no stamp in the data yet.
    Write(dest_.parent_path() / "data.new" / "half.json", "{");
    Write(dest_ / "levels.json", "old");
    EXPECT_EQ(Unpack("s"), true);
    EXPECT_EQ(FileText(dest_ / "levels.json"), "{}");
    EXPECT_FALSE(fs::exists(dest_.parent_path() / "data.new"));

    // A package without a stamp copies at every start.
    Write(dest_ / "levels.json", "changed");
    EXPECT_EQ(Unpack(""), true);
    EXPECT_EQ(FileText(dest_ / "levels.json"), "{}");
    EXPECT_EQ(Unpack(""), true);
}
