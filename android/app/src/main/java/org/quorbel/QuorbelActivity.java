// The game's Android activity: SDL2's activity hosting libmain.so, the host methods the game
// calls by name over JNI, and the unpacking of the game data before the game starts.
// Compiled in the desktop build against the stand-ins in tests/bridge/android_stubs/, and its
// methods checked against the JNI bridge's table (tests/bridge/android_host_test.cpp).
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

import java.io.File;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;

import org.libsdl.app.SDLActivity;

public class QuorbelActivity extends SDLActivity {
    private static final String TAG = "Quorbel";
    // The packaged data (assets/data) and the stamp of its content written by the build.
    private static final String DATA_ASSETS = "data";
    private static final String DATA_STAMP_ASSET = "quorbel-data.stamp";

    // The channel build's rewarded-video service; the game only needs "watched to the end".
    public interface RewardedVideos {
        boolean available();
        // Shows a video; calls onWatched (from any thread) only when it was watched to the end.
        void show(Runnable onWatched);
    }
    // Set by the channel's flavour of the app before the game asks; none means no videos.
    public static RewardedVideos videos = null;

    // Copies the data on a worker while the activity comes up; the game's main waits for it.
    private Thread unpacking;

    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_mixer", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        final AssetManager assets = getAssets();
        final File dest = new File(getFilesDir(), "data");
        unpacking = new Thread(() -> unpackData(assets, dest), "quorbel data");
        unpacking.start();
    }

    // Asked by SDL on its main thread just before it calls the game's main: the data must be
    // there by then (the game finds it in getFilesDir()/data).
    @Override
    protected String[] getArguments() {
        Thread t = unpacking;
        if (t != null) {
            try {
                t.join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
        return super.getArguments();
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

    // Copies assets/data to files/data when the package's data differs from the last copy's.
    private static void unpackData(AssetManager assets, File dest) {
        try {
            String stamp = "";  // none (a package built by hand): copy at every start
            try (InputStream in = assets.open(DATA_STAMP_ASSET)) {
                stamp = new String(DataUnpacker.readAll(in), StandardCharsets.UTF_8).trim();
            } catch (FileNotFoundException e) {
                Log.w(TAG, "the package has no " + DATA_STAMP_ASSET);
            }
            DataUnpacker.Source source = new DataUnpacker.Source() {
                @Override public String[] list(String path) throws IOException { return assets.list(path); }
                @Override public InputStream open(String path) throws IOException { return assets.open(path); }
            };
            if (DataUnpacker.unpack(source, DATA_ASSETS, stamp, dest)) Log.i(TAG, "game data unpacked, stamp " + stamp);
        } catch (IOException e) {
            Log.e(TAG, "unpacking the game data failed", e);
        }
    }
}
