// The verification reports as people see them: rendered by the real browser
// control off screen at the width of the details dialog's control, and
// printed to PDF. Both the engine's own layout (Spanish) and the English
// module's signed template must fit the width without sideways scrolling,
// name every signer with its verdict, and print on A4 with nothing cut. The
// pictures are left in the build folder for a person to look at.
#include "app/language/LanguageModules.h"
#include "app/language/ReportTemplates.h"
#include "app/signing/tests/SigningTestEnvironment.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/signature/SignatureCertificateChain.h"
#include "platform/Environment.h"
#include "platform/Text.h"
#include "ui/DialogBuilder.h"
#include "ui/qt/BrowserView.h"
#include "ui/qt/QtBackend.h"
#include "ui/tests/qt/OffscreenApplication.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>

#include <gtest/gtest.h>

namespace {

using namespace signingtest;
using bridge::Certificate::Chain::PrivateKeyCertificateChain;

constexpr int kBrowser = 1071;
// The details dialog's browser control: 458 dialog units at the 6-pixel
// average character width of its font.
constexpr int kControlWidth = 687;

std::string Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return process.readAllStandardOutput().toStdString();
}

class ReportRendering : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::testing::StartOffscreenApplication("signing_render_tests"); }

    void SetUp() override {
        ASSERT_TRUE(Env().ready);
        ASSERT_TRUE(window.CreateModeless().ok());
        window.ShowWindow(true);
        view = dynamic_cast<ui::qt::BrowserView*>(backend.WidgetOf(window, kBrowser));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        window.Destroy();
        SetLanguageModules(nullptr, nullptr);
    }

    // A file signed by Ana (valid) and the provisional chain (no trusted root).
    std::string TwoSigners() {
        bridge::OwnedList chains;
        EXPECT_EQ(Env().services.storeService()->getPrivateKeyCertificateChains(chains.out()), 0);
        const std::string document = Env().home + "/render/pedido.txt";
        fs::create_directories(Env().home + "/render");
        WriteFile(document, "Pedido 17\n");
        auto* service = Env().services.signatureService();
        bridge::Owned<bridge::Signature::Data::SignedData> data;
        EXPECT_EQ(service->initSignedData(platform::Utf8ToUtf16(document), bridge::Into(data)), 0);
        for (auto [index, password] :
             {std::pair{kAna, kAnaPassword}, std::pair{kProvisional, kProvisionalPassword}}) {
            bridge::Owned<bridge::Signature::Chain::SignatureCertificateChain> signature;
            EXPECT_EQ(data->addSignature(chains.at<PrivateKeyCertificateChain>(index), password,
                                         bridge::Into(signature)),
                      0);
        }
        EXPECT_EQ(service->saveSignedData(data.get(), platform::Utf8ToUtf16(document + ".slc")), 0);
        return document + ".slc";
    }

    std::string VerificationReport(const std::string& file, const std::string& name) {
        auto* service = Env().services.signatureService();
        bridge::Owned<bridge::Signature::Data::SignedData> data;
        EXPECT_EQ(service->readSignedData(platform::Utf8ToUtf16(file), bridge::Into(data)), 0);
        const std::string path = Env().home + "/render/" + name;
        const std::string stylesheet = VerificationReportTemplate();
        EXPECT_EQ(stylesheet.empty()
                      ? service->verifyToHTML(data.get(), platform::Utf8ToUtf16(path))
                      : service->verifyToHTML(data.get(), platform::Utf8ToUtf16(path),
                                              platform::Utf8ToUtf16(stylesheet)),
                  0);
        return path;
    }

    bool Show(const std::string& path) {
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        window.Navigate(kBrowser, path);
        return loaded.wait(30000) && loaded.front().front().toBool();
    }

    // How far the page is wider than the view, in CSS pixels (our own script
    // world: the page's scripts stay off).
    int Overflow() {
        int overflow = -1;
        bool done = false;
        view->page()->runJavaScript(
            "document.documentElement.scrollWidth - document.documentElement.clientWidth",
            QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
                overflow = v.toInt();
                done = true;
            });
        for (int waited = 0; !done && waited < 10000; waited += 50)
            QTest::qWait(50);
        return overflow;
    }

    ui::qt::QtBackend backend;
    ui::ScopedBackend installed{backend};
    ui::Dialog window{ui::DialogBuilder(560, "Informe", kControlWidth, 420)
                          .InPixels()
                          .Browser(kBrowser, {0, 0, kControlWidth, 420})
                          .Build()};
    ui::qt::BrowserView* view = nullptr;
};

TEST_F(ReportRendering, BuiltInAndEnglishReportsFitTheControlAndPrintOnA4) {
    const std::string file = TwoSigners();
    auto english = LanguageModule::Load(std::string(CORVANE_LANGUAGE_DIR) + "/Corvane_en.lang");
    ASSERT_TRUE(english.ok());
    fs::copy_file(std::string(CORVANE_STAGED_TRUST) + "/corvane-templates.pem",
                  Env().home + "/jre/trust/corvane-templates.pem",
                  fs::copy_options::overwrite_existing);
    struct Case {
        const char* name;
        LanguageHandle module;
        const char* verdict;
        const char* second;
    };
    const Case cases[] = {
        {"report-es", nullptr, "NO todas las firmas del documento son válidas.", "INDETERMINADA"},
        {"report-en", *english, "The document's signatures are NOT all valid.", "INDETERMINATE"},
    };
    for (const Case& c : cases) {
        SetLanguageModules(c.module, c.module);
        const std::string report = VerificationReport(file, std::string(c.name) + ".html");
        ASSERT_TRUE(Show(report)) << c.name;
        QTest::qWait(300);
        EXPECT_LE(Overflow(), 0) << c.name << ": the report scrolls sideways";
        const QImage picture = view->grab().toImage();
        const std::string png = std::string(CORVANE_RENDER_OUT) + "/" + c.name + ".png";
        EXPECT_TRUE(picture.save(QString::fromStdString(png))) << png;
        int ink = 0; // dark pixels: text was drawn
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ink += qGray(picture.pixel(x, y)) < 100;
        EXPECT_GT(ink, 2000) << c.name;

        const std::string pdf = Env().home + "/render/" + c.name + ".pdf";
        backend.SetNextPrintAnswer(pdf);
        ASSERT_TRUE(window.Print(kBrowser)) << c.name;
        EXPECT_NE(Output("pdfinfo", {QString::fromStdString(pdf)}).find("(A4)"), std::string::npos);
        // Read as laid out: each label stays on the line of its value.
        const std::string text =
            Output("pdftotext", {"-layout", QString::fromStdString(pdf), QStringLiteral("-")});
        EXPECT_NE(text.find(c.verdict), std::string::npos) << c.name << text;
        EXPECT_NE(text.find("Ana Firmante"), std::string::npos) << c.name;
        const size_t second = text.find("Provisional Pendiente");
        ASSERT_NE(second, std::string::npos) << c.name << text;
        EXPECT_NE(text.find(c.second, second), std::string::npos) << c.name;
        EXPECT_NE(text.find("NO_CERTIFICATE_CHAIN_FOUND"), std::string::npos) << c.name << text;
    }
}

} // namespace
