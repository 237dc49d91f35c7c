// The app's assets as a folder of files, answering as Android's AssetManager does (list gives
// nothing for a file and for an empty folder alike; open fails on a folder), for the JNI test of
// the activity's data unpacking.
import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;

import org.quorbel.DataUnpacker;

public class FolderAssets implements DataUnpacker.Source {
    private final File root;

    public FolderAssets(File root) { this.root = root; }

    @Override
    public String[] list(String path) {
        String[] names = new File(root, path).list();
        return names == null ? new String[0] : names;
    }

    @Override
    public InputStream open(String path) throws IOException {
        File f = new File(root, path);
        if (!f.isFile()) throw new FileNotFoundException(path);
        return new FileInputStream(f);
    }

    // DataUnpacker.unpack of assetsDir's "data" folder into dest.
    public static boolean unpack(String assetsDir, String stamp, String dest) throws IOException {
        return DataUnpacker.unpack(new FolderAssets(new File(assetsDir)), "data", stamp, new File(dest));
    }
}
