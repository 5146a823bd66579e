/*
 * Checks the signing proxies against a live engine session. The fixture installs the test
 * certificates into the staged home, opens the session, gets a signature service and the local
 * store's two private-key chains, and hands every proxy it receives to an Owned list that deletes
 * them when the fixture is destroyed. Most tests sign a small text file, save it as enveloped or
 * detached CMS, read it back, and check it both with the engine's verify and with openssl cms
 * -verify against the test root. Others pin the result codes of failing calls, file modes after
 * saving, validation reports, and which proxy class a signature gets.
 */
#include "EngineTestSupport.h"
#include "TestFiles.h"
#include "TestPki.h"

#include "bridge/CryptoService.h"
#include "bridge/SignatureClasses.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace bridge;
using namespace bridge::test;
using Certificate::Chain::PrivateKeyCertificateChain;
using Signature::Chain::SignatureCertificateChain;
using Signature::Data::SignedData;

namespace fs = std::filesystem;

namespace {

// The proxies a test owns, deleted at its end.
struct Owned {
    // Deleted through CryptoObject pointers when the fixture is destroyed, after the test body has
    // finished with them.
    std::vector<std::unique_ptr<CryptoObject>> proxies;
    // Returns its argument so a call can be wrapped. A null proxy is stored too and deletes
    // nothing, so failed calls need no check.
    template <typename P> P* Keep(P* proxy) {
        proxies.emplace_back(proxy);
        return proxy;
    }
};

class SignatureProxies : public testing::Test {
protected:
    void SetUp() override {
        // Install runs first so the local store holds exactly the two test signers when it is
        // listed below.
        ASSERT_TRUE(TestPki::Install(TestHome()));
        ASSERT_NE(OpenTestSession(), nullptr);
        // One folder per test, named after it and emptied first, so output from earlier runs
        // cannot satisfy a check.
        m_dir = fs::current_path() / "signing" /
                testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_service = m_owned.Keep(getSignatureService("Kelvora", "bridge tests 1.0"));
        ASSERT_NE(m_service, nullptr);
        ProxyList* chains = nullptr;
        ASSERT_EQ(getLocalCertificateStoreService()->getPrivateKeyCertificateChains(&chains),
                  kSuccess);
        for (CryptoObject* chain : *chains)
            m_chains.push_back(m_owned.Keep(static_cast<PrivateKeyCertificateChain*>(chain)));
        delete chains; // the proxies are kept above
        ASSERT_EQ(m_chains.size(), 2u);
        m_document = m_dir / "doc.txt";
        WriteFile(m_document, "hello bridge, this text is signed\n");
    }

    // Both rely on the store listing its chains in the order Install put them there.
    PrivateKeyCertificateChain* Ana() { return m_chains[0]; }
    PrivateKeyCertificateChain* Bea() { return m_chains[1]; }

    // A new signed document over m_document with the given signers.
    SignedData*
    SignedBy(std::initializer_list<std::pair<PrivateKeyCertificateChain*, const char*>> signers) {
        SignedData* data = nullptr;
        // Uses EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; the caller's ASSERT_NE on the result stops the test.
        EXPECT_EQ(m_service->initSignedData(Wide(m_document), &data), kSuccess);
        if (data == nullptr)
            return nullptr;
        m_owned.Keep(data);
        for (const auto& [chain, password] : signers) {
            SignatureCertificateChain* signature = nullptr;
            EXPECT_EQ(data->addSignature(chain, password, &signature), kSuccess);
            m_owned.Keep(signature);
        }
        return data;
    }

    // openssl cms -verify on a file; true when OpenSSL accepts it.
    bool OpenSslVerifies(const fs::path& signature, const fs::path* content = nullptr) {
        // -binary leaves line endings untouched, -CAfile anchors trust at the test root, and -out
        // writes the content OpenSSL extracted. That content is compared with the document, so the
        // check covers signature and content alike.
        std::vector<std::string> args = {
            "openssl", "cms",           "-verify", "-binary",
            "-inform", "DER",           "-in",     signature.string(),
            "-CAfile", TestPki::Root(), "-out",    (m_dir / "openssl-content").string()};
        // A detached signature carries no content, so the content is supplied from the given file.
        if (content != nullptr)
            args.insert(args.end(), {"-content", content->string()});
        std::string output;
        int code = RunProgram(args, &output);
        // OpenSSL's message is recorded, but the test goes on.
        if (code != 0)
            ADD_FAILURE() << output;
        return code == 0 && ReadFile(m_dir / "openssl-content") == ReadFile(m_document);
    }

    int ListSignatures(SignedData* data, ProxyList** list) { return data->getSignatures(list); }

    fs::path m_dir;
    fs::path m_document;
    Owned m_owned;
    Signature::SignatureService* m_service = nullptr;
    std::vector<PrivateKeyCertificateChain*> m_chains;
};

} // namespace

// One signer, saved as enveloped CMS and checked by OpenSSL, then read back and checked by the
// engine as well.
TEST_F(SignatureProxies, EnvelopedSignatureVerifiesHereAndInOpenSsl) {
    SignedData* data = SignedBy({{Ana(), "ana-secret"}});
    ASSERT_NE(data, nullptr);
    const fs::path out = m_dir / "doc.txt.slc";
    ASSERT_EQ(m_service->saveSignedData(data, Wide(out)), kSuccess);
    EXPECT_TRUE(OpenSslVerifies(out));

    SignedData* read = nullptr;
    ASSERT_EQ(m_service->readSignedData(Wide(out), &read), kSuccess);
    m_owned.Keep(read);
    ProxyList* signatures = nullptr;
    ASSERT_EQ(read->getSignatures(&signatures), kSuccess);
    ASSERT_EQ(signatures->size(), 1u);
    // dynamic_cast fails the test if the listed proxy is of another class, rather than calling
    // through the wrong type.
    auto* signature = dynamic_cast<SignatureCertificateChain*>(signatures->front());
    ASSERT_NE(signature, nullptr);
    bool valid = false;
    EXPECT_EQ(signature->verify(&valid), kSuccess);
    EXPECT_TRUE(valid);
    // Unlike the chains in SetUp, these proxies are not in m_owned, so the whole list is freed
    // here.
    DeleteProxyList(&signatures);

    char16_t* name = nullptr;
    // The content's file name comes from the path the data was made from; the caller frees the
    // returned string with free.
    ASSERT_EQ(read->getContentFileName(&name), kSuccess);
    EXPECT_EQ(std::u16string(name), u"doc.txt");
    std::free(name);
    EXPECT_FALSE(read->isHtmlSmime());

    const fs::path content = m_dir / "content.out";
    ASSERT_EQ(m_service->saveSignedContent(read, Wide(content)), kSuccess);
    EXPECT_EQ(ReadFile(content), ReadFile(m_document));
}

// saveSignatures writes only the signatures, so reading the file back needs the content path as a
// second argument.
TEST_F(SignatureProxies, DetachedSignatureWithItsContent) {
    SignedData* data = SignedBy({{Bea(), "bea-secret"}});
    ASSERT_NE(data, nullptr);
    const fs::path p7s = m_dir / "doc.txt.p7s";
    ASSERT_EQ(m_service->saveSignatures(data, Wide(p7s)), kSuccess);
    EXPECT_TRUE(OpenSslVerifies(p7s, &m_document));

    SignedData* read = nullptr;
    ASSERT_EQ(m_service->readSignedData(Wide(p7s), Wide(m_document), &read), kSuccess);
    m_owned.Keep(read);
    ProxyList* signatures = nullptr;
    ASSERT_EQ(read->getSignatures(&signatures), kSuccess);
    ASSERT_EQ(signatures->size(), 1u);
    bool valid = false;
    EXPECT_EQ(static_cast<SignatureCertificateChain*>(signatures->front())->verify(&valid),
              kSuccess);
    EXPECT_TRUE(valid);
    DeleteProxyList(&signatures);

    // The engine reads the content again after the reading call: its stream
    // must still be open.
    const fs::path content = m_dir / "content.out";
    ASSERT_EQ(m_service->saveSignedContent(read, Wide(content)), kSuccess);
    EXPECT_EQ(ReadFile(content), ReadFile(m_document));
    // A second signature is added to data that was read and saved over the same .p7s; OpenSSL must
    // accept the file with both signatures.
    SignatureCertificateChain* added = nullptr;
    ASSERT_EQ(read->addSignature(Ana(), "ana-secret", &added), kSuccess);
    m_owned.Keep(added);
    ASSERT_EQ(m_service->saveSignatures(read, Wide(p7s)), kSuccess);
    EXPECT_TRUE(OpenSslVerifies(p7s, &m_document));
}

// No signature is made: the result is kKeyUnusable, the out pointer stays null, and no Java
// exception is left pending on the session's environment.
TEST_F(SignatureProxies, WrongPasswordIsKeyUnusable) {
    SignedData* data = SignedBy({});
    ASSERT_NE(data, nullptr);
    SignatureCertificateChain* signature = nullptr;
    EXPECT_EQ(data->addSignature(Ana(), "not-the-password", &signature), kKeyUnusable);
    EXPECT_EQ(signature, nullptr);
    EXPECT_FALSE(TheEngineSession().env->ExceptionCheck());
}

TEST_F(SignatureProxies, ReadingFailuresMapToTheirCodes) {
    WriteFile(m_dir / "plain.slc", "this is not a CMS structure at all");
    struct Case {
        const char* name;
        fs::path path;
        int expected;
    };
    const Case cases[] = {
        // FileNotFoundException is an IOException too: the first tested class wins.
        {"missing file", m_dir / "missing.slc", kFileNotFound},
        {"folder", m_dir, kFileNotFound},
        {"not CMS", m_dir / "plain.slc", kBadFormat},
    };
    for (const auto& c : cases) {
        SignedData* data = nullptr;
        EXPECT_EQ(m_service->readSignedData(Wide(c.path), &data), c.expected) << c.name;
        // A failed read leaves the out pointer null and no Java exception pending.
        EXPECT_EQ(data, nullptr) << c.name;
        EXPECT_FALSE(TheEngineSession().env->ExceptionCheck()) << c.name;
    }
    SignedData* data = nullptr;
    // Detached reading. A missing signature file gives kFileNotFound. So does a missing content
    // file next to a signature file that is not CMS, so the absent content is reported before the
    // bad format.
    EXPECT_EQ(m_service->readSignedData(Wide(m_dir / "missing.p7s"), Wide(m_document), &data),
              kFileNotFound);
    EXPECT_EQ(m_service->readSignedData(Wide(m_dir / "plain.slc"), Wide(m_dir / "none.txt"), &data),
              kFileNotFound);
}

// The reader is chosen by the file name's last extension: .htm or .html, in any letter case,
// selects the HTML reader.
TEST_F(SignatureProxies, HtmlExtensionInAnyCaseIsReadAsHtmlEnveloped) {
    SignedData* data = SignedBy({{Ana(), "ana-secret"}});
    ASSERT_NE(data, nullptr);
    const fs::path slc = m_dir / "doc.slc";
    ASSERT_EQ(m_service->saveSignedData(data, Wide(slc)), kSuccess);
    // The same CMS bytes under several names: the HTML ones go to the HTML
    // reader (which does not take plain CMS), the others read as CMS.
    struct Case {
        const char* name;
        bool readsAsCms;
    };
    // copy.htm.slc ends in .slc and copy.HTMX is neither .htm nor .html, so both read as CMS; the
    // three HTML names fail because the HTML reader rejects plain CMS.
    const Case cases[] = {{"copy.HTM", false},    {"copy.Html", false}, {"copy.htm", false},
                          {"copy.htm.slc", true}, {"copy.HTMX", true},  {"copy", true}};
    for (const auto& c : cases) {
        fs::copy_file(slc, m_dir / c.name, fs::copy_options::overwrite_existing);
        SignedData* read = nullptr;
        int code = m_service->readSignedData(Wide(m_dir / c.name), &read);
        EXPECT_EQ(code == kSuccess, c.readsAsCms) << c.name << " gave " << code;
        // When the CMS reader took the file, the reported format must not be the HTML one.
        if (read != nullptr) {
            char* format = nullptr;
            EXPECT_EQ(read->getEnvelopeFormatName(&format), kSuccess);
            EXPECT_STRNE(format, "HTML - S/MIME") << c.name;
            std::free(format);
        }
        // Deleted right away each round instead of being kept in m_owned.
        DeleteProxy(&read);
    }
}

// Six signatures alternate between the two signers. After saving and reading back, the engine
// lists four, and the test pins both that count and their order.
TEST_F(SignatureProxies, SixSignaturesListAsFour) {
    SignedData* data = SignedBy({{Ana(), "ana-secret"},
                                 {Bea(), "bea-secret"},
                                 {Ana(), "ana-secret"},
                                 {Bea(), "bea-secret"},
                                 {Ana(), "ana-secret"},
                                 {Bea(), "bea-secret"}});
    ASSERT_NE(data, nullptr);
    const fs::path out = m_dir / "six.slc";
    ASSERT_EQ(m_service->saveSignedData(data, Wide(out)), kSuccess);
    SignedData* read = nullptr;
    ASSERT_EQ(m_service->readSignedData(Wide(out), &read), kSuccess);
    m_owned.Keep(read);
    ProxyList* signatures = nullptr;
    ASSERT_EQ(read->getSignatures(&signatures), kSuccess);
    ASSERT_EQ(signatures->size(), 4u);
    const char16_t* expected[] = {u"Ana Test", u"Bea Test", u"Ana Test", u"Bea Test"};
    size_t i = 0;
    for (CryptoObject* proxy : *signatures) {
        Certificate::X509Certificate* certificate = nullptr;
        ASSERT_EQ(static_cast<SignatureCertificateChain*>(proxy)->getMainCertificate(&certificate),
                  kSuccess);
        // The name is allocated for the caller and freed with free; the certificate proxy is
        // deleted separately because it is not in m_owned.
        char16_t* name = certificate->getCommonName();
        EXPECT_EQ(std::u16string(name), expected[i++]);
        std::free(name);
        DeleteProxy(&certificate);
    }
    DeleteProxyList(&signatures);
}

// The read file already carries the first signature. Saving over the same path must keep it and
// add the second, so openssl cms -print then shows both common names.
TEST_F(SignatureProxies, SignatureAddedToAReadFileIsWrittenBackOverIt) {
    const fs::path out = m_dir / "doc.txt.slc";
    ASSERT_EQ(m_service->saveSignedData(SignedBy({{Ana(), "ana-secret"}}), Wide(out)), kSuccess);
    SignedData* read = nullptr;
    ASSERT_EQ(m_service->readSignedData(Wide(out), &read), kSuccess);
    m_owned.Keep(read);
    SignatureCertificateChain* added = nullptr;
    ASSERT_EQ(read->addSignature(Bea(), "bea-secret", &added), kSuccess);
    m_owned.Keep(added);
    ASSERT_EQ(m_service->saveSignedData(read, Wide(out)), kSuccess);
    EXPECT_TRUE(OpenSslVerifies(out));
    std::string signers;
    // -print dumps the CMS structure as text; finding each common name there shows that both
    // signer certificates are in the file.
    RunProgram({"openssl", "cms", "-cmsout", "-print", "-inform", "DER", "-in", out.string()},
               &signers);
    EXPECT_NE(signers.find("Ana Test"), std::string::npos);
    EXPECT_NE(signers.find("Bea Test"), std::string::npos);
}

// The expected modes are 0666 with the umask bits cleared: 0666 & ~022 = 0644, & ~077 = 0600, and
// & ~027 = 0640.
TEST_F(SignatureProxies, ANewSignedFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
    struct Case {
        const char* name;
        mode_t umask;
        unsigned expected;
    } cases[] = {
        {"umask-077.slc", 077, 0600}, {"umask-022.slc", 022, 0644}, {"umask-027.slc", 027, 0640}};
    SignedData* data = SignedBy({{Ana(), "ana-secret"}});
    ASSERT_NE(data, nullptr);
    const auto modeOf = [](const fs::path& path) {
        struct stat info {};
        // The 07777 mask drops the file-type bits; a failed stat gives 0, which matches no
        // expected mode.
        return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
    };
    for (const Case& c : cases) {
        const fs::path out = m_dir / c.name;
        // The umask is process-wide. It is put back before the ASSERT, so a failing save cannot
        // leave it changed for later tests.
        const mode_t old = ::umask(c.umask);
        const int saved = m_service->saveSignedData(data, Wide(out));
        ::umask(old);
        ASSERT_EQ(saved, kSuccess);
        EXPECT_EQ(modeOf(out), c.expected) << c.name;
    }
    // Written again over itself, a file keeps the mode its owner gave it.
    const fs::path kept = m_dir / "umask-077.slc";
    // 0664 is wider than umask 077 allows, so if the file still has it afterwards, the replaced
    // file's mode was kept rather than recomputed.
    ASSERT_EQ(::chmod(kept.c_str(), 0664), 0);
    const mode_t old = ::umask(077);
    const int saved = m_service->saveSignedData(data, Wide(kept));
    ::umask(old);
    ASSERT_EQ(saved, kSuccess);
    EXPECT_EQ(modeOf(kept), 0664u);
    EXPECT_TRUE(OpenSslVerifies(kept));
}

TEST_F(SignatureProxies, TamperedContentDoesNotVerify) {
    const fs::path out = m_dir / "doc.txt.slc";
    ASSERT_EQ(m_service->saveSignedData(SignedBy({{Ana(), "ana-secret"}}), Wide(out)), kSuccess);
    std::string bytes = ReadFile(out);
    // Enveloped CMS stores the content as plain bytes, so the text can be found and one letter
    // changed without breaking the structure.
    auto at = bytes.find("hello bridge");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'j';
    WriteFile(out, bytes);
    SignedData* read = nullptr;
    ASSERT_EQ(m_service->readSignedData(Wide(out), &read), kSuccess);
    m_owned.Keep(read);
    ProxyList* signatures = nullptr;
    ASSERT_EQ(read->getSignatures(&signatures), kSuccess);
    ASSERT_EQ(signatures->size(), 1u);
    // Starts true so the check proves that verify wrote false; a broken signature is a result,
    // reported with kSuccess.
    bool valid = true;
    EXPECT_EQ(static_cast<SignatureCertificateChain*>(signatures->front())->verify(&valid),
              kSuccess);
    EXPECT_FALSE(valid);
    DeleteProxyList(&signatures);
}

TEST_F(SignatureProxies, ValidationGivesEachVerdictItsReasonAndTheXmlReport) {
    const fs::path out = m_dir / "doc.txt.slc";
    ASSERT_EQ(m_service->saveSignedData(SignedBy({{Ana(), "ana-secret"}}), Wide(out)), kSuccess);
    std::string bytes = ReadFile(out);
    bytes[bytes.find("hello bridge")] = 'j';
    WriteFile(out, bytes);
    WriteFile(m_dir / "plain.slc", "not signed at all\n");
    SignedData* read = nullptr;
    ASSERT_EQ(m_service->readSignedData(Wide(out), &read), kSuccess);
    m_owned.Keep(read);
    // verifyToXML works on data already read; for the changed content, its report names the hash
    // failure.
    ASSERT_EQ(m_service->verifyToXML(read, Wide(m_dir / "by-data.xml")), kSuccess);
    EXPECT_NE(ReadFile(m_dir / "by-data.xml").find("urn:etsi:019102:subindication:HASH_FAILURE"),
              std::string::npos);
    // A report aimed at a folder that does not exist gives kFileNotFound.
    EXPECT_EQ(m_service->verifyToXML(read, Wide(m_dir / "no-such-folder" / "r.xml")),
              kFileNotFound);

    struct Case {
        const char* name;
        std::u16string path;
        const char16_t* summary;
        const char* inXml;
    };
    // validate takes a path. For the changed file, the summary names the signer with its verdict
    // and reason; for a file that is not CMS, the summary covers the file itself.
    const Case cases[] = {
        {"content changed", Wide(out),
         u"1 Ana Test: INVALID \u2014 content changed since signing (HASH_FAILURE)\n",
         "urn:etsi:019102:mainindication:total-failed"},
        {"not signed data", Wide(m_dir / "plain.slc"),
         u"not a signed file \u2014 the file is not CMS signed data (FORMAT_FAILURE)\n",
         "urn:etsi:019102:subindication:FORMAT_FAILURE"},
    };
    for (const auto& c : cases) {
        Signature::Validation::DocumentValidation* validation = nullptr;
        ASSERT_EQ(m_service->validate(c.path, &validation), kSuccess) << c.name;
        m_owned.Keep(validation);
        char16_t* summary = nullptr;
        ASSERT_EQ(validation->getSummary(&summary), kSuccess) << c.name;
        EXPECT_EQ(std::u16string(summary), c.summary) << c.name;
        std::free(summary);
        // Starts true so the check proves that isTotalPassed wrote false.
        bool passed = true;
        EXPECT_EQ(validation->isTotalPassed(&passed), kSuccess) << c.name;
        EXPECT_FALSE(passed) << c.name;
        ASSERT_EQ(validation->writeXML(Wide(m_dir / "by-path.xml")), kSuccess) << c.name;
        EXPECT_NE(ReadFile(m_dir / "by-path.xml").find(c.inXml), std::string::npos) << c.name;
    }
    Signature::Validation::DocumentValidation* none = nullptr;
    // A missing file gives kFileNotFound and no validation object.
    EXPECT_EQ(m_service->validate(Wide(m_dir / "missing.slc"), &none), kFileNotFound);
    EXPECT_EQ(none, nullptr);
}

TEST_F(SignatureProxies, MissingOutputFolderGivesThreeBeforeTheEngineRuns) {
    const std::u16string missing = Wide(m_dir / "no-such-folder" / "out.slc");
    const std::u16string present = Wide(m_dir / "out.slc");
    // With no document the engine would fail (4); the missing folder is found first.
    struct Case {
        const char* name;
        // All three save methods share this signature, so one table drives them.
        int (Signature::SignatureService::*write)(const SignedData*, std::u16string_view);
    };
    const Case cases[] = {{"saveSignatures", &Signature::SignatureService::saveSignatures},
                          {"saveSignedData", &Signature::SignatureService::saveSignedData},
                          {"saveSignedContent", &Signature::SignatureService::saveSignedContent}};
    for (const auto& c : cases) {
        // A null document is passed. With a missing folder the result is kFileNotFound, found
        // before the engine is reached.
        EXPECT_EQ((m_service->*c.write)(nullptr, missing), kFileNotFound) << c.name;
        // With the folder present, the folder check passes and the null document makes the write
        // fail with kIoFailure.
        EXPECT_EQ((m_service->*c.write)(nullptr, present), kIoFailure) << c.name;
        // A failed write, even one that got past the folder check, must leave no file behind.
        EXPECT_FALSE(fs::exists(m_dir / "out.slc")) << c.name << ": a failed write leaves no file";
    }
}

// The document comes from a byte buffer with a given file name. The extracted content must equal
// those bytes, and the name must be the one given.
TEST_F(SignatureProxies, DocumentFromMemory) {
    const std::string bytes = "bytes held in memory\n";
    SignedData* data = nullptr;
    ASSERT_EQ(m_service->initSignedData(bytes.data(), bytes.size(), u"memo.txt", &data), kSuccess);
    m_owned.Keep(data);
    SignatureCertificateChain* signature = nullptr;
    ASSERT_EQ(data->addSignature(Bea(), "bea-secret", &signature), kSuccess);
    m_owned.Keep(signature);
    const fs::path content = m_dir / "memo.out";
    ASSERT_EQ(m_service->saveSignedContent(data, Wide(content)), kSuccess);
    EXPECT_EQ(ReadFile(content), bytes);
    char16_t* name = nullptr;
    ASSERT_EQ(data->getContentFileName(&name), kSuccess);
    EXPECT_EQ(std::u16string(name), u"memo.txt");
    std::free(name);
}

TEST_F(SignatureProxies, ChainIssuedByTheAuthoritySigns) {
    AuthoritySigner issued = IssueFromAuthority(TestHome());
    // Skipped rather than failed when the authority program was not built.
    if (!issued.available)
        GTEST_SKIP() << "the local authority is not built";
    auto* file = m_owned.Keep(
        getCertificateStoreService(issued.signer.password, issued.signer.p12, "PKCS12"));
    ASSERT_NE(file, nullptr);
    ProxyList* chains = nullptr;
    ASSERT_EQ(file->getPrivateKeyCertificateChains(&chains), kSuccess);
    ASSERT_EQ(chains->size(), 1u);
    auto* chain = static_cast<PrivateKeyCertificateChain*>(chains->front());

    Certificate::X509Certificate* certificate = nullptr;
    ASSERT_EQ(chain->getMainCertificate(&certificate), kSuccess);
    // The issued certificate must read as qualified and carry the given name passed to the issue
    // step.
    EXPECT_TRUE(certificate->isQualified());
    char16_t* given = certificate->getGivenName();
    EXPECT_EQ(std::u16string(given), u"Carla");
    std::free(given);
    DeleteProxy(&certificate);

    SignedData* data = nullptr;
    ASSERT_EQ(m_service->initSignedData(Wide(m_document), &data), kSuccess);
    m_owned.Keep(data);
    SignatureCertificateChain* signature = nullptr;
    ASSERT_EQ(data->addSignature(chain, issued.signer.password, &signature), kSuccess);
    m_owned.Keep(signature);
    bool valid = false;
    EXPECT_EQ(signature->verify(&valid), kSuccess);
    EXPECT_TRUE(valid) << "the authority's root is a trust anchor of the home";
    // Freed last, since chain came from this list and is used up to here.
    DeleteProxyList(&chains);
}

// The engine makes no time-stamped signatures yet, so the first listing must give a plain
// signature proxy; the second listing forces the other class.
TEST_F(SignatureProxies, TimestampedSignaturesGetTheirOwnProxyClass) {
    const fs::path out = m_dir / "doc.txt.slc";
    ASSERT_EQ(m_service->saveSignedData(SignedBy({{Ana(), "ana-secret"}}), Wide(out)), kSuccess);
    // The lambda lets the read use EXPECT and return the pointer straight into m_owned; the
    // ASSERT_NE below stops the test on null.
    SignedData* read = m_owned.Keep([&] {
        SignedData* data = nullptr;
        EXPECT_EQ(m_service->readSignedData(Wide(out), &data), kSuccess);
        return data;
    }());
    ASSERT_NE(read, nullptr);
    ProxyList* signatures = nullptr;
    ASSERT_EQ(read->getSignatures(&signatures), kSuccess);
    EXPECT_EQ(
        dynamic_cast<Signature::Chain::TimestampedSignatureCertificateChain*>(signatures->front()),
        nullptr);
    DeleteProxyList(&signatures);

    // Until the engine makes time-stamped signatures, let the bridge take every
    // signature for one: the element test must then choose the time-stamped proxy.
    jclass& slot = gSignatureServiceClasses.timestampedChain;
    const jclass saved = slot;
    // Both class slots now hold the plain signature class, so every signature passes the
    // time-stamped class test.
    slot = gSignatureServiceClasses.signatureChain;
    const int code = read->getSignatures(&signatures);
    // Restored before the ASSERT, so a failure cannot leave the shared class table changed for
    // later tests.
    slot = saved;
    ASSERT_EQ(code, kSuccess);
    ASSERT_EQ(signatures->size(), 1u);
    EXPECT_NE(
        dynamic_cast<Signature::Chain::TimestampedSignatureCertificateChain*>(signatures->front()),
        nullptr);
    DeleteProxyList(&signatures);
}
