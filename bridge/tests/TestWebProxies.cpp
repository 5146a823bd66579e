// The web service proxies against the real engine, with curl as the page:
// it sends what a browser's fetch() sends (Origin, the body, the type).

#include "EngineTestSupport.h"
#include "TestFiles.h"

#include "bridge/CryptoService.h"
#include "bridge/ServiceClasses.h"
#include "bridge/web/WebAuthenticationService.h"

#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/Process.h"
#include "platform/ProcessCapture.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace bridge;
using namespace bridge::test;

namespace fs = std::filesystem;

namespace {

// This is the origin curl sends as the page, and WriteWebSettings allows exactly this one origin.
constexpr const char* kPage = "http://127.0.0.1:3180";

// The home's engine settings: the test page's origin, short waits.
void WriteWebSettings(long identificationTimeoutMs) {
    // The file replaces any settings an earlier test left in the home, including the transport
    // tests' trust store setting.
    std::ofstream out(fs::path(TestHome()) / "jre/engine.properties");
    out << "web.allowed.origins = " << kPage << "\n"
        << "web.request.max.bytes = 65536\n"
        << "web.identification.timeout.ms = " << identificationTimeoutMs << "\n";
}

JNIEnv* OpenWebSession(long identificationTimeoutMs = 60000) {
    JNIEnv* env = OpenTestSession();
    WriteWebSettings(identificationTimeoutMs);
    return env;
}

std::string Capture(const std::vector<std::string>& arguments) {
    // The child's output is read into a 64 KiB buffer and taken as a C string, and its exit code
    // is ignored.
    std::vector<char> output(1 << 16);
    platform::RunAndCapture(arguments, output.data(), output.size());
    return output.data();
}

int FreePort() {
    // python binds port 0, prints the number the kernel chose, and releases the port when it
    // exits. Empty output makes atoi give 0.
    std::string port = Capture({"/usr/bin/python3", "-c",
                                "import socket;s=socket.socket();s.bind(('127.0.0.1',0));"
                                "print(s.getsockname()[1])"});
    return std::atoi(port.c_str());
}

std::string Url(int port, const std::string& pathAndQuery) {
    return "http://127.0.0.1:" + std::to_string(port) + pathAndQuery;
}

// curl as a page's fetch: POST with the page's origin; the answer's head and
// body land in files of the test home.
std::vector<std::string> PageRequest(const std::string& url, const std::string& bodyFile,
                                     const std::string& name) {
    const fs::path folder = fs::path(TestHome()) / name;
    // "@" makes --data-binary send the file's bytes unchanged, zero bytes included. -D writes the
    // response head and -o the body to <name>.head and <name>.body in the test home.
    return {"curl",
            "-s",
            "-X",
            "POST",
            "-H",
            std::string("Origin: ") + kPage,
            "-H",
            "Content-Type: application/octet-stream",
            "--data-binary",
            "@" + bodyFile,
            "-D",
            (folder.string() + ".head"),
            "-o",
            (folder.string() + ".body"),
            "--max-time",
            "60",
            url};
}

// Header names are case-insensitive (the engine's server writes them capitalised only).
bool HasHeader(const std::string& head, const std::string& line) {
    return platform::ToLowerAscii(head).find(platform::ToLowerAscii(line)) != std::string::npos;
}

// The status is the number after the first space of the status line. For example, "HTTP/1.1 202
// Accepted" gives 202, and a head with no space gives 0.
int StatusOf(const std::string& head) {
    auto space = head.find(' ');
    return space == std::string::npos ? 0 : std::atoi(head.c_str() + space + 1);
}

std::string FileWith(const std::string& name, const std::string& content) {
    const fs::path path = fs::path(TestHome()) / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

std::string Utf8Of(char16_t* text) {
    if (text == nullptr)
        return "<none>";
    std::string out = platform::Utf16ToUtf8(text);
    std::free(text);
    return out;
}

// Asks the engine object for its port through JNI, so the test sees the port the engine reports
// rather than the one it passed. The local class reference is released afterwards.
int EnginePort(JNIEnv* env, const CryptoObject* service) {
    jclass cls = env->GetObjectClass(service->engineObject());
    jmethodID getPort = env->GetMethodID(cls, "getPort", "()I");
    const int port = env->CallIntMethod(service->engineObject(), getPort);
    env->DeleteLocalRef(cls);
    return port;
}

// curl's exit code 7: it could not connect.
bool Refused(int port) {
    // Without -f, curl exits 0 even on an error status. Only a failed connection gives 7, which
    // shows nothing listens any more.
    return platform::RunAndCapture({"curl", "-s", "-o", "/dev/null", "--max-time", "10", "-H",
                                    std::string("Origin: ") + kPage, "-X", "POST",
                                    Url(port, "/sign")},
                                   nullptr, 0) == 7;
}

} // namespace

TEST(WebProxies, SigningRequestIsFetchedOnceWithEveryField) {
    OpenWebSession();
    auto* service = getWebSignatureService();
    ASSERT_NE(service, nullptr);
    // The same pointer comes back on each call, so the test never deletes the service.
    EXPECT_EQ(service, getWebSignatureService()) << "the session keeps one service";
    const int port = FreePort();
    ASSERT_EQ(service->start(port), kSuccess);

    // The explicit length keeps the bytes after the embedded zero, where the char* constructor
    // would stop. The zero, 0xff and control bytes check that the body arrives unaltered.
    const std::string document("%PDF-1.4\n\0\xff\x01 contrato", 20);
    const std::string body = FileWith("document.pdf", document);
    // The query is percent-encoded. name decodes to "contrato año.pdf" (%C3%B1 is ñ in UTF-8), and
    // %40 and %3D decode to "@" and "=".
    const int curl = platform::RunAndCapture(
        PageRequest(Url(port, "/sign?name=contrato%20a%C3%B1o.pdf&sendTo=ana%40example.org"
                              "&cookie=s%3D1&format=PKCS7"),
                    body, "sign"),
        nullptr, 0);
    ASSERT_EQ(curl, 0);
    const std::string head = ReadFile(fs::path(TestHome()) / "sign.head");
    // 202 means the engine takes the document and answers at once, leaving the request pending for
    // getPendentPetition.
    EXPECT_EQ(StatusOf(head), 202) << head;
    EXPECT_TRUE(HasHeader(head, std::string("Access-Control-Allow-Origin: ") + kPage)) << head;

    Web::Signature::Data::Document* request = nullptr;
    ASSERT_EQ(service->getPendentPetition(&request), kSuccess);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(Utf8Of(request->getDocumentName()), "contrato año.pdf");
    EXPECT_EQ(Utf8Of(request->getSendTo()), "ana@example.org");
    EXPECT_EQ(Utf8Of(request->getCookie()), "s=1");
    EXPECT_EQ(Utf8Of(request->getSendFormat()), "PKCS7");
    EXPECT_EQ(Utf8Of(request->getOrigin()), kPage);
    // A sendTo holding a mail address makes this a mail delivery, not an HTTP one.
    EXPECT_TRUE(request->isSendToMail());
    EXPECT_FALSE(request->isSendToHttp());
    // count starts at 99, so a getter that failed to write it would not match the document's
    // length.
    std::size_t count = 99;
    unsigned char* bytes = request->getElement(&count);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), count), document);
    std::free(bytes);
    delete request;

    // Seeding a non-null value shows that the failed call writes nullptr. The one request was
    // already taken above.
    Web::Signature::Data::Document* none = reinterpret_cast<Web::Signature::Data::Document*>(1);
    EXPECT_EQ(service->getPendentPetition(&none), kOtherFailure);
    EXPECT_EQ(none, nullptr);

    EXPECT_EQ(service->finish(), kSuccess);
    EXPECT_TRUE(Refused(port));
    EXPECT_FALSE(TheEngineSession().env->ExceptionCheck());
}

TEST(WebProxies, IdentificationIsAnsweredWhenProcessed) {
    JNIEnv* env = OpenWebSession();
    auto* service = getWebIdentificationService();
    ASSERT_NE(service, nullptr);
    const int port = FreePort();
    ASSERT_EQ(service->start(port), kSuccess);

    const std::string empty = FileWith("empty", "");
    // curl runs in the background because the identification answer is only sent once
    // processPetition runs. curl gives up after 60 seconds.
    auto page = platform::Process::Start(PageRequest(Url(port, "/identify"), empty, "identify"));
    ASSERT_TRUE(page.ok());

    Web::Identification::Data::Petition* petition = nullptr;
    // Polls every 20 ms, for up to 30 seconds, until the engine has received curl's request.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (service->getPendentPetition(&petition) != kSuccess &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(petition, nullptr);
    EXPECT_EQ(Utf8Of(petition->getOrigin()), kPage);
    // The family now holds the class of the petition the engine handed out.
    jclass actual = env->GetObjectClass(petition->engineObject());
    EXPECT_TRUE(env->IsSameObject(actual, gWebIdentificationClasses.petition));
    env->DeleteLocalRef(actual);

    EXPECT_EQ(service->processPetition(petition, "CERT-0042"), kSuccess);
    auto exitCode = page->Wait();
    ASSERT_TRUE(exitCode.ok());
    EXPECT_EQ(*exitCode, 0);
    const std::string head = ReadFile(fs::path(TestHome()) / "identify.head");
    EXPECT_EQ(StatusOf(head), 200) << head;
    EXPECT_TRUE(HasHeader(head, std::string("Access-Control-Allow-Origin: ") + kPage)) << head;
    EXPECT_EQ(ReadFile(fs::path(TestHome()) / "identify.body"), "CERT-0042");

    EXPECT_EQ(service->processPetition(petition, "again"), kOtherFailure)
        << "a page has one answer";
    EXPECT_FALSE(env->ExceptionCheck());
    delete petition;

    Web::Identification::Data::Petition* none = nullptr;
    EXPECT_EQ(service->getPendentPetition(&none), kOtherFailure);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(service->finish(), kSuccess);
    EXPECT_TRUE(Refused(port));
}

TEST(WebProxies, StartWithoutNumberTakesTheEnginesDefaultPort) {
    JNIEnv* env = OpenWebSession();
    auto* service = getWebSignatureService();
    ASSERT_NE(service, nullptr);
    // start(0) asks for the engine's default port. If another program holds it, the test skips
    // instead of failing.
    if (service->start(0) != kSuccess)
        GTEST_SKIP() << "port 8887 is taken on this machine";
    EXPECT_EQ(EnginePort(env, service), 8887);
    EXPECT_EQ(service->finish(), kSuccess);

    const int port = FreePort();
    ASSERT_EQ(service->start(port), kSuccess);
    EXPECT_EQ(EnginePort(env, service), port);
    // A second start while already listening fails, leaving the running server as it was.
    EXPECT_EQ(service->start(port), kOtherFailure) << "already listening";
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(service->finish(), kSuccess);
}

TEST(WebProxies, SignatureFinishCountsAnExceptionLeftPendingBeforeIt) {
    JNIEnv* env = OpenWebSession();
    auto* service = getWebSignatureService();
    ASSERT_NE(service, nullptr);
    const int port = FreePort();
    ASSERT_EQ(service->start(port), kSuccess);
    // An exception is left pending on the environment before finish. finish must count it as a
    // failure, clear it, and still stop the server.
    jclass error = env->FindClass("java/lang/IllegalStateException");
    env->ThrowNew(error, "left over by someone else");
    env->DeleteLocalRef(error);
    EXPECT_EQ(service->finish(), kOtherFailure);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(Refused(port)) << "the server stopped all the same";
}

TEST(WebProxies, OperationsWithoutTheirObjectsFailWithSix) {
    JNIEnv* env = OpenWebSession();
    // Default-constructed proxies hold no engine object. Every call on them must fail with
    // kOtherFailure, set out-parameters to nullptr, and leave no Java exception.
    Web::Signature::WebSignatureService noSignature;
    Web::Identification::WebIdentificationService noIdentification;
    Web::Signature::Data::Document noDocument;
    Web::Identification::Data::Petition noPetition;
    std::size_t count = 5;

    struct Case {
        const char* name;
        int result;
    };
    Web::Signature::Data::Document* document = nullptr;
    Web::Identification::Data::Petition* petition = nullptr;
    // Every call runs while the array is built, in order, before any check. The document getters
    // return values, not codes, so their case turns "every field empty and count reset from 5 to
    // 0" into kOtherFailure to fit the table.
    const Case cases[] = {
        {"signature start", noSignature.start(8080)},
        {"signature finish", noSignature.finish()},
        {"signature getPendentPetition", noSignature.getPendentPetition(&document)},
        {"identification start", noIdentification.start(0)},
        {"identification finish", noIdentification.finish()},
        {"identification getPendentPetition", noIdentification.getPendentPetition(&petition)},
        {"processPetition without a petition",
         getWebIdentificationService()->processPetition(nullptr, "x")},
        {"processPetition of an empty petition",
         getWebIdentificationService()->processPetition(&noPetition, "x")},
        {"authentication finish of nothing", Web::Authentication::finish(nullptr)},
        {"authentication finish of another service",
         Web::Authentication::finish(getWebSignatureService())},
        {"document getters",
         (noDocument.getSendTo() == nullptr && noDocument.getDocumentName() == nullptr &&
          noDocument.getCookie() == nullptr && !noDocument.isSendToMail() &&
          !noDocument.isSendToHttp() && noDocument.getElement(&count) == nullptr && count == 0)
             ? int(kOtherFailure)
             : int(kSuccess)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, kOtherFailure) << c.name;
    }
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(petition, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(WebProxies, AuthenticationFinishRunsOnItsService) {
    JNIEnv* env = OpenWebSession();
    ASSERT_NE(gWebAuthenticationClasses.service, nullptr);
    jmethodID make = env->GetMethodID(gWebAuthenticationClasses.service, "<init>", "()V");
    jobject engineObject = env->NewObject(gWebAuthenticationClasses.service, make);
    ASSERT_NE(engineObject, nullptr);
    // The service wraps a global reference so it outlives the local one, which is released at
    // once. finish is then run on a service made outside the bridge's getters.
    CryptoObject service(env->NewGlobalRef(engineObject));
    env->DeleteLocalRef(engineObject);
    EXPECT_EQ(Web::Authentication::finish(&service), kSuccess);
}

TEST(WebProxies, EveryWebAndMimeClassLoads) {
    OpenWebSession();
    const struct {
        const char* name;
        jclass loaded;
    } cases[] = {
        {"WebAuthenticationService", gWebAuthenticationClasses.service},
        {"authentication Petition", gWebAuthenticationClasses.petition},
        {"WebIdentificationService", gWebIdentificationClasses.service},
        {"identification Petition", gWebIdentificationClasses.petition},
        {"WebSignatureService", gWebSignatureClasses.service},
        {"Document", gWebSignatureClasses.document},
        {"MIMEContentServerImpl", gMimeContentClasses.service},
        {"MIMEContent", gMimeContentClasses.content},
        {"MIMEContent (data group)", gMimeContentClasses.data.content},
    };
    for (const auto& c : cases)
        EXPECT_NE(c.loaded, nullptr) << c.name;
}

// Every case above again, in a child process whose virtual machine checks each JNI call.
TEST(WebProxies, CheckedByTheVirtualMachine) {
    auto program = platform::ExecutablePath();
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(platform::WriteEnvironment("JAVA_TOOL_OPTIONS", "-Xcheck:jni").ok());
    ASSERT_TRUE(platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", "-checked").ok());
    std::vector<char> output(4 << 20);
    // The filter runs every web case except this one, so the child does not start yet another
    // copy.
    const int code = platform::RunAndCapture(
        {*program, "--gtest_filter=WebProxies.*-WebProxies.CheckedByTheVirtualMachine"},
        output.data(), output.size());
    (void)platform::WriteEnvironment("JAVA_TOOL_OPTIONS", std::nullopt);
    (void)platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", std::nullopt);
    const std::string text = output.data();
    EXPECT_EQ(code, 0) << text.substr(0, 4000);
    EXPECT_NE(text.find("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni"), std::string::npos)
        << text.substr(0, 2000);
    // Besides the exit code, no FAILED line may appear, and the identification case must show OK,
    // which proves the child really ran the cases.
    EXPECT_EQ(text.find("[  FAILED  ]"), std::string::npos) << text.substr(0, 4000);
    EXPECT_NE(text.find("[       OK ] WebProxies.IdentificationIsAnsweredWhenProcessed"),
              std::string::npos)
        << text.substr(0, 4000);
    for (const char* alarm : {"WARNING", "FATAL ERROR"}) {
        auto at = text.find(alarm);
        EXPECT_EQ(at, std::string::npos) << text.substr(at == std::string::npos ? 0 : at, 2000);
    }
}
