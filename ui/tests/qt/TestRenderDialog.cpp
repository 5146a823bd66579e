#include "ui/tests/samples/SampleResources.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ui {
namespace {

// Counts the dark pixels of a region: printed text, not an empty box.
int DarkPixels(const QImage& image, const QRect& region) {
    int dark = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
                ++dark;
    return dark;
}

TEST(RenderDialog, WritesAReadablePictureOfATemplate) {
    const char* fromEnvironment = std::getenv("CORVANE_RENDER_DIALOG");
    const QString tool = fromEnvironment ? fromEnvironment : CORVANE_RENDER_DIALOG_PATH;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("wizard.png");
    QProcess render;
    render.start(tool, {samples::SampleResourcePath(), "500", out, "--page", "1069:501"});
    ASSERT_TRUE(render.waitForStarted(30000)) << "cannot start " << tool.toStdString();
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();

    QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 300);
    EXPECT_GT(image.height(), 200);
    // The buttons' labels sit in the bottom band; with no font they would be empty boxes.
    const QRect buttons(image.width() / 3, image.height() - 40, image.width() * 2 / 3 - 4, 30);
    EXPECT_GT(DarkPixels(image, buttons), 150);
    // The page's label "Escriba su nombre:" is drawn right of the picture.
    EXPECT_GT(DarkPixels(image, QRect(80, 35, 150, 30)), 60);

    QProcess bad;
    bad.start(tool, {samples::SampleResourcePath(), "999", out});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 1);
    EXPECT_TRUE(bad.readAllStandardError().contains("has no dialog 999"));
}

// A window with a browser draws whoever runs it: as root the engine's
// sandbox cannot start, and the backend starts the engine without it instead
// of letting it end the process.
TEST(RenderDialog, DrawsAWindowWithABrowserWithoutSandboxSettings) {
    const char* fromEnvironment = std::getenv("CORVANE_RENDER_DIALOG");
    const QString tool = fromEnvironment ? fromEnvironment : CORVANE_RENDER_DIALOG_PATH;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("devices.png");
    QProcess render;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    render.setProcessEnvironment(environment);
    render.start(tool, {samples::SampleResourcePath(), "530", out});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage image(out);
    ASSERT_FALSE(image.isNull());
    // The label "Seleccione el dispositivo..." at the top.
    EXPECT_GT(DarkPixels(image, QRect(16, 16, 300, 20)), 60);
}

} // namespace
} // namespace ui
