package android.view;

public class HapticFeedbackConstants {
    public static final int CLOCK_TICK = 4;
}
