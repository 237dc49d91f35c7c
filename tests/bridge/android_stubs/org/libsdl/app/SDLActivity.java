package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

// The parts of SDL 2.26's activity (android-project/app/src/main/java/org/libsdl/app) the
// game's activity overrides.
public class SDLActivity extends Activity {
    protected String[] getLibraries() { throw new RuntimeException("Stub!"); }
    protected String[] getArguments() { return new String[0]; }
    @Override protected void onCreate(Bundle savedInstanceState) { throw new RuntimeException("Stub!"); }
}
