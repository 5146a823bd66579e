package com.kelvora.crypto;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertSame;

import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.utils.EngineSettings;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.Test;

/** The settings file is read once while unchanged, and again after any change. */
public class EngineSettingsTest {
    private static final String KEY = EngineSettings.OCSP_URL;

    @Test
    public void anUnchangedFileIsReusedAndAnyChangeIsSeenAtOnce() throws Exception {
        TestHome t = TestHome.fresh("engine-settings-test");
        Path file = EngineSettings.settingsFile(t.home);
        Files.writeString(file, KEY + "=http://a.example/ocsp\n");
        // Only a file that last changed well before it was read is remembered.
        Thread.sleep(3300);
        EngineSettings first = EngineSettings.load(t.home);
        assertEquals("http://a.example/ocsp", first.ocspUrl());
        assertSame("read once while unchanged", first, EngineSettings.load(t.home));

        final class Case {
            final String name;
            final String text; // null: the file is removed
            final String expected;

            Case(String name, String text, String expected) {
                this.name = name;
                this.text = text;
                this.expected = expected;
            }
        }
        Case[] cases = {
            // Same size, written within the same second: only the change time tells.
            new Case("same size rewrite", KEY + "=http://b.example/ocsp\n", "http://b.example/ocsp"),
            new Case("longer value", KEY + "=http://longer.example/ocsp\n", "http://longer.example/ocsp"),
            new Case("file removed", null, EngineSettings.defaults().ocspUrl()),
            new Case("file back", KEY + "=http://c.example/ocsp\n", "http://c.example/ocsp"),
        };
        for (Case c : cases) {
            if (c.text == null) Files.delete(file);
            else Files.writeString(file, c.text);
            assertEquals(c.name, c.expected, EngineSettings.load(t.home).ocspUrl());
        }
    }
}
