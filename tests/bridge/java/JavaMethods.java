// The methods a class declares itself, for the JNI test to hold an activity against the bridge's
// table: one a line, "native <name> <descriptor>" or "public <name> <descriptor>", sorted.
import java.lang.invoke.MethodType;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

public class JavaMethods {
    public static String declared(String className) throws ClassNotFoundException {
        Class<?> c = Class.forName(className, false, JavaMethods.class.getClassLoader());
        List<String> lines = new ArrayList<>();
        for (Method m : c.getDeclaredMethods()) {
            int mod = m.getModifiers();
            if (m.isSynthetic()) continue;
            String kind = Modifier.isNative(mod) ? "native" : Modifier.isPublic(mod) ? "public" : null;
            if (kind == null) continue;
            String descriptor = MethodType.methodType(m.getReturnType(), m.getParameterTypes()).toMethodDescriptorString();
            lines.add(kind + " " + m.getName() + " " + descriptor);
        }
        Collections.sort(lines);
        return String.join("\n", lines);
    }
}
