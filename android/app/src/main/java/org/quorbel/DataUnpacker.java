// Copies the packaged game data (assets/data) to a folder of files the game reads, when the
// package's content differs from what was copied last: the build writes a stamp of the data's
// content into the package, and the copy keeps it beside the files. Plain Java over a Source, so
// the desktop's JVM test runs it over a folder.
package org.quorbel;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

public final class DataUnpacker {
    // Where the packaged files come from (the app's assets on a phone).
    public interface Source {
        // The names in a folder; empty for a file and for an empty folder alike.
        String[] list(String path) throws IOException;
        // A file's bytes; FileNotFoundException for a folder.
        InputStream open(String path) throws IOException;
    }

    // The copy's own record of the stamp it was made from, inside the copied folder.
    public static final String STAMP_FILE = ".quorbel-stamp";

    private DataUnpacker() {}

    // Makes `dest` a copy of the source's folder `root` made from `stamp`, unless it is one
    // already. The copy goes into a sibling folder first and takes dest's place only when complete
    // (the stamp written last), so a copy cut short is never taken for done. An empty stamp (a
    // package built without one) copies every time. True when it copied.
    public static boolean unpack(Source source, String root, String stamp, File dest) throws IOException {
        if (!stamp.isEmpty() && stamp.equals(readText(new File(dest, STAMP_FILE)))) return false;
        File parent = dest.getAbsoluteFile().getParentFile();
        File fresh = new File(parent, dest.getName() + ".new");
        File old = new File(parent, dest.getName() + ".old");
        deleteTree(fresh);
        deleteTree(old);
        copy(source, root, fresh);
        try (OutputStream out = new FileOutputStream(new File(fresh, STAMP_FILE))) {
            out.write(stamp.getBytes(StandardCharsets.UTF_8));
        }
        if (dest.exists() && !dest.renameTo(old)) throw new IOException("cannot move " + dest + " aside");
        if (!fresh.renameTo(dest)) throw new IOException("cannot move " + fresh + " to " + dest);
        deleteTree(old);
        return true;
    }

    // The text of a small file, or "" when there is none (java.nio.file needs API 26).
    public static String readText(File f) {
        if (!f.isFile()) return "";
        try (InputStream in = new FileInputStream(f)) {
            return new String(readAll(in), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return "";
        }
    }

    public static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buf = new byte[65536];
        for (int n; (n = in.read(buf)) > 0;) out.write(buf, 0, n);
        return out.toByteArray();
    }

    private static void copy(Source source, String path, File dest) throws IOException {
        String[] children = source.list(path);
        if (children != null && children.length > 0) {
            mkdirs(dest);
            for (String child : children) copy(source, path + "/" + child, new File(dest, child));
            return;
        }
        InputStream in;
        try {
            in = source.open(path);
        } catch (FileNotFoundException folder) {
            mkdirs(dest);  // an empty folder: nothing to open
            return;
        }
        mkdirs(dest.getParentFile());
        try (InputStream from = in; OutputStream out = new FileOutputStream(dest)) {
            byte[] buf = new byte[65536];
            for (int n; (n = from.read(buf)) > 0;) out.write(buf, 0, n);
        }
    }

    private static void mkdirs(File dir) throws IOException {
        if (!dir.isDirectory() && !dir.mkdirs()) throw new IOException("cannot make " + dir);
    }

    private static void deleteTree(File f) throws IOException {
        File[] children = f.listFiles();
        if (children != null)
            for (File c : children) deleteTree(c);
        if (f.exists() && !f.delete()) throw new IOException("cannot delete " + f);
    }
}
