// Verifying signed files headless against the real engine, with chains and
// time stamps from the local authority: the messages, the window that says
// which step runs, both reports (built-in layout, the English module's signed
// templates, and the fall-back when a template cannot be trusted) and the
// details dialog's actions.
#include "app/signing/SignatureVerification.h"

#include "app/language/CDialogLanguage.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageModules.h"
#include "app/signing/tests/SigningTestEnvironment.h"
#include "bridge/Owned.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/signature/SignatureCertificateChain.h"
#include "platform/Text.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace {

using namespace signing;
using namespace signingtest;
using namespace ids;
using bridge::Certificate::Chain::PrivateKeyCertificateChain;

// Signed looks up the password with the same store index it passes to chains.at, so the entries
// must stay in the order of the indexes kAna, kProvisional and kBea.
const char* const kPasswords[] = {kAnaPassword, kProvisionalPassword, kBeaPassword};

// What the details dialog showed during its scripted visit. OnDetails fills it while the dialog is
// open, and the tests read it after Verify has returned.
struct Shown {
    std::string caption;
    std::string content;
    std::string location;
    bool verificationChecked = false;
    std::string messagesText; // the step window's text while the dialog runs
    // This starts true and stays true when the step window is not found, so a test that expects
    // false also proves the window existed while the dialog ran.
    bool messagesVisible = true;
};

class Verification : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared environment must be ready and the store must list its chains; an ASSERT here
        // stops the test before it can sign anything.
        ASSERT_TRUE(Env().ready);
        ASSERT_EQ(Env().services.storeService()->getPrivateKeyCertificateChains(chains.out()),
                  bridge::kSuccess);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own folder named after the test. The folder is removed and created
        // again, so files left by an earlier run cannot pass for results.
        dir = Env().home + "/verification/" + test->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Anything the headless backend reports as a failure becomes a test failure instead of
        // being lost.
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
        // The owner window must exist before VerifySignedFile can show its dialogs over it.
        ASSERT_TRUE(owner.CreateModeless().ok());
        // Both this call and the one in TearDown go back to the built-in language, so the English
        // module that one test installs cannot carry over into the next test.
        SetLanguageModules(nullptr, nullptr);
    }
    void TearDown() override { SetLanguageModules(nullptr, nullptr); }

    // A document signed in turn by the chains given (store indexes).
    std::string Signed(const std::string& name, const std::string& content,
                       const std::vector<int>& signers) {
        // Writes the document, signs it once for each listed index in turn, and saves the result
        // beside it as name.slc. Each step uses EXPECT, so a failing signer still lets the
        // remaining steps run and report.
        const std::string document = dir + "/" + name;
        WriteFile(document, content);
        auto* service = Env().services.signatureService();
        bridge::Owned<bridge::Signature::Data::SignedData> data;
        EXPECT_EQ(service->initSignedData(platform::Utf8ToUtf16(document), bridge::Into(data)), 0);
        for (int index : signers) {
            bridge::Owned<bridge::Signature::Chain::SignatureCertificateChain> signature;
            EXPECT_EQ(data->addSignature(chains.at<PrivateKeyCertificateChain>(index),
                                         kPasswords[index], bridge::Into(signature)),
                      0);
        }
        // The returned path is the enveloping file, not the document written first.
        EXPECT_EQ(service->saveSignedData(data.get(), platform::Utf8ToUtf16(document + ".slc")), 0);
        return document + ".slc";
    }

    // The details dialog's visit records what it shows, then act, then "Cerrar".
    void OnDetails(std::function<void(ui::Dialog&)> act = {}) {
        // The script is used by the next details dialog. Its fields are copied into shown first,
        // then the optional action runs on the live dialog, and then the close click ends it. The
        // step window is looked up while the dialog is still open, because the first test finds it
        // gone once Verify returns.
        backend.On(IDD_SIGNATURE_DETAILS)
            .Do([this, act](ui::Dialog& details) {
                shown.caption = details.Caption();
                shown.content = details.Text(IDC_DETAILS_CONTENT);
                shown.location = details.Location(IDC_DETAILS_REPORT);
                shown.verificationChecked = details.IsChecked(IDC_DETAILS_VERIFICATION);
                if (const ui::Dialog* messages = backend.FindWindow(IDD_VERIFY_MESSAGES)) {
                    shown.messagesText = messages->Text(IDC_VERIFY_TEXT);
                    shown.messagesVisible = messages->IsShown();
                }
                if (act)
                    act(details);
            })
            .Click(IDC_DETAILS_CLOSE);
    }

    VerificationOutcome Verify(const std::string& file, const std::string& original = {}) {
        // The original defaults to empty. The detached-signature test passes the signed document's
        // original here.
        return VerifySignedFile(owner, Env().services, VerificationRequest{file, original, false});
    }

    // Returns only the text of each message box shown so far, in order, so a test can compare the
    // whole list at once.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : backend.Messages())
            texts.push_back(m.request.text);
        return texts;
    }

    // Verification writes both reports under the home's jre folder: temp.html for the verdict and
    // temp2.html for the signature detail. Each Verify overwrites them.
    std::string Report(const char* name) const { return ReadFile(Env().home + "/jre/" + name); }

    // Declaration order matters here. The backend is built before installed and owner and
    // destroyed after them, so the owner dialog is always created and torn down with the headless
    // backend in place.
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
    CDialogLanguage owner{IDD_ACTIONS};
    // The store's private-key chains, filled in SetUp and read by index in Signed.
    bridge::OwnedList chains;
    std::string dir;
    Shown shown;
};

// The Spanish message that every NotValid outcome in this file is expected to show, except under
// the English module.
const std::string kNotValid = "La firma no es correcta.";

TEST_F(Verification, ValidFileShowsBothReportsWithoutAMessage) {
    const std::string file = Signed("factura.txt", "Factura 17: 100 EUR\n", {kAna});
    // One details visit is scripted. A valid file must pass without any message box.
    OnDetails();
    EXPECT_EQ(Verify(file), VerificationOutcome::Verified);
    EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(shown.caption, "Detalle de la firma");
    EXPECT_EQ(shown.content, "factura.txt");
    EXPECT_EQ(shown.location, Env().home + "/jre/temp.html");
    EXPECT_TRUE(shown.verificationChecked);
    // The step window still existed while the dialog ran, with the text of its last step, but it
    // was hidden.
    EXPECT_EQ(shown.messagesText, "Generando Informes de verificación");
    EXPECT_FALSE(shown.messagesVisible);
    // Once Verify returns, the step window no longer exists.
    EXPECT_EQ(backend.FindWindow(IDD_VERIFY_MESSAGES), nullptr) << "the step window outlives it";
    // The built-in language: the engine's own layouts, in Spanish, verdict first.
    const std::string verification = Report("temp.html");
    // The verdict must come before the signer's name. find returns npos when the text is missing,
    // so the ASSERT guards the ordering check that follows.
    const size_t verdict = verification.find("Todas las firmas son válidas.");
    ASSERT_NE(verdict, std::string::npos) << verification;
    EXPECT_LT(verdict, verification.find("Ana Firmante"));
    EXPECT_NE(verification.find("Sello de tiempo"), std::string::npos);
    // The detail report names the signed document and its signer.
    const std::string detail = Report("temp2.html");
    EXPECT_NE(detail.find("Firmas de factura.txt"), std::string::npos) << detail;
    EXPECT_NE(detail.find("Ana Firmante"), std::string::npos);
}

TEST_F(Verification, EverySignatureCountsAndTheReportNamesEachVerdict) {
    // The second signer's chain leads to no trusted root.
    const std::string file = Signed("contrato.txt", "Contrato\n", {kAna, kProvisional});
    // Only a close click is scripted, because this test reads the reports and not the dialog.
    backend.On(IDD_SIGNATURE_DETAILS).Click(IDC_DETAILS_CLOSE);
    EXPECT_EQ(Verify(file), VerificationOutcome::NotValid);
    // With two signatures and one of them failing, the whole file is NotValid and exactly one
    // error message box appears.
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{kNotValid});
    EXPECT_EQ(backend.Messages()[0].request.icon, ui::MessageIcon::Error);
    const std::string report = Report("temp.html");
    EXPECT_NE(report.find("NO todas las firmas del documento son válidas."), std::string::npos)
        << report;
    const size_t ana = report.find("Firma 1: Ana Firmante");
    const size_t provisional = report.find("Firma 2: Provisional Pendiente");
    ASSERT_NE(ana, std::string::npos) << report;
    ASSERT_NE(provisional, std::string::npos) << report;
    // Searching from the first signer's position ties "válida" to her entry. The second entry is
    // checked in the substring that starts at its own position.
    EXPECT_NE(report.find("válida", ana), std::string::npos);
    EXPECT_NE(report.substr(provisional).find("INDETERMINADA"), std::string::npos) << report;
}

TEST_F(Verification, TamperedAndUnsignedFiles) {
    const std::string file = Signed("pedido.txt", "Pagar 100 EUR\n", {kAna});
    // The enveloping file holds the content as readable bytes. Replacing the 7-byte "100 EUR" with
    // the 7-byte "900 EUR" changes the content but not the file's length.
    std::string bytes = ReadFile(file);
    bytes.replace(bytes.find("100 EUR"), 7, "900 EUR");
    WriteFile(dir + "/alterado.slc", bytes);
    backend.On(IDD_SIGNATURE_DETAILS).Click(IDC_DETAILS_CLOSE);
    // The altered content still reaches the details dialog and the reports, and the report names
    // the content change.
    EXPECT_EQ(Verify(dir + "/alterado.slc"), VerificationOutcome::NotValid);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kNotValid});
    EXPECT_NE(Report("temp.html").find("NO VÁLIDA: el contenido ha cambiado desde la firma"),
              std::string::npos);

    // A file with no signature is Unreadable rather than NotValid. It gets its own error message,
    // and no details script is registered for it.
    WriteFile(dir + "/nota.slc", "Solo un texto, sin firma.\n");
    EXPECT_EQ(Verify(dir + "/nota.slc"), VerificationOutcome::Unreadable);
    EXPECT_EQ(MessageTexts().back(), "El archivo seleccionado no contiene firma.");
    EXPECT_EQ(backend.Messages().back().request.icon, ui::MessageIcon::Error);
    EXPECT_EQ(backend.FindWindow(IDD_VERIFY_MESSAGES), nullptr);
    // An empty ScriptLeft shows that the single scripted details visit was used, by the tampered
    // file.
    EXPECT_TRUE(backend.ScriptLeft().empty());
}

TEST_F(Verification, DetachedSignatureWithItsOriginal) {
    const std::string document = dir + "/acta.txt";
    WriteFile(document, "Acta de la reunión\n");
    auto* service = Env().services.signatureService();
    bridge::Owned<bridge::Signature::Data::SignedData> data;
    ASSERT_EQ(service->initSignedData(platform::Utf8ToUtf16(document), bridge::Into(data)), 0);
    bridge::Owned<bridge::Signature::Chain::SignatureCertificateChain> signature;
    ASSERT_EQ(data->addSignature(chains.at<PrivateKeyCertificateChain>(kBea), kBeaPassword,
                                 bridge::Into(signature)),
              0);
    // saveSignatures writes only the signatures, so Verify has to be given the original as its
    // second argument.
    ASSERT_EQ(service->saveSignatures(data.get(), platform::Utf8ToUtf16(document + ".p7s")), 0);
    OnDetails();
    EXPECT_EQ(Verify(document + ".p7s", document), VerificationOutcome::Verified);
    EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
    // The dialog names the original document, not the .p7s.
    EXPECT_EQ(shown.content, "acta.txt");

    // The same signature checked against a different file is NotValid and shows the usual message.
    WriteFile(dir + "/otra.txt", "Otra acta\n");
    OnDetails();
    EXPECT_EQ(Verify(document + ".p7s", dir + "/otra.txt"), VerificationOutcome::NotValid);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kNotValid});
}

TEST_F(Verification, EditedReadablePartOfAnInterpretableSignature) {
    const std::string file = Signed("orden.txt", "Transferir 100 EUR\n", {kAna});
    auto* service = Env().services.signatureService();
    bridge::Owned<bridge::Signature::Data::SignedData> data;
    // The signed file is read back, so its interpretable HTML form can be exported and edited.
    ASSERT_EQ(service->readSignedData(platform::Utf8ToUtf16(file), bridge::Into(data)), 0);
    const std::string page = dir + "/orden.html";
    ASSERT_EQ(service->exportToHTMLDoc(data.get(), platform::Utf8ToUtf16(page)), 0);
    std::string html = ReadFile(page);
    const size_t visible = html.find("Transferir 100 EUR");
    ASSERT_NE(visible, std::string::npos);
    // The visible text is edited in place. 18 is the length of "Transferir 100 EUR", and the
    // replacement text has the same length.
    html.replace(visible, 18, "Transferir 900 EUR");
    WriteFile(page, html);
    OnDetails();
    EXPECT_EQ(Verify(page), VerificationOutcome::NotValid);
    ASSERT_EQ(MessageTexts().size(), 1u) << ::testing::PrintToString(MessageTexts());
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the warning. The outcome is NotValid even though the report, built from the signed
    // content, still says all signatures are valid.
    EXPECT_EQ(MessageTexts()[0].rfind("ATENCIÓN:  Los datos que aparecen en la parte "
                                      "interpretable",
                                      0),
              0u);
    // The signed content itself is intact: the reports are made from it.
    EXPECT_NE(Report("temp.html").find("Todas las firmas son válidas."), std::string::npos);
}

TEST_F(Verification, SaveContentWritesItByteForByteAndTheInterpretableSignatureReadsBack) {
    // Passing a length keeps the bytes after the embedded NUL, which the constructor taking only a
    // char pointer would drop. The saved file is later compared byte for byte with this string.
    const std::string content = std::string("Línea 1\r\nLínea 2\0binario\xff\n", 25);
    const std::string file = Signed("datos.bin", content, {kAna});
    const std::string saved = dir + "/guardado.bin";
    const std::string interpretable = dir + "/interpretable.html";
    // All the actions run inside one details visit: save the content, switch to the signature
    // report and back, print, and save as interpretable HTML.
    OnDetails([&](ui::Dialog& details) {
        // The next file dialog answers with this path, so the save needs no user input.
        backend.SetNextFileAnswer(saved);
        details.UserClick(IDC_DETAILS_SAVE_CONTENT);
        details.UserClick(IDC_DETAILS_SIGNATURE);
        // The signature button points the report view at temp2.html, and the verification button
        // points it back at temp.html.
        EXPECT_EQ(details.Location(IDC_DETAILS_REPORT), Env().home + "/jre/temp2.html");
        details.UserClick(IDC_DETAILS_VERIFICATION);
        EXPECT_EQ(details.Location(IDC_DETAILS_REPORT), Env().home + "/jre/temp.html");
        backend.SetNextPrintAnswer(dir + "/impreso.html");
        details.UserClick(IDC_DETAILS_PRINT);
        backend.SetNextFileAnswer(interpretable);
        details.UserClick(IDC_DETAILS_SAVE_HTML);
    });
    EXPECT_EQ(Verify(file), VerificationOutcome::Verified);
    EXPECT_EQ(ReadFile(saved), content);
    // File requests are recorded in order, with the content save first and the HTML save second.
    ASSERT_GE(backend.FileRequests().size(), 2u);
    const auto& contentRequest = backend.FileRequests()[0];
    EXPECT_EQ(contentRequest.title, "Guardar documento");
    EXPECT_EQ(contentRequest.proposedName, "datos.bin");
    EXPECT_EQ(contentRequest.filter, "Todos los archivos (*.*)|*.*||");
    EXPECT_TRUE(contentRequest.overwritePrompt);
    // The HTML save proposes the detail report's own path as the name, with an HTML-only filter.
    EXPECT_EQ(backend.FileRequests()[1].proposedName, Env().home + "/jre/temp2.html");
    EXPECT_EQ(backend.FileRequests()[1].filter, "Firma Interpretable (*.html)|*.html||");
    ASSERT_EQ(backend.Prints().size(), 1u);
    // The print answer is a file, and it must hold the printed report with the signer's name.
    EXPECT_NE(ReadFile(dir + "/impreso.html").find("Ana Firmante"), std::string::npos);
    bridge::Owned<bridge::Signature::Data::SignedData> read;
    // The engine reads the saved HTML back as an HTML S/MIME signature.
    ASSERT_EQ(Env().services.signatureService()->readSignedData(
                  platform::Utf8ToUtf16(interpretable), bridge::Into(read)),
              0);
    EXPECT_TRUE(read->isHtmlSmime());

    // A content that cannot be written is said so.
    OnDetails([&](ui::Dialog& details) {
        // A path inside a folder that does not exist makes the save fail. The outcome is still
        // Verified, and the last message starts with the disk error text followed by its number.
        backend.SetNextFileAnswer(dir + "/no-such-folder/guardado.bin");
        details.UserClick(IDC_DETAILS_SAVE_CONTENT);
    });
    EXPECT_EQ(Verify(file), VerificationOutcome::Verified);
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_EQ(MessageTexts().back().rfind("Error al guardar el archivo en disco. nº", 0), 0u);
}

TEST_F(Verification, VerifyingAgainOverwritesBothReports) {
    const std::string first = Signed("uno.txt", "Uno\n", {kAna});
    const std::string second = Signed("dos.txt", "Dos\n", {kBea});
    OnDetails();
    // The return values are ignored here; only the reports matter.
    Verify(first);
    EXPECT_NE(Report("temp.html").find("uno.txt"), std::string::npos);
    EXPECT_NE(Report("temp2.html").find("Ana Firmante"), std::string::npos);
    OnDetails();
    Verify(second);
    // After the second verify, nothing of the first file is left in either report.
    EXPECT_EQ(Report("temp.html").find("uno.txt"), std::string::npos);
    EXPECT_NE(Report("temp.html").find("dos.txt"), std::string::npos);
    EXPECT_EQ(Report("temp2.html").find("Ana Firmante"), std::string::npos);
    EXPECT_NE(Report("temp2.html").find("Bea Firmante"), std::string::npos);
}

// The English module carries signed templates: an English report when the
// home trusts their signer's root; the built-in layout when it does not.
TEST_F(Verification, EnglishTemplatesOnlyWhenTheirSignatureVerifies) {
    // CORVANE_LANGUAGE_DIR and CORVANE_STAGED_TRUST are macros giving the folders of the English
    // module and of the staged trust anchor.
    auto english = LanguageModule::Load(std::string(CORVANE_LANGUAGE_DIR) + "/Corvane_en.lang");
    ASSERT_TRUE(english.ok());
    // Installs English in both slots; TearDown resets them.
    SetLanguageModules(*english, *english);
    const std::string file = Signed("invoice.txt", "Invoice 17\n", {kAna, kProvisional});
    // Whether this PEM file is present in the home's trust folder decides whether the templates'
    // signature verifies.
    const std::string anchor = Env().home + "/jre/trust/corvane-templates.pem";
    struct Case {
        bool trusted;
        const char* verdict;
        const char* second;
    };
    const Case cases[] = {
        {false, "NO todas las firmas del documento son válidas.", "INDETERMINADA"},
        {true, "The document's signatures are NOT all valid.", "INDETERMINATE"},
    };
    // Each case removes the anchor first, so the untrusted case runs without it. The untrusted
    // case also shows that the report falls back to the built-in Spanish layout while the message
    // box stays in English.
    for (const Case& c : cases) {
        fs::remove(anchor);
        if (c.trusted)
            fs::copy_file(std::string(CORVANE_STAGED_TRUST) + "/corvane-templates.pem", anchor);
        backend.On(IDD_SIGNATURE_DETAILS).Click(IDC_DETAILS_CLOSE);
        // Both cases are NotValid because the second signer's chain leads to no trusted root.
        EXPECT_EQ(Verify(file), VerificationOutcome::NotValid);
        EXPECT_EQ(MessageTexts().back(), "The signature is not valid.");
        const std::string report = Report("temp.html");
        EXPECT_NE(report.find(c.verdict), std::string::npos) << c.trusted << report;
        EXPECT_NE(report.find("Ana Firmante"), std::string::npos);
        // Each verdict word is searched from the second signer's entry, so it belongs to that
        // signature.
        const size_t second = report.find("Provisional Pendiente");
        ASSERT_NE(second, std::string::npos);
        EXPECT_NE(report.find(c.second, second), std::string::npos) << c.trusted;
        // The logo travels inside the English report.
        EXPECT_EQ(report.find("data:image/jpeg;base64,") != std::string::npos, c.trusted);
        const std::string detail = Report("temp2.html");
        EXPECT_EQ(detail.find("Signatures in the document: ") != std::string::npos, c.trusted)
            << detail;
    }
    // The anchor is removed again so no later test starts with the templates trusted.
    fs::remove(anchor);
}

} // namespace
