#pragma once
// Report templates: named raw-data resources (a language module's first,
// else the program's) written to the temporary folder under file names the
// language module gives, with the pictures they bring, and handed to the
// engine's report functions. The program itself holds no templates, so
// with the built-in language none is found and the engine's own layout is
// used.
//
// The English module's templates are signed files (".slc" holding the
// stylesheet); the engine lays a report out with one only when every
// signature on it verifies against the home's trust store (see
// language/templates/README.md for how the module builder signs them).

#include "app/language/LanguageModule.h"

#include <string>

struct TemplateStrings {
    int mainFile = 0;         // name of the main file
    int pictureCount = 0;     // how many pictures follow it
    int pictureResources = 0; // their resource names, ";"-separated
    int pictureFiles = 0;     // their file names, ";"-separated
};

// Writes the template resource (and its first <count> pictures) into the
// temporary folder; the path of the main file, or "" when the template or
// one of its pictures was not written. The names come from module's strings
// only (defaults: no main file, count "1", pictures "cert.gif", no files).
// A file name that is not a plain name (a separator, "." or "..") is not
// written: a module cannot place files outside the temporary folder.
std::string ExtractTemplate(const LanguageHandle& module, const std::string& templateResource,
                            const TemplateStrings& strings);

// The templates of the interface language, each "" when there is none:
// the verification report IDR_REPORTVERIF (strings 1249 to 1252), the
// signature detail report IDR_REPORTSIGNATURE (1253, 2254, 1255, 1256) and
// the certificate report IDR_XSL509 (1245 to 1248).
std::string VerificationReportTemplate();
std::string SignatureReportTemplate();
std::string CertificateReportTemplate();
