package android.os;

public abstract class Vibrator {
    public abstract boolean hasVibrator();
    public abstract void vibrate(long milliseconds);
    public abstract void vibrate(VibrationEffect vibe);
}
