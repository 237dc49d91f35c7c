// The game's Android activity: SDL2's activity hosting libmain.so, the host methods the game
// calls by name over JNI, and the unpacking of the game data before the game starts.
// NOT BUILT HERE: it needs the Android SDK and SDL2's android-project (docs/android.md). Its
// methods match tests/bridge/java/StandInActivity.java, which the JNI bridge is tested against.
package org.quorbel;

import android.app.AlertDialog;
import android.content.Intent;
import android.content.pm.ApplicationInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.VibrationEffect;
import android.os.Vibrator;
import android.util.Log;
import android.view.HapticFeedbackConstants;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

import org.libsdl.app.SDLActivity;

public class QuorbelActivity extends SDLActivity {
    private static final String TAG = "Quorbel";

    // The channel build's rewarded-video service; the game only needs "watched to the end".
    public interface RewardedVideos {
        boolean available();
        // Shows a video; calls onWatched (from any thread) only when it was watched to the end.
        void show(Runnable onWatched);
    }
    // Set by the channel's flavour of the app before the game asks; none means no videos.
    public static RewardedVideos videos = null;

    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_mixer", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        unpackData();
        super.onCreate(savedInstanceState);
    }

    // ---- the host methods, called on the game's thread ----

    public String getChannel() { return meta("quorbel.channel", "none"); }

    public boolean getReward() { return videos != null && videos.available(); }

    public int getAge() {
        try {
            return Integer.parseInt(meta("quorbel.age", "8"));
        } catch (NumberFormatException e) {
            return 8;
        }
    }

    public void openVideo() {
        if (videos == null) return;
        runOnUiThread(() -> videos.show(this::RewardSuccess));
    }

    // Registered by the game when it starts; queues the success for the game's next frame.
    public native void RewardSuccess();

    public void changeState(int num) {
        // Screen codes 1-13: where the channel places its banner, if it shows one.
        Log.d(TAG, "changeState " + num);
    }

    public void destroyBanner() { Log.d(TAG, "destroyBanner"); }

    public void exit() { runOnUiThread(this::finish); }

    public void clickYS() { openUrl(meta("quorbel.privacy_url", "")); }

    public void moreGame() { openUrl(meta("quorbel.more_games_url", "")); }

    public void openDialog(String title, String text) {
        runOnUiThread(() -> new AlertDialog.Builder(this)
                .setTitle(title)
                .setMessage(text)
                .setPositiveButton(android.R.string.ok, null)
                .show());
    }

    // One pulse: a selection tick, then a short plain vibration (needs the VIBRATE permission).
    public void vibrate() {
        runOnUiThread(() -> getWindow().getDecorView().performHapticFeedback(HapticFeedbackConstants.CLOCK_TICK));
        Vibrator v = (Vibrator) getSystemService(VIBRATOR_SERVICE);
        if (v == null || !v.hasVibrator()) return;
        if (Build.VERSION.SDK_INT >= 26) v.vibrate(VibrationEffect.createOneShot(20, VibrationEffect.DEFAULT_AMPLITUDE));
        else v.vibrate(20);
    }

    // ---- helpers ----

    private String meta(String key, String fallback) {
        try {
            ApplicationInfo ai = getPackageManager().getApplicationInfo(getPackageName(), PackageManager.GET_META_DATA);
            if (ai.metaData != null && ai.metaData.get(key) != null) return String.valueOf(ai.metaData.get(key));
        } catch (PackageManager.NameNotFoundException e) {
            Log.w(TAG, "no meta-data " + key);
        }
        return fallback;
    }

    private void openUrl(String url) {
        if (url.isEmpty()) return;
        runOnUiThread(() -> startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url))));
    }

    // The game reads data/ as files: copy assets/data to files/data once per app version.
    private void unpackData() {
        File dest = new File(getFilesDir(), "data");
        File stamp = new File(dest, ".version");
        String version = String.valueOf(appVersion());
        try {
            if (version.equals(readText(stamp))) return;
            copyAssets(getAssets(), "data", dest);
            try (OutputStream out = new FileOutputStream(stamp)) {
                out.write(version.getBytes(StandardCharsets.UTF_8));
            }
        } catch (IOException e) {
            Log.e(TAG, "unpacking the game data failed", e);
        }
    }

    // The file's text, or "" when it cannot be read (java.nio.file needs API 26).
    private static String readText(File f) {
        if (!f.exists()) return "";
        try (InputStream in = new FileInputStream(f)) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] buf = new byte[256];
            for (int n; (n = in.read(buf)) > 0;) out.write(buf, 0, n);
            return new String(out.toByteArray(), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return "";
        }
    }

    private long appVersion() {
        try {
            return Build.VERSION.SDK_INT >= 28
                    ? getPackageManager().getPackageInfo(getPackageName(), 0).getLongVersionCode()
                    : getPackageManager().getPackageInfo(getPackageName(), 0).versionCode;
        } catch (PackageManager.NameNotFoundException e) {
            return 0;
        }
    }

    private static void copyAssets(AssetManager assets, String path, File dest) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            dest.getParentFile().mkdirs();
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(dest)) {
                byte[] buf = new byte[65536];
                for (int n; (n = in.read(buf)) > 0;) out.write(buf, 0, n);
            }
            return;
        }
        dest.mkdirs();
        for (String child : children) copyAssets(assets, path + "/" + child, new File(dest, child));
    }
}
