// The browser and animation controls under the headless backend: what a
// workflow test can assert, and how strictly the backend takes them.

#include "ui/BrowserLocation.h"
#include "ui/tests/HeadlessTest.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace ui {
namespace {

using samples::SampleTemplate;

// Sample dialog 530: label 5, animation 6, browser 7.
constexpr int kDevices = 530;
// 7 is the browser; navigating or printing the label 5 fails or does nothing.
constexpr int kStatus = 5;
constexpr int kAnimation = 6;
constexpr int kBrowser = 7;

// Reads the whole file in binary mode so the printed copy is compared byte for byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class HeadlessBrowser : public testing::HeadlessTest {
protected:
    // Each test gets a fresh dialog 530 from the sample template, created modeless and shown,
    // because these tests act on the window directly instead of through a modal visit.
    void SetUp() override {
        // The base SetUp runs first so resources and backend are ready before the template is
        // read.
        HeadlessTest::SetUp();
        dialog = std::make_unique<Dialog>(SampleTemplate(resources, kDevices));
        ASSERT_TRUE(window().CreateModeless().ok());
        window().ShowWindow(true);
    }
    Dialog& window() { return *dialog; }
    // Puts files in the test temp directory under a fixed prefix.
    std::string TempPath(const std::string& name) {
        return ::testing::TempDir() + "headless-browser-" + name;
    }

    std::unique_ptr<Dialog> dialog;
};

TEST_F(HeadlessBrowser, EveryNavigationIsRecordedInOrder) {
    // Each Navigate, even with an empty location, adds a record of dialog, browser and location.
    window().Navigate(kBrowser, "/tmp/informe.html");
    window().Navigate(kBrowser, "https://tsa.example/precios");
    window().Navigate(kBrowser, "");
    const std::vector<NavigationRecord> expected{
        {kDevices, kBrowser, "/tmp/informe.html"},
        {kDevices, kBrowser, "https://tsa.example/precios"},
        {kDevices, kBrowser, ""},
    };
    EXPECT_EQ(backend.Navigations(), expected);
    // Location reports the last navigation, here the empty one.
    EXPECT_EQ(window().Location(kBrowser), "");
}

TEST_F(HeadlessBrowser, NavigatingAControlThatIsNoBrowserFails) {
    expectFailures = true;
    // A label is not a browser: the call fails once and records no navigation.
    window().Navigate(kStatus, "/tmp/informe.html");
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(backend.Failures().size(), 1u);
    EXPECT_NE(backend.Failures()[0].find("control 5, which is not a browser"), std::string::npos)
        << backend.Failures()[0];
    EXPECT_TRUE(backend.Navigations().empty());
}

TEST_F(HeadlessBrowser, APrintedCopyIsTheShownFile) {
    const std::string report = TempPath("report.html");
    const std::string copy = TempPath("copy.pdf");
    // Removes any copy left by an earlier run, so the read below sees only this print's output.
    std::remove(copy.c_str());
    std::ofstream(report) << "<p>La firma es correcta.</p>";
    window().Navigate(kBrowser, report);

    // The queued answer is the path chosen in the print dialog; printing copies the shown file
    // there unchanged.
    backend.SetNextPrintAnswer(copy);
    EXPECT_TRUE(window().Print(kBrowser));
    EXPECT_EQ(ReadAll(copy), "<p>La firma es correcta.</p>");
    // A nullopt answer cancels: Print returns false, and the record has no path and printed set to
    // false.
    backend.SetNextPrintAnswer(std::nullopt);
    EXPECT_FALSE(window().Print(kBrowser)) << "cancelled";

    ASSERT_EQ(backend.Prints().size(), 2u);
    EXPECT_EQ(backend.Prints()[0].dialogId, kDevices);
    EXPECT_EQ(backend.Prints()[0].browserId, kBrowser);
    EXPECT_EQ(backend.Prints()[0].location, report);
    EXPECT_EQ(backend.Prints()[0].pdfPath, copy);
    EXPECT_TRUE(backend.Prints()[0].printed);
    EXPECT_EQ(backend.Prints()[1].pdfPath, std::nullopt);
    EXPECT_FALSE(backend.Prints()[1].printed);
}

TEST_F(HeadlessBrowser, NothingReadableShownPrintsNothing) {
    const std::string copy = TempPath("none.pdf");
    struct Case {
        const char* location;
    } cases[] = {{""}, {"https://tsa.example/precios"}, {"/nonexistent/informe.html"}};
    // An empty location, an address and a missing file all make Print return false, yet each still
    // counts as a print request, giving three.
    for (const auto& c : cases) {
        window().Navigate(kBrowser, c.location);
        backend.SetNextPrintAnswer(copy);
        EXPECT_FALSE(window().Print(kBrowser)) << c.location;
    }
    EXPECT_EQ(backend.PrintRequests(), 3);
}

TEST_F(HeadlessBrowser, PrintingWithoutAQueuedAnswerFails) {
    expectFailures = true;
    window().Navigate(kBrowser, "/tmp/informe.html");
    // With no queued answer the print dialog fails, and the failure names the browser id.
    EXPECT_FALSE(window().Print(kBrowser));
    EXPECT_EQ(failures, 1);
    EXPECT_NE(backend.Failures()[0].find("print dialog for browser 7"), std::string::npos)
        << backend.Failures()[0];
    // Printing a control that is not a browser returns false without a new request, so the count
    // stays at one.
    EXPECT_FALSE(window().Print(kStatus)) << "only a browser prints";
    EXPECT_EQ(backend.PrintRequests(), 1);
}

TEST_F(HeadlessBrowser, TheAnimationKeepsItsRunningState) {
    // An animation starts stopped; PlayAnimation sets playing to the value it is given.
    EXPECT_FALSE(window().Find(kAnimation)->playing);
    window().PlayAnimation(kAnimation, true);
    EXPECT_TRUE(window().Find(kAnimation)->playing);
    window().PlayAnimation(kAnimation, false);
    EXPECT_FALSE(window().Find(kAnimation)->playing);
}

TEST(BrowserLocation, TellsAddressesFromPaths) {
    struct Case {
        const char* location;
        bool url;
    } cases[] = {
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://tsa.example/precios", true},
        {"file:///tmp/informe.html", true},
        {"about:blank", true},
        {"data:text/html,hola", true},
        {"/home/ana/jre/temp.html", false},
        {"informe.html", false},
        {"C:\\jre\\temp.html", false},
        {"nota:importante.html", false},
        {"", false},
    };
    // An http, https, file, about or data prefix, in any letter case, marks a URL; a drive-letter
    // path, a plain path, an unknown word before a colon and an empty string do not.
    for (const auto& c : cases)
        EXPECT_EQ(IsUrl(c.location), c.url) << c.location;
}

} // namespace
} // namespace ui
