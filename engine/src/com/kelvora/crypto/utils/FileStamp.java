package com.kelvora.crypto.utils;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.util.Map;
import java.util.Objects;

/**
 * What the file system says of a file without reading it: size, modification and status-change
 * times, device and inode. Any write to the file, a rename over it or a restored modification
 * time changes the status-change time, which no program can set.
 *
 * A stamp proves the file unchanged only when it was taken well after the file's last change:
 * file systems keep times in ticks (two seconds on FAT), and a change within the same tick
 * would leave the stamp as it was. {@link #settledBefore} says when that holds.
 */
public final class FileStamp {
    /** Longer than the coarsest tick of a file system we may meet (FAT: 2 s). */
    private static final long SETTLE_MILLIS = 3000;

    private final long size;
    private final FileTime modified;
    private final FileTime changed;
    private final Object device;
    private final Object inode;

    private FileStamp(long size, FileTime modified, FileTime changed, Object device, Object inode) {
        this.size = size;
        this.modified = modified;
        this.changed = changed;
        this.device = device;
        this.inode = inode;
    }

    /** The file's stamp, or null where the file system cannot give a status-change time. */
    public static FileStamp of(Path file) {
        try {
            Map<String, Object> a = Files.readAttributes(file, "unix:size,lastModifiedTime,ctime,dev,ino");
            Object size = a.get("size");
            Object modified = a.get("lastModifiedTime");
            Object changed = a.get("ctime");
            if (!(size instanceof Long) || !(modified instanceof FileTime) || !(changed instanceof FileTime)) return null;
            return new FileStamp((Long) size, (FileTime) modified, (FileTime) changed, a.get("dev"), a.get("ino"));
        } catch (IOException | RuntimeException e) {
            return null;
        }
    }

    /** True when the file's last change lies well before the given time (milliseconds). */
    public boolean settledBefore(long millis) {
        return modified.toMillis() + SETTLE_MILLIS < millis && changed.toMillis() + SETTLE_MILLIS < millis;
    }

    @Override
    public boolean equals(Object o) {
        if (!(o instanceof FileStamp)) return false;
        FileStamp s = (FileStamp) o;
        return size == s.size && modified.equals(s.modified) && changed.equals(s.changed)
                && Objects.equals(device, s.device) && Objects.equals(inode, s.inode);
    }

    @Override
    public int hashCode() {
        return Objects.hash(size, modified, changed, device, inode);
    }
}
