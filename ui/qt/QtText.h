#pragma once
// Text and picture conversions between the model (UTF-8, Image) and Qt.

#include "ui/Color.h"
#include "ui/Image.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <string>

namespace ui::qt {

inline QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) {
    return text.toUtf8().toStdString();
}
inline QColor ToQt(Color color) {
    return QColor(color.red, color.green, color.blue);
}

// A static text shows "&x" as an underlined x and "&&" as "&"; a label
// without a buddy would show the marks, so they are taken out.
QString StaticText(const std::string& text);

// Edits keep the window system's line ends (\r\n); Qt's editors use \n.
QString EditText(const std::string& text);

// The picture, or a null image when it cannot be read.
QImage LoadImage(const Image& image);

// The picture for a screen of the given pixel ratio: its pixels fitted to
// the room it takes (its pixel size over its scale) times the ratio, so a
// picture drawn at 2x stays sharp on a 2x screen. Null when unreadable.
QPixmap PixmapFor(const Image& image, qreal pixelRatio);

} // namespace ui::qt
