/*
 * Builds the browser page from its dialog resource, nothing more.
 */
#include "app/signing/CDialogWeb.h"

#include "app/language/CorvaneIds.h"

namespace signing {

CDialogWeb::CDialogWeb() : CDialogLanguage(ids::IDD_WEB_PAGE) {}

} // namespace signing
