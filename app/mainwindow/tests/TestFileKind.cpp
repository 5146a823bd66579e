/*
 * Checks that FileKindOf reads the text after the last dot of a path's final component in any
 * case: p7s is a detached signature, slc enveloped-signed, html or htm HTML, pdf PDF, and anything
 * else, including p7m and names without a dot, a plain document.
 */
#include "app/mainwindow/FileKind.h"

#include <gtest/gtest.h>

TEST(FileKind, ByTheExtensionOfTheNameInAnyCase) {
    struct Case {
        const char* path;
        FileKind kind;
    };
    const Case cases[] = {
        {"/d/firma.p7s", FileKind::DetachedSignature},
        {"/d/FIRMA.P7S", FileKind::DetachedSignature},
        {"/d/contrato.slc", FileKind::EnvelopedSigned},
        {"/d/CONTRATO.SLC", FileKind::EnvelopedSigned},
        {"/d/informe.html", FileKind::Html},
        {"/d/informe.HTM", FileKind::Html},
        {"/d/factura.pdf", FileKind::Pdf},
        {"/d/factura.PDF", FileKind::Pdf},
        {"/d/mensaje.p7m", FileKind::Document},
        {"/d/notas.txt", FileKind::Document},
        {"/d/sin-extension", FileKind::Document},
        {"/d/carpeta.slc/documento", FileKind::Document}, // a folder's dot does not count
        {"/d/doble.pdf.slc", FileKind::EnvelopedSigned},  // the last dot decides
        {"/d/.slc", FileKind::EnvelopedSigned},
    };
    // Each failure names its path, so one run shows every mismatched case.
    for (const auto& c : cases)
        EXPECT_EQ(FileKindOf(c.path), c.kind) << c.path;
}
