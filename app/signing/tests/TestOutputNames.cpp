// The output names of the signing wizard, as tables.
#include "app/signing/OutputNames.h"

#include <gtest/gtest.h>

namespace {

using namespace signing;

// The derived names replace the file name's last extension. A ".slc" document keeps its extension
// and gets another one, so the final expectation, that the output differs from the input, holds
// for every row.
TEST(OutputNames, InitialNames) {
    struct Case {
        const char* document;
        const char* output;
        const char* interpretable;
        const char* pdf;
    };
    const Case cases[] = {
        {"/d/carta.txt", "/d/carta.slc", "/d/carta_intrp.htm", "/d/cartaSigned.pdf"},
        {"/d/informe.pdf", "/d/informe.slc", "/d/informe_intrp.htm", "/d/informeSigned.pdf"},
        // No extension: the suffix is appended; a dot in a folder does not count.
        {"/d/notas", "/d/notas.slc", "/d/notas_intrp.htm", "/d/notasSigned.pdf"},
        {"/d.v2/notas", "/d.v2/notas.slc", "/d.v2/notas_intrp.htm", "/d.v2/notasSigned.pdf"},
        {"/d/factura.xml", "/d/factura.slc", "/d/factura_intrp.htm", "/d/facturaSigned.pdf"},
        // The document itself is never the output.
        {"/d/firmado.slc", "/d/firmado.slc.slc", "/d/firmado_intrp.htm", "/d/firmadoSigned.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(InitialOutputPath(c.document), c.output);
        EXPECT_EQ(InitialInterpretablePath(c.document), c.interpretable);
        EXPECT_EQ(PdfOutputPath(c.document), c.pdf);
        EXPECT_NE(InitialOutputPath(c.document), c.document);
    }
}

// Only a final extension is replaced by ".p7s": "factura.xml.slc" keeps ".xml". A name without an
// extension gets ".p7s" appended, even when a folder holds a dot.
TEST(OutputNames, DetachedOutputGetsP7s) {
    struct Case {
        const char* output;
        const char* detached;
    };
    const Case cases[] = {
        {"/d/factura.xml.slc", "/d/factura.xml.p7s"},
        {"/d/carta.slc", "/d/carta.p7s"},
        {"/d/notas", "/d/notas.p7s"},
        {"/d.v2/notas", "/d.v2/notas.p7s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetachedOutputPath(c.output), c.detached) << c.output;
}

// The suffix test ignores case and accepts only the kind's own suffixes, ".slc" or ".p7s" for a
// signature and ".htm" for the interpretable report. A name of four characters or fewer always
// gets the suffix appended, and an empty name stays empty.
TEST(OutputNames, TypedNamesGetTheSuffixTheyLack) {
    struct Case {
        const char* typed;
        OutputKind kind;
        const char* corrected;
    };
    const Case cases[] = {
        {"x", OutputKind::Signature, "x.slc"},
        {"x.P7S", OutputKind::Signature, "x.P7S"},
        {"x.SLC", OutputKind::Signature, "x.SLC"},
        {"/d/carta.slc", OutputKind::Signature, "/d/carta.slc"},
        {"/d/carta.txt", OutputKind::Signature, "/d/carta.txt.slc"},
        // Four characters or fewer count as having no suffix.
        {".slc", OutputKind::Signature, ".slc.slc"},
        {"a.sl", OutputKind::Signature, "a.sl.slc"},
        {"/d/informe", OutputKind::Interpretable, "/d/informe.htm"},
        {"/d/informe.HTM", OutputKind::Interpretable, "/d/informe.HTM"},
        {"/d/informe.html", OutputKind::Interpretable, "/d/informe.html.htm"},
        {"/d/informe.slc", OutputKind::Interpretable, "/d/informe.slc.htm"},
        {".htm", OutputKind::Interpretable, ".htm.htm"},
        {"", OutputKind::Signature, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectedOutputName(c.typed, c.kind), c.corrected) << c.typed;
}

} // namespace
