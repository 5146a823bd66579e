// The list text and colour of a chain, the export file name and the
// numbered messages, with the built-in texts.
#include "app/certificates/CCertificateDetails.h"
#include "app/certificates/CWizardDlgExp.h"
#include "app/certificates/CertificateListText.h"

#include <gtest/gtest.h>

// Without the qualified mark, the level and RDE marks are dropped and "(exportable)" is added. A
// single certificate makes the entry pending, and two or three do not.
TEST(CertificateListText, TextsAndColours) {
    struct Case {
        CertificateMarks marks;
        std::size_t certificates;
        const char* text;
        bool pending;
    };
    // marks: qualified (.40), level 1 (.42.2), level 2 (.42.4), RDE (.42.3), LEXNET (.41.1)
    const Case cases[] = {
        {{false, false, false, false, false}, 2, "Ana (exportable)", false},
        {{false, false, false, false, true}, 2, "Ana (exportable)(LEXNET)", false},
        {{false, true, true, true, false}, 2, "Ana (exportable)", false}, // levels need .40
        {{true, false, false, false, false}, 3, "Ana", false},
        {{true, true, false, false, false}, 2, "Ana (AR Nivel 1)", false},
        {{true, false, true, false, false}, 2, "Ana (AR Nivel 2)", false},
        {{true, false, false, true, false}, 2, "Ana (RDE)", false},
        {{true, true, false, true, false}, 2, "Ana (AR Nivel 1),  (RDE)", false},
        {{true, true, true, true, false}, 2, "Ana (AR Nivel 1) (AR Nivel 2),  (RDE)", false},
        {{true, false, false, false, true}, 2, "Ana(LEXNET)", false},
        {{true, true, true, true, true}, 2, "Ana (AR Nivel 1) (AR Nivel 2),  (RDE)(LEXNET)", false},
        {{false, false, false, false, false}, 1, "Ana (exportable)", true},
        {{true, false, false, false, false}, 1, "Ana", true},
    };
    for (const auto& c : cases) {
        // The name "Ana" stays the same in every case, so each expected text differs only by the
        // suffixes the marks produce.
        const CertificateListEntry entry = CertificateListText("Ana", c.marks, c.certificates);
        EXPECT_EQ(entry.text, c.text);
        EXPECT_EQ(entry.pending, c.pending) << c.text;
        // Colour follows pending alone: red for pending entries, green for all others.
        EXPECT_EQ(entry.color, (c.pending ? ui::Color{255, 0, 0} : ui::Color{0, 204, 51}))
            << c.text;
    }
}

// ".pfx" is added unless the name already ends in it, in any letter case, and is longer than four
// characters. The test looks only at the end of the whole string, so a ".pfx" inside a directory
// name, as in "dir.pfx/clave", does not count.
TEST(CWizardDlgExp, PfxExtension) {
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {"clave", "clave.pfx"},
        {"CLAVE.PFX", "CLAVE.PFX"},
        {"a.p", "a.p.pfx"},
        {".pfx", ".pfx.pfx"}, // four characters or fewer always get it
        {"x.Pfx", "x.Pfx"},
        {"/home/ana/copia.p12", "/home/ana/copia.p12.pfx"},
        {"dir.pfx/clave", "dir.pfx/clave.pfx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithPfxExtension(c.typed), c.written) << c.typed;
}

TEST(CCertificateDetails, NumberedMessages) {
    EXPECT_EQ(WithNumber("No se ha podido eliminar el certificado.\nError nº%d", 6),
              "No se ha podido eliminar el certificado.\nError nº6");
    EXPECT_EQ(WithNumber("sin número", 6), "sin número");
    // Only the number is put in: other markers of a module's text stay as text.
    EXPECT_EQ(WithNumber("%s %d %d", 7), "%s 7 %d");
}
