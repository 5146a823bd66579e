import java.io.FileInputStream;
import java.io.InputStream;
import java.util.Properties;
import java.util.TreeMap;

/** Prints what java.util.Properties reads from each file, for the C++ reader's table test. */
public class PropertiesDump {
    static String hex(String s) {
        StringBuilder b = new StringBuilder();
        for (char c : s.toCharArray()) b.append(String.format("%04x", (int) c));
        return b.toString();
    }

    public static void main(String[] args) throws Exception {
        for (String path : args) {
            System.out.println("== " + path);
            Properties p = new Properties();
            try (InputStream in = new FileInputStream(path)) {
                p.load(in);
            } catch (IllegalArgumentException e) {
                System.out.println("refused");
                continue;
            }
            TreeMap<String, String> sorted = new TreeMap<>();
            for (String k : p.stringPropertyNames()) sorted.put(hex(k), hex(p.getProperty(k)));
            for (var e : sorted.entrySet()) System.out.println(e.getKey() + "=" + e.getValue());
        }
    }
}
