/*
 * Converts the model's UTF-8 text and images into Qt's: mnemonic marks come out of static labels,
 * line ends become Qt's for editors, and images load from bytes or a path and are scaled for the
 * screen's pixel ratio.
 */
#include "ui/qt/QtText.h"

namespace ui::qt {

QString StaticText(const std::string& text) {
    const QString in = ToQt(text);
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // "Save && &Quit" becomes "Save & Quit": a lone & is dropped, a doubled one is kept once,
        // and a final & is dropped.
        if (in[i] == u'&') {
            if (i + 1 < in.size() && in[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

QString EditText(const std::string& text) {
    QString out = ToQt(text);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

QImage LoadImage(const Image& image) {
    QImage out;
    // Bytes in memory win over the path; with neither, the result is a null image.
    if (image.bytes && !image.bytes->empty())
        out.loadFromData(reinterpret_cast<const uchar*>(image.bytes->data()),
                         static_cast<int>(image.bytes->size()));
    else if (!image.path.empty())
        out.load(ToQt(image.path));
    return out;
}

QPixmap PixmapFor(const Image& image, qreal pixelRatio) {
    QImage pixels = LoadImage(image);
    if (pixels.isNull())
        return {};
    const int scale = image.scale > 0 ? image.scale : 1;
    // A 64×64 picture of scale 2 takes 32×32; on a 1.5 screen it becomes 48×48 pixels marked 1.5,
    // so it still draws at 32×32.
    const QSize room = pixels.size() / scale;
    const QSize wanted = room * pixelRatio;
    if (wanted != pixels.size() && !wanted.isEmpty())
        pixels = pixels.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap out = QPixmap::fromImage(std::move(pixels));
    out.setDevicePixelRatio(pixelRatio);
    return out;
}

} // namespace ui::qt
