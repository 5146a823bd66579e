package com.kelvora.crypto.certificate.server;

import com.kelvora.crypto.certificate.CertificateStoreService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.enrollment.CertificateStoreEnrollmentService;
import com.kelvora.crypto.certificate.enrollment.data.SelfSignedCertificateChain;
import com.kelvora.crypto.certificate.store.ChainOrder;
import com.kelvora.crypto.certificate.store.KeySource;
import com.kelvora.crypto.certificate.store.ListedCertificates;
import com.kelvora.crypto.certificate.store.Pkcs12Codec;
import com.kelvora.crypto.certificate.store.Pkcs12Content;
import com.kelvora.crypto.certificate.store.Pkcs12FileSource;
import com.kelvora.crypto.certificate.store.StoreFolder;
import com.kelvora.crypto.certificate.store.UnlockedKeys;
import com.kelvora.crypto.exception.BadFormatException;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;
import java.util.ArrayList;
import java.util.List;

/**
 * A certificate store: either the local store folder (one PKCS#12 file per chain, listed
 * without passwords) or one PKCS#12 file opened with its password.
 *
 * A chain made of a single self-signed certificate is provisional: it is listed as a
 * SelfSignedCertificateChain. A file in the store folder that cannot be read is skipped
 * (with a line on the error stream), so one bad file does not hide the others.
 */
public class CertificateStoreServerImpl implements CertificateStoreService {
    private final StoreFolder folder;
    private final Path singleFile;
    private final Pkcs12Content singleContent;
    private final ListedCertificates listed = new ListedCertificates();

    /** The local store in a folder. */
    public CertificateStoreServerImpl(Path storeFolder) {
        this.folder = new StoreFolder(storeFolder);
        this.singleFile = null;
        this.singleContent = null;
    }

    private CertificateStoreServerImpl(Path file, Pkcs12Content content) {
        this.folder = null;
        this.singleFile = file;
        this.singleContent = content;
    }

    /** Opens one PKCS#12 file; a wrong password raises UnrecoverableKeyException. */
    public static CertificateStoreServerImpl openFile(Path file, char[] password)
            throws IOException, UnrecoverableKeyException, BadFormatException {
        Pkcs12Content content = UnlockedKeys.open(file, password);
        if (content.key == null) throw new BadFormatException("no private key in " + file);
        return new CertificateStoreServerImpl(file, content);
    }

    public StoreFolder getStoreFolder() {
        return folder;
    }

    @Override
    public PrivateKeyCertificateChain[] getPrivateKeyCertificateChains() throws IOException {
        List<PrivateKeyCertificateChain> chains = new ArrayList<>();
        if (singleFile != null) {
            chains.add(chainOf(singleContent, new Pkcs12FileSource(singleFile)));
        } else {
            List<Path> files = folder.files();
            listed.keepOnly(files);
            for (Path p : files) {
                try {
                    Pkcs12Content c = listed.read(p);
                    chains.add(chainOf(c, new Pkcs12FileSource(p)));
                } catch (BadFormatException | UnrecoverableKeyException | IOException e) {
                    System.err.println("certificate store: skipped " + p.getFileName() + ": " + e.getMessage());
                }
            }
        }
        return chains.toArray(new PrivateKeyCertificateChain[0]);
    }

    private static PrivateKeyCertificateChain chainOf(Pkcs12Content c, KeySource source) {
        if (c.chain.length == 1 && ChainOrder.isSelfIssued(c.chain[0])) {
            return new SelfSignedCertificateChain(c.chain, source);
        }
        return new PrivateKeyCertificateChain(c.chain, source);
    }

    /**
     * Re-encrypts the chain's key under the new password. A wrong old password raises
     * UnrecoverableKeyException and changes nothing; the new file replaces the old one
     * atomically. The same password as old and new only proves the password.
     */
    @Override
    public void changePassword(PrivateKeyCertificateChain chain, String oldPassword, String newPassword)
            throws UnrecoverableKeyException, IOException {
        Path file = fileOf(chain);
        char[] oldPw = oldPassword == null ? new char[0] : oldPassword.toCharArray();
        Pkcs12Content content;
        try {
            content = UnlockedKeys.open(file, oldPw);
        } catch (BadFormatException e) {
            throw new IOException(e.getMessage(), e);
        }
        if (content.key == null) throw new UnrecoverableKeyException("no private key");
        if (oldPassword != null && oldPassword.equals(newPassword)) return;
        char[] newPw = newPassword == null ? new char[0] : newPassword.toCharArray();
        UnlockedKeys.forget(file);
        StoreFolder.replace(file, Pkcs12Codec.write(content.key, content.chain, newPw, null));
    }

    @Override
    public void removePrivateKeyCertificateChain(PrivateKeyCertificateChain chain) throws IOException {
        Path file = fileOf(chain);
        if (folder == null || !folder.contains(file)) throw new IOException("the chain is not in this store");
        UnlockedKeys.forget(file);
        Files.deleteIfExists(file);
    }

    /** New chains go to the store folder; a store of one file takes none. */
    @Override
    public CertificateStoreEnrollmentService getEnrollmentService() {
        return new CertificateStoreEnrollmentService(folder);
    }

    private static Path fileOf(PrivateKeyCertificateChain chain) throws IOException {
        if (chain == null || chain.getKeySource() == null || chain.getKeySource().file() == null) {
            throw new IOException("the chain has no key file");
        }
        return chain.getKeySource().file();
    }
}
