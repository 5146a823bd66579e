/*
 * Exercises the certificate proxies against a test PKI installed in the process's own home. A
 * fixture opens the local store, expects exactly two private-key chains and hands out their main
 * certificates; each case then checks one part of the bridge: service lifetimes, subject fields,
 * serials, validity times, chains, password changes, PKCS#12 stores and exports. Proxies and texts
 * the bridge returns are owned by the test and released with DeleteProxy, DeleteProxyList or free.
 */
#include "EngineTestSupport.h"
#include "TestPki.h"

#include "bridge/CryptoService.h"
#include "bridge/certificate/EnrollmentChains.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace bridge;
using namespace bridge::test;
using Certificate::X509Certificate;
using Certificate::Chain::PrivateKeyCertificateChain;

namespace {

// A text the bridge handed out, freed with free().
std::u16string Take(char16_t* text) {
    std::unique_ptr<char16_t, decltype(&std::free)> owned(text, &std::free);
    return text != nullptr ? std::u16string(text) : u"<none>";
}

class CertificateProxies : public testing::Test {
protected:
    void SetUp() override {
        // The PKI is installed before the session opens, so the first case of the process starts
        // the engine over the installed store; later cases reuse the open session.
        ASSERT_TRUE(TestPki::Install(TestHome()));
        ASSERT_NE(OpenTestSession(), nullptr);
        // The local store is never deleted here; the first case shows every call returns the same
        // object.
        m_store = getLocalCertificateStoreService();
        ASSERT_NE(m_store, nullptr);
        ASSERT_EQ(m_store->getPrivateKeyCertificateChains(&m_chains), kSuccess);
        // Every case relies on the store listing the first holder's chain at index 0 and the
        // second holder's at index 1.
        ASSERT_EQ(m_chains->size(), 2u);
    }
    void TearDown() override { DeleteProxyList(&m_chains); }

    PrivateKeyCertificateChain* Chain(size_t index) {
        auto it = m_chains->begin();
        // std::advance walks the list, which has no indexing; dynamic_cast gives null for a proxy
        // of another kind.
        std::advance(it, index);
        return dynamic_cast<PrivateKeyCertificateChain*>(*it);
    }

    // The main certificate of chain index; the test owns it.
    std::unique_ptr<X509Certificate> Main(size_t index) {
        X509Certificate* certificate = nullptr;
        // EXPECT is used because the method returns a value; when the call fails the pointer comes
        // back null.
        EXPECT_EQ(Chain(index)->getMainCertificate(&certificate), kSuccess);
        return std::unique_ptr<X509Certificate>(certificate);
    }

    Certificate::CertificateStoreService* m_store = nullptr;
    ProxyList* m_chains = nullptr;
};

} // namespace

TEST_F(CertificateProxies, LocalStoreIsMadeOnceOtherServicesAreNew) {
    EXPECT_EQ(getLocalCertificateStoreService(), m_store);
    // Each getSignatureService call makes a new service, unlike the local store.
    auto* first = getSignatureService("Kelvora", "bridge tests 1.0");
    auto* second = getSignatureService("Kelvora", "bridge tests 1.0");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // DeleteProxy also nulls the caller's pointer, which the next checks rely on.
    DeleteProxy(&first);
    DeleteProxy(&second);
    EXPECT_EQ(first, nullptr);
    DeleteProxy(&first); // an empty pointer stays empty
    EXPECT_EQ(first, nullptr);

    ProxyList* empty = new ProxyList();
    DeleteProxyList(&empty);
    EXPECT_EQ(empty, nullptr);
}

TEST_F(CertificateProxies, StoreListsChainsInOrderWithTheirKinds) {
    for (CryptoObject* proxy : *m_chains) {
        // Every chain from the store is a private-key chain and none is self-signed.
        EXPECT_NE(dynamic_cast<PrivateKeyCertificateChain*>(proxy), nullptr);
        EXPECT_EQ(dynamic_cast<Certificate::Enrollment::Chain::SelfSignedCertificateChain*>(proxy),
                  nullptr);
    }
    EXPECT_EQ(Take(Main(0)->getCommonName()), u"Ana Test");
    EXPECT_EQ(Take(Main(1)->getCommonName()), u"Bea Test");
}

TEST_F(CertificateProxies, SubjectFieldsAndExtensions) {
    auto ana = Main(0);
    auto bea = Main(1);
    struct Case {
        const char* name;
        std::u16string actual;
        std::u16string expected;
    };
    const Case cases[] = {
        {"common name", Take(ana->getCommonName()), u"Ana Test"},
        {"surname", Take(ana->getSurname()), u"Test"},
        {"given name", Take(ana->getGivenName()), u"Ana"},
        {"subject serial", Take(ana->getSubjectSerial()), u"12345678Z"},
        {"absent attribute is no text", Take(bea->getGivenName()), u"<none>"},
        {"by identifier", Take(bea->getSubjectOIDValue(u"2.5.4.5")), u"87654321X"},
        {"identifier extension", Take(ana->getExtensionForOIDAsString(u"1.3.6.1.4.1.18332.19")),
         u"ID-ANA-1"},
        {"absent extension", Take(bea->getExtensionForOIDAsString(u"1.3.6.1.4.1.18332.19")),
         u"<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    // isQualified tells the two holders apart; the first certificate does not allow Windows
    // activation.
    EXPECT_TRUE(ana->isQualified());
    EXPECT_FALSE(bea->isQualified());
    EXPECT_FALSE(ana->allowsWindowsActivation());
}

TEST_F(CertificateProxies, SerialsThatDifferAboveTheLow32BitsCompareEqual) {
    // 0x100000005 and 0x200000005.
    EXPECT_EQ(Main(0)->getSerialNumber(), 5);
    EXPECT_EQ(Main(0)->getSerialNumber(), Main(1)->getSerialNumber());
    // The whole number tells them apart.
    EXPECT_EQ(Take(Main(0)->getSerialNumberText()), u"100000005");
    EXPECT_EQ(Take(Main(1)->getSerialNumberText()), u"200000005");
}

TEST_F(CertificateProxies, EndOfValidityIsLocalTime) {
    // Ana is valid until 13:30 UTC, 15:30 in Madrid (the tests' TZ, summer time).
    std::unique_ptr<FileTime, decltype(&std::free)> notAfter(Main(0)->getNotAfter(), &std::free);
    ASSERT_NE(notAfter, nullptr);
    FileTime expected;
    ASSERT_TRUE(CivilToFileTime(2030, 6, 15, 15, 30, 0, expected));
    EXPECT_EQ(notAfter->ticks(), expected.ticks());
    // The same instant on the UTC clock: 2030-06-15 13:30:00 UTC.
    std::int64_t millis = 0;
    // The UTC milliseconds do not depend on the zone and pin the same instant.
    ASSERT_TRUE(Main(0)->getNotAfterUtcMillis(&millis));
    EXPECT_EQ(millis, 1907760600000LL);
}

TEST_F(CertificateProxies, MainCertificateChainEndsWithTheRoot) {
    ProxyList* certificates = nullptr;
    ASSERT_EQ(Chain(0)->getMainCertificateChain(&certificates), kSuccess);
    // A main chain of two: the holder's certificate first, the root last.
    ASSERT_EQ(certificates->size(), 2u);
    auto* root = dynamic_cast<X509Certificate*>(certificates->back());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Take(root->getCommonName()), u"Bridge Test Root");
    DeleteProxyList(&certificates);
}

TEST_F(CertificateProxies, ChangePasswordChecksTheOldOne) {
    auto* ana = Chain(0);
    // A wrong old password is refused with kKeyUnusable; the new password may equal the old one.
    EXPECT_EQ(m_store->changePassword(ana, "wrong", "new-secret"), kKeyUnusable);
    EXPECT_EQ(m_store->changePassword(ana, "ana-secret", "ana-secret"), kSuccess);
    EXPECT_EQ(m_store->changePassword(ana, "ana-secret", "changed"), kSuccess);
    // After the change the original password no longer unlocks the key.
    EXPECT_EQ(m_store->changePassword(ana, "ana-secret", "x"), kKeyUnusable);
    // Restores the original password, which the later export case in the process uses.
    EXPECT_EQ(m_store->changePassword(ana, "changed", "ana-secret"), kSuccess);
    // A null chain fails with kOtherFailure.
    EXPECT_EQ(m_store->changePassword(nullptr, "a", "b"), kOtherFailure);
}

TEST_F(CertificateProxies, Pkcs12FileAsAStore) {
    const TestSigner bea = TestPki::Bea();
    // A PKCS#12 file opened as a store of its own, separate from the local one and holding one
    // chain.
    auto* file = getCertificateStoreService(bea.password, bea.p12, "PKCS12");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file, getLocalCertificateStoreService());
    ProxyList* chains = nullptr;
    ASSERT_EQ(file->getPrivateKeyCertificateChains(&chains), kSuccess);
    ASSERT_EQ(chains->size(), 1u);
    X509Certificate* main = nullptr;
    ASSERT_EQ(static_cast<Certificate::Chain::CertificateChain*>(chains->front())
                  ->getMainCertificate(&main),
              kSuccess);
    EXPECT_EQ(Take(main->getCommonName()), u"Bea Test");
    DeleteProxy(&main);
    DeleteProxyList(&chains);
    DeleteProxy(&file);

    // Unopenable stores give none and leave nothing pending.
    const std::string garbage = TestHome() + "/garbage.p12";
    std::ofstream(garbage) << "not a PKCS#12 file";
    // A file that is not PKCS#12 and a missing file both give no store.
    EXPECT_EQ(getCertificateStoreService("x", garbage, "PKCS12"), nullptr);
    EXPECT_EQ(getCertificateStoreService("x", TestHome() + "/missing.p12", "PKCS12"), nullptr);
    // The failed opens leave no Java exception pending in the shared session.
    EXPECT_FALSE(TheEngineSession().env->ExceptionCheck());
}

TEST_F(CertificateProxies, ExportsWriteFilesOthersRead) {
    const std::string dir = TestHome() + "/exports";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto* ana = Chain(0);

    // A missing output folder gives kFileNotFound before the engine writes.
    EXPECT_EQ(ana->exportToXML(dir + "/missing/ana.xml"), kFileNotFound);
    ASSERT_EQ(ana->exportToXML(dir + "/ana.xml"), kSuccess);
    std::ifstream xml(dir + "/ana.xml");
    std::string text((std::istreambuf_iterator<char>(xml)), {});
    EXPECT_NE(text.find("Ana Test"), std::string::npos) << text;

    // The wrong password fails with kKeyUnusable and, as the next check shows, creates no file at
    // the target.
    EXPECT_EQ(ana->exportToPKCS12(dir + "/ana-out.p12", "wrong"), kKeyUnusable);
    EXPECT_FALSE(std::filesystem::exists(dir + "/ana-out.p12")) << "a failed export leaves no file";
    ASSERT_EQ(ana->exportToPKCS12(dir + "/ana-out.p12", "ana-secret"), kSuccess);
    std::string subject;
    // openssl reads the file back with its password and prints only the holder's certificate,
    // whose subject must name the holder.
    EXPECT_EQ(RunProgram({"openssl", "pkcs12", "-in", dir + "/ana-out.p12", "-passin",
                          "pass:ana-secret", "-nokeys", "-clcerts"},
                         &subject),
              0)
        << subject;
    EXPECT_NE(subject.find("Ana Test"), std::string::npos) << subject;

    auto* service = getCertificateService();
    ASSERT_NE(service, nullptr);
    const std::u16string out = platform::Utf8ToUtf16(dir);
    // The certificate service takes UTF-16 paths, so the folder is converted first; a missing
    // folder gives kFileNotFound here as well.
    EXPECT_EQ(service->writeCertificateChain(ana, out + u"/missing/ana.cer"), kFileNotFound);
    EXPECT_EQ(service->writeCertificateChain(ana, out + u"/ana.cer"), kSuccess);
    EXPECT_GT(std::filesystem::file_size(dir + "/ana.cer"), 0u);
    EXPECT_EQ(service->exportToHTML(ana, out + u"/ana.html"), kSuccess);
    std::ifstream html(dir + "/ana.html");
    std::string page((std::istreambuf_iterator<char>(html)), {});
    EXPECT_NE(page.find("Ana Test"), std::string::npos);
    // With the folder of the report's resources, passed as a "file:////" URL.
    EXPECT_EQ(service->exportToHTML(ana, out + u"/missing/ana2.html", out), kFileNotFound);
    EXPECT_EQ(service->exportToHTML(ana, out + u"/ana2.html", out), kSuccess);
    EXPECT_GT(std::filesystem::file_size(dir + "/ana2.html"), 0u);
    DeleteProxy(&service);
}
