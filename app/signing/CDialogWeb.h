#pragma once
// CDialogWeb (dialog 219): a document shown in the browser control 1065, as
// a page of the signing wizard (the preview page). The web-signing pages
// build on it too.

#include "app/language/CDialogLanguage.h"

namespace signing {

class CDialogWeb : public CDialogLanguage {
public:
    CDialogWeb();
};

} // namespace signing
