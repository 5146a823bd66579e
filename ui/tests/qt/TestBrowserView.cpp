// The browser control on Qt WebEngine, off screen: what it shows reaches
// the pixels, and its safety settings hold.

#include "ui/DialogBuilder.h"
#include "ui/qt/BrowserView.h"
#include "ui/tests/qt/QtTest.h"

#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace ui {
namespace {

using testing::QtTest;

constexpr int kBrowser = 1100;

// Pixels of what the view shows that satisfy a test of their colour.
int CountPixels(QWidget* view, const std::function<bool(QColor)>& test) {
    const QImage image = view->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y)))
                ++count;
    return count;
}

bool Red(QColor c) {
    return c.red() > 180 && c.green() < 60 && c.blue() < 60;
}
bool Green(QColor c) {
    return c.green() > 180 && c.red() < 60 && c.blue() < 60;
}
bool Blue(QColor c) {
    return c.blue() > 180 && c.red() < 60 && c.green() < 60;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class BrowserViewTest : public QtTest {
protected:
    void SetUp() override {
        QtTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(window.CreateModeless().ok());
        window.ShowWindow(true);
        view = dynamic_cast<qt::BrowserView*>(backend.WidgetOf(window, kBrowser));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        window.Destroy();
        QtTest::TearDown();
    }

    // Navigates through the model and waits until the engine has loaded it.
    bool NavigateAndWait(const std::string& location) {
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        window.Navigate(kBrowser, location);
        return loaded.wait(30000) && loaded.front().front().toBool();
    }

    QTemporaryDir dir;
    Dialog window{DialogBuilder(560, "Informe", 640, 480)
                      .InPixels()
                      .Browser(kBrowser, {0, 0, 640, 480})
                      .Build()};
    qt::BrowserView* view = nullptr;
};

TEST_F(BrowserViewTest, ShowsAnHtmlReportWithoutScriptsOrRemoteContent) {
    // A local page that would reach a server on this machine, and a script
    // that would paint the page green.
    QTcpServer remote;
    int reached = 0;
    QObject::connect(&remote, &QTcpServer::newConnection, &remote, [&] {
        while (QTcpSocket* socket = remote.nextPendingConnection()) {
            ++reached;
            socket->abort();
            socket->deleteLater();
        }
    });
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(remote.serverPort());
    const QString html = dir.filePath("report.html");
    ASSERT_TRUE(WriteFile(
        html, QStringLiteral("<html><body style='margin:0;background:#fff'>"
                             "<h1>La firma es correcta.</h1>"
                             "<div style='width:300px;height:120px;background:#d00000'></div>"
                             "<img src='%1logo.png'><link rel='stylesheet' href='%1style.css'>"
                             "<script>document.body.style.background='#00d000'</script>"
                             "</body></html>")
                  .arg(address)
                  .toUtf8()));

    ASSERT_TRUE(NavigateAndWait(html.toStdString()));
    QTRY_VERIFY_WITH_TIMEOUT(CountPixels(view, Red) > 300 * 100, 20000);
    EXPECT_EQ(CountPixels(view, Green), 0) << "JavaScript is off";
    // A picture of the whole window (the tour's) shows the page too.
    EXPECT_GT(CountPixels(backend.WindowOf(window), Red), 300 * 100);
    QTest::qWait(200);
    EXPECT_EQ(reached, 0) << "a local file reached a remote address";

    const std::string pdf = dir.filePath("printed.pdf").toStdString();
    backend.SetNextPrintAnswer(pdf);
    EXPECT_TRUE(window.Print(kBrowser));
    QProcess text; // poppler reads the printed copy
    text.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("La firma es correcta."));
    backend.SetNextPrintAnswer(std::nullopt);
    EXPECT_FALSE(window.Print(kBrowser)) << "a cancelled print dialog prints nothing";
    ASSERT_EQ(backend.Prints().size(), 2u);
    EXPECT_EQ(backend.Prints()[0].location, html.toStdString());
}

TEST_F(BrowserViewTest, APageCannotMoveTheViewerElsewhere) {
    // A local report that refreshes to another local page (green) or to a
    // remote address: the viewer stays on what the program showed.
    QTcpServer remote;
    int reached = 0;
    QObject::connect(&remote, &QTcpServer::newConnection, &remote, [&] {
        while (QTcpSocket* socket = remote.nextPendingConnection()) {
            ++reached;
            socket->abort();
            socket->deleteLater();
        }
    });
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    const QString other = dir.filePath("other.html");
    ASSERT_TRUE(WriteFile(other, "<html><body style='margin:0;background:#00d000'></body></html>"));
    struct Case {
        const char* name;
        QString target;
    } cases[] = {
        {"to another local page", QUrl::fromLocalFile(other).toString()},
        {"to a remote address", QStringLiteral("http://127.0.0.1:%1/").arg(remote.serverPort())},
    };
    for (const Case& c : cases) {
        const QString html = dir.filePath(QStringLiteral("refresh-%1.html").arg(&c - cases));
        ASSERT_TRUE(WriteFile(html, QStringLiteral("<html><head><meta http-equiv='refresh' "
                                                   "content='0;url=%1'></head>"
                                                   "<body style='margin:0;background:#d00000'>"
                                                   "</body></html>")
                                        .arg(c.target)
                                        .toUtf8()))
            << c.name;
        ASSERT_TRUE(NavigateAndWait(html.toStdString())) << c.name;
        QTest::qWait(2000); // the refresh's turn
        EXPECT_EQ(view->url().toString().toStdString(),
                  QUrl::fromLocalFile(html).toString().toStdString())
            << c.name;
        EXPECT_GT(CountPixels(view, Red), 300 * 100) << c.name;
        EXPECT_EQ(CountPixels(view, Green), 0) << c.name;
    }
    EXPECT_EQ(reached, 0) << "the viewer reached a remote address";
    // What the program asks for is still shown.
    ASSERT_TRUE(NavigateAndWait(other.toStdString()));
    QTRY_VERIFY_WITH_TIMEOUT(CountPixels(view, Green) > 300 * 100, 20000);
}

TEST_F(BrowserViewTest, ShowsAPdfFileInTheViewer) {
    const QString pdf = dir.filePath("documento.pdf");
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        painter.drawText(400, 600, QStringLiteral("Contrato de prueba"));
        painter.fillRect(QRect(400, 1000, writer.width() - 800, writer.height() / 3),
                         QColor(0, 0, 220));
    }
    ASSERT_TRUE(NavigateAndWait(pdf.toStdString()));
    // The viewer draws its own frame first and the page a little later.
    QTRY_VERIFY_WITH_TIMEOUT(CountPixels(view, Blue) > 5000, 30000);
    EXPECT_EQ(window.Location(kBrowser), pdf.toStdString());

    // The printed copy holds the document's page, not the viewer's controls:
    // poppler draws it, and a third of the page is the blue block.
    const QString copy = dir.filePath("copy.pdf");
    backend.SetNextPrintAnswer(copy.toStdString());
    ASSERT_TRUE(window.Print(kBrowser));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), copy, dir.filePath(QStringLiteral("copy"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(dir.filePath(QStringLiteral("copy.png")));
    ASSERT_FALSE(page.isNull());
    int blue = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            blue += Blue(page.pixelColor(x, y)) ? 1 : 0;
    EXPECT_GT(blue, page.width() * page.height() / 6);

    // Cleared, the page is blank again.
    ASSERT_TRUE(NavigateAndWait(""));
    QTRY_VERIFY_WITH_TIMEOUT(CountPixels(view, Blue) == 0, 10000);
}

} // namespace
} // namespace ui
