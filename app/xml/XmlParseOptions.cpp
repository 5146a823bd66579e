/*
 * Records a parse's first error; once errorOccurred is set, later errors change nothing.
 */
#include "app/xml/XmlParseOptions.h"

#include <utility>

void XmlParseOptions::RecordError(int code, const char* position, std::string text) {
    if (errorOccurred)
        return;
    errorOccurred = true;
    errorPosition = position;
    errorCode = code;
    errorText = std::move(text);
}
