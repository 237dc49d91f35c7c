// A stand-in for the game's Android activity, with the same host methods and signatures, for the
// JNI bridge's test on a desktop JVM. It records every call, answers what the test set, throws
// from the methods the test names, and reports a watched video from a thread of its own, as an
// advertising service does. docs/android.md lists the real activity's methods against this one.
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

public class StandInActivity {
    // What the test sets before a call.
    public String channel = "xiaomi";
    public boolean reward = true;
    public int age = 8;
    public boolean videoWatched = true;
    public final Set<String> throwing = new HashSet<>();

    private final List<String> calls = new ArrayList<>();
    private final List<Thread> videoThreads = new ArrayList<>();
    private String lastDialogText = "";

    // Registered by the game: a completed video, reported from any thread.
    public native void RewardSuccess();

    private synchronized void record(String call) {
        calls.add(call);
        if (throwing.contains(call.replaceAll("\\(.*", "")))
            throw new IllegalStateException(call + " failed in the stand-in");
    }

    public String getChannel() { record("getChannel"); return channel; }
    public boolean getReward() { record("getReward"); return reward; }
    public int getAge() { record("getAge"); return age; }

    public void openVideo() {
        record("openVideo");
        if (!videoWatched) return;
        Thread t = new Thread(() -> {
            try { Thread.sleep(20); } catch (InterruptedException e) { return; }
            RewardSuccess();
        }, "stand-in video");
        synchronized (this) { videoThreads.add(t); }
        t.start();
    }

    public void changeState(int num) { record("changeState(" + num + ")"); }
    public void destroyBanner() { record("destroyBanner"); }
    public void exit() { record("exit"); }
    public void clickYS() { record("clickYS"); }
    public void moreGame() { record("moreGame"); }
    public void openDialog(String title, String text) {
        record("openDialog(" + title + "," + text + ")");
        lastDialogText = text;
    }
    public void vibrate() { record("vibrate"); }

    // For the test: the calls since the last time, one a line; waiting for the video threads;
    // the last dialog text as code points (to check characters beyond 16 bits).
    public synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }
    public void awaitVideos() throws InterruptedException {
        List<Thread> copy;
        synchronized (this) { copy = new ArrayList<>(videoThreads); videoThreads.clear(); }
        for (Thread t : copy) t.join();
    }
    public String lastDialogCodePoints() {
        StringBuilder sb = new StringBuilder();
        lastDialogText.codePoints().forEach(cp -> sb.append(Integer.toHexString(cp)).append(' '));
        return sb.toString().trim();
    }
}
