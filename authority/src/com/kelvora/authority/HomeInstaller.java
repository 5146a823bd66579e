package com.kelvora.authority;

import com.kelvora.crypto.certificate.store.Pkcs12Codec;
import com.kelvora.crypto.certificate.store.StoreFolder;
import com.kelvora.crypto.utils.EngineSettings;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Puts what the authority issues where an application home's engine looks for it, using
 * the folders named by that home's engine settings.
 */
public final class HomeInstaller {
    private final CertificationAuthority authority;

    public HomeInstaller(CertificationAuthority authority) {
        this.authority = authority;
    }

    /** Adds the chain as the last chain of the home's local store; returns the file. */
    public Path installChain(Path home, IssuedChain chain, char[] password) throws Exception {
        EngineSettings settings = EngineSettings.load(home);
        return new StoreFolder(settings.storeFolder()).add(Pkcs12Codec.write(chain.key, chain.chain, password, null));
    }

    /** Writes the authority's root as the home's trust anchor "kelvora-local-root.pem". */
    public Path writeTrustAnchors(Path home) throws Exception {
        Path folder = EngineSettings.load(home).trustFolder();
        Files.createDirectories(folder);
        Path file = folder.resolve("kelvora-local-root.pem");
        StoreFolder.replace(file, CertificationAuthority.pem(authority.root()).getBytes(StandardCharsets.US_ASCII));
        return file;
    }

    /** Writes the chain as the home's built-in key, under the password its settings give. */
    public Path writeBuiltinKey(Path home, IssuedChain chain) throws Exception {
        EngineSettings settings = EngineSettings.load(home);
        Path file = settings.builtinKeyFile();
        Files.createDirectories(file.getParent());
        StoreFolder.replace(file, Pkcs12Codec.write(chain.key, chain.chain, settings.builtinKeyPassword(), null));
        return file;
    }
}
