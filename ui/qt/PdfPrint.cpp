/*
 * Prints a PDF by rendering each page to an image with Qt PDF and drawing it onto the printer
 * through one QPainter, one printer page per document page; IsPdfFile only compares the file's
 * first five bytes with the signature.
 */
#include "ui/qt/PdfPrint.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <algorithm>

namespace ui::qt {

namespace {
// Enough for print; more only makes the job bigger.
constexpr int kMaxDotsPerInch = 300;
} // namespace

bool IsPdfFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

bool PrintPdfFile(const QString& path, QPrinter& printer) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() == 0)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's origin is the printable area's corner, in printer dots.
    const QRectF area(QPointF(0, 0),
                      printer.pageLayout().paintRectPixels(printer.resolution()).size());
    // Pages render at the printer's resolution but no finer than 300 dpi; a 600 dpi printer still
    // gets 300 dpi images, which drawImage stretches over the target.
    const double dpi = std::min(printer.resolution(), kMaxDotsPerInch);
    for (int page = 0; page < document.pageCount(); ++page) {
        // The painter's begin already opened the first page, so a new page is asked for only
        // before the second and later ones.
        if (page > 0 && !printer.newPage())
            return false;
        const QSizeF points = document.pagePointSize(page);
        if (points.isEmpty())
            continue;
        // Page sizes are in points (1/72 inch): a 612×792 point page at 300 dpi renders as
        // 2550×3300 pixels.
        const QImage image = document.render(page, (points * dpi / 72.0).toSize());
        const QSizeF fitted = points.scaled(area.size(), Qt::KeepAspectRatio);
        // The page keeps its aspect ratio, is centred across the printable width and sits at its
        // top.
        const QRectF target(area.topLeft() + QPointF((area.width() - fitted.width()) / 2, 0),
                            fitted);
        painter.drawImage(target, image);
    }
    return painter.end();
}

} // namespace ui::qt
