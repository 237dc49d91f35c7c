// An activity that knows only the channel: the JNI bridge must report the missing methods once
// and carry on without them (no haptics, no video).
public class BareActivity {
    public String getChannel() { return "bare"; }
}
