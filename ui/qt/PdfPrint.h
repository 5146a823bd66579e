#pragma once
// Printing a PDF file page by page. The engine's PDF viewer would print its
// own toolbar and thumbnails instead of the document, so the browser control
// prints the file it shows through Qt PDF.

class QPrinter;
class QString;

namespace ui::qt {

// Whether the file begins as a PDF file does ("%PDF-").
bool IsPdfFile(const QString& path);
// Draws every page, scaled to the printer's page; false when the file
// cannot be read or the printer cannot start.
bool PrintPdfFile(const QString& path, QPrinter& printer);

} // namespace ui::qt
