// The signing wizard headless, with a scripted user, against the real
// engine, the local authority and aiosmtpd; the files it leaves are checked
// with openssl and pdfsig.
#include "app/signing/CWizardDlgFirma.h"

#include "app/configuration/MailAccounts.h"
#include "app/language/CorvaneIds.h"
#include "app/language/ProgramResources.h"
#include "app/mail/tests/AiosmtpdServer.h"
#include "app/signing/RenewalContractPass.h"
#include "app/signing/SigningRules.h"
#include "app/signing/SigningWorkflow.h"
#include "app/signing/tests/SigningTestEnvironment.h"
#include "platform/Text.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <chrono>
#include <thread>

namespace {

using namespace signing;
using namespace signingtest;
using namespace ids;

// Each test gets a fresh folder under the environment home, named after the test. The fixture also
// installs a headless backend for its whole life and builds one wizard from Context(). Scripts
// registered with backend.On run when the wizard shows that page. Tests that run several cases
// replace wizard themselves, because one run leaves a wizard ended.
class SigningWizard : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test needs the shared engine, the authority and the filled store. If Env() could
        // not prepare them, the test stops here.
        ASSERT_TRUE(Env().ready);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = Env().home + "/wizard/" + test->name();
        // Removing the folder first keeps files from an earlier run from deciding an existence
        // check.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Failures the backend reports become test failures that carry its reason.
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
    }

    std::string Document(const std::string& name, const std::string& content) {
        WriteFile(dir + "/" + name, content);
        return dir + "/" + name;
    }

    // A visit to page that does what it is given, then presses "Siguiente >>".
    void OnPage(int page, std::function<void(ui::Dialog&)> act = {}) {
        backend.On(page).Do([this, page, act](ui::Dialog& shown) {
            if (act)
                act(shown);
            // Next is clicked only if act left the wizard on this page. An act that already moved
            // on or cancelled must not be followed by a click meant for another page.
            if (wizard->CurrentPage() == page)
                wizard->UserClick(IDC_SIGN_NEXT);
        });
    }
    // The output page's visit: act, "Siguiente >>" (which signs: the final
    // page is reached when the click returns), look at the final page, and
    // "Finalizar".
    void SignFromOutputPage(std::function<void(ui::Dialog&)> act = {},
                            std::function<void(ui::Dialog&)> atEnd = {}) {
        backend.On(IDD_SIGN_OUTPUT_PAGE).Do([this, act, atEnd](ui::Dialog& page) {
            if (act)
                act(page);
            // The click on Next from the output page signs before it returns, so the final page
            // must be current right after it.
            wizard->UserClick(IDC_SIGN_NEXT);
            ASSERT_EQ(wizard->CurrentPage(), IDD_SIGN_END_PAGE);
            if (atEnd)
                atEnd(*wizard->Page(IDD_SIGN_END_PAGE));
            // The same button, now labelled Finalizar, closes the wizard.
            wizard->UserClick(IDC_SIGN_NEXT);
        });
    }
    void Password(const char* password) {
        OnPage(IDD_SIGN_PASSWORD_PAGE,
               [password](ui::Dialog& page) { page.UserEdit(IDC_SIGN_PASSWORD, password); });
    }
    void Certificate(int index) {
        OnPage(IDD_SIGN_CERTIFICATE_PAGE,
               [index](ui::Dialog& page) { page.UserSelect(IDC_SIGN_CERTIFICATES, index); });
    }

    // The scripts registered before this call drive the modal loop that DoModal runs; the document
    // must be set first.
    int Run(const std::string& document) {
        wizard->SetDocument(document);
        const int result = wizard->DoModal();
        return result;
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : backend.Messages())
            texts.push_back(m.request.text);
        return texts;
    }

    SigningWizardContext Context() {
        SigningWizardContext context;
        context.services = &Env().services;
        context.home = Env().home;
        return context;
    }

    ui::HeadlessBackend backend;
    // installed is declared after backend, so the backend exists before it is installed, and it is
    // uninstalled before it is destroyed.
    ui::ScopedBackend installed{backend};
    // The wizard is built after the backend is installed, and it is destroyed before the backend
    // is uninstalled.
    std::unique_ptr<CWizardDlgFirma> wizard = std::make_unique<CWizardDlgFirma>(Context());
    std::string dir;
};

// The bytes of one of the program's bitmaps, for comparison with the image a mark control shows.
const std::string& MarkBytes(int bitmap) {
    return *ProgramResources().Bitmap(bitmap)->bytes;
}

// All five marks must show the same bitmap, the time-stamp notice must stay hidden, and the button
// must read Finalizar. Afterwards openssl must verify the enveloping .slc, the extracted content
// must equal the document, and exactly one time-stamp token must verify against the signature
// value.
TEST_F(SigningWizard, EnvelopingTextDocumentSignedWithTimestamp) {
    const std::string doc = Document("carta.txt", "Carta.\n");
    OnPage(IDD_SIGN_DOCUMENT_PAGE);
    Certificate(kAna);
    Password(kAnaPassword);
    SignFromOutputPage({}, [&](ui::Dialog& end) {
        for (int mark : {IDC_MARK_STATUS, IDC_MARK_AUTHENTICATION, IDC_MARK_SIGNATURE,
                         IDC_MARK_TIMESTAMP, IDC_MARK_SAVING})
            EXPECT_EQ(*end.Find(mark)->image.bytes, MarkBytes(207)) << mark;
        EXPECT_FALSE(end.IsControlVisible(IDC_SIGN_NO_TIMESTAMP));
        EXPECT_TRUE(end.IsEnabled(IDC_SIGN_DETAILS));
        EXPECT_EQ(wizard->Text(IDC_SIGN_NEXT), "Finalizar");
    });
    EXPECT_EQ(Run(doc), ui::kIdOk);
    EXPECT_EQ(wizard->Status(), SigningStatus::Signed);
    std::string why;
    ASSERT_TRUE(OpenSslVerifies(dir + "/carta.slc", {}, &why)) << why;
    EXPECT_EQ(ReadFile(dir + "/carta.slc.content"), ReadFile(doc));
    EXPECT_EQ(CheckTimestampTokens(dir + "/carta.slc").verified, 1);
}

TEST_F(SigningWizard, DetachedSignatureWithACopyOfTheOriginal) {
    const std::string doc = Document("factura.xml", "<factura/>\n");
    fs::create_directories(dir + "/copia");
    // Clicking the enveloping check box makes the signature detached. The proposed output then
    // ends in .p7s, and the original's field appears on the output page.
    OnPage(IDD_SIGN_DOCUMENT_PAGE, [](ui::Dialog& page) { page.UserClick(IDC_SIGN_ENVELOPING); });
    Certificate(kAna);
    Password(kAnaPassword);
    SignFromOutputPage(
        [&](ui::Dialog& page) {
            EXPECT_EQ(page.Text(IDC_SIGN_OUTPUT), dir + "/factura.p7s");
            EXPECT_TRUE(page.IsControlVisible(IDC_SIGN_ORIGINAL));
            page.UserEdit(IDC_SIGN_ORIGINAL, dir + "/copia/factura.xml");
        },
        [](ui::Dialog& end) {
            EXPECT_TRUE(end.IsControlVisible(IDC_SIGN_SEND_ORIGINAL));
            EXPECT_TRUE(end.IsChecked(IDC_SIGN_SEND_ORIGINAL));
        });
    EXPECT_EQ(Run(doc), ui::kIdOk);
    // The XML warning came first.
    ASSERT_FALSE(MessageTexts().empty());
    // For an XML document, the warning about alterable content comes before any other message.
    EXPECT_NE(MessageTexts()[0].find("contenido alterable"), std::string::npos);
    std::string why;
    // The detached .p7s verifies only when the original is given as the content. The copy typed on
    // the output page must hold the same bytes.
    EXPECT_TRUE(OpenSslVerifies(dir + "/factura.p7s", doc, &why)) << why;
    EXPECT_EQ(ReadFile(dir + "/copia/factura.xml"), ReadFile(doc));
}

// A name typed without an extension gets .slc. A name that already has one, even an upper-case
// .P7S, is kept as typed. The original document is rewritten for each case and must come out
// unchanged.
TEST_F(SigningWizard, TypedOutputNamesGetTheirSuffix) {
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {{"x", "x.slc"}, {"y.P7S", "y.P7S"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh wizard for each case, because the previous case's run ended the last one.
        wizard = std::make_unique<CWizardDlgFirma>(Context());
        const std::string doc = Document("notas", "sin extension\n");
        OnPage(IDD_SIGN_DOCUMENT_PAGE);
        Certificate(kAna);
        Password(kAnaPassword);
        SignFromOutputPage([&](ui::Dialog& page) {
            EXPECT_EQ(page.Text(IDC_SIGN_OUTPUT), dir + "/notas.slc");
            page.UserEdit(IDC_SIGN_OUTPUT, dir + "/" + c.typed);
        });
        EXPECT_EQ(Run(doc), ui::kIdOk);
        std::string why;
        EXPECT_TRUE(OpenSslVerifies(dir + "/" + c.written, {}, &why)) << why;
        EXPECT_EQ(ReadFile(doc), "sin extension\n");
    }
}

// The provisional chain shows in the unusable colour and Ana's in the usable one. Choosing the
// provisional chain and pressing Next keeps the certificate page and shows exactly one refusal
// message; the script then cancels.
TEST_F(SigningWizard, ProvisionalChainIsRedAndRefused) {
    const std::string doc = Document("borrador.txt", "b\n");
    OnPage(IDD_SIGN_DOCUMENT_PAGE);
    backend.On(IDD_SIGN_CERTIFICATE_PAGE).Do([&](ui::Dialog& page) {
        EXPECT_EQ(page.ItemColor(IDC_SIGN_CERTIFICATES, kProvisional), kUnusableColor);
        EXPECT_EQ(page.ItemColor(IDC_SIGN_CERTIFICATES, kAna), kUsableColor);
        EXPECT_EQ(page.ItemText(IDC_SIGN_CERTIFICATES, kAna), "Ana Firmante");
        page.UserSelect(IDC_SIGN_CERTIFICATES, kProvisional);
        wizard->UserClick(IDC_SIGN_NEXT);
        EXPECT_EQ(wizard->CurrentPage(), IDD_SIGN_CERTIFICATE_PAGE);
        wizard->UserClick(ui::kIdCancel);
    });
    EXPECT_EQ(Run(doc), ui::kIdCancel);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"El certificado seleccionado no es válido "
                                                       "para generar firma electrónica "
                                                       "seleccionada"});
}

// The same timer event has different effects by page. On the output page it must not end the
// wizard. After Back reaches the password page, it must end it, and no signature file may exist.
TEST_F(SigningWizard, TimerCancelsOnTheCertificatePageButNotOnTheOutputPage) {
    const std::string doc = Document("t.txt", "t\n");
    OnPage(IDD_SIGN_DOCUMENT_PAGE);
    Certificate(kAna);
    Password(kAnaPassword);
    backend.On(IDD_SIGN_OUTPUT_PAGE).Do([&](ui::Dialog&) {
        wizard->FireTimer(kWizardTimer);
        EXPECT_FALSE(wizard->HasEnded());
        wizard->UserClick(IDC_SIGN_BACK);
    });
    backend.On(IDD_SIGN_PASSWORD_PAGE).Do([&](ui::Dialog&) {
        wizard->FireTimer(kWizardTimer);
        EXPECT_TRUE(wizard->HasEnded());
    });
    EXPECT_EQ(Run(doc), ui::kIdCancel);
    EXPECT_FALSE(fs::exists(dir + "/t.slc"));
}

TEST_F(SigningWizard, ThirdWrongPasswordEndsTheWizard) {
    const std::string doc = Document("p.txt", "p\n");
    OnPage(IDD_SIGN_DOCUMENT_PAGE);
    Certificate(kAna);
    backend.On(IDD_SIGN_PASSWORD_PAGE).Do([&](ui::Dialog& page) {
        // Three wrong passwords in one visit of the page. Each brings the same message, and the
        // third ends the wizard with Cancel and nothing saved, matching kMostWrongPasswords.
        for (int i = 0; i < 3; ++i) {
            page.UserEdit(IDC_SIGN_PASSWORD, "no-es");
            wizard->UserClick(IDC_SIGN_NEXT);
        }
    });
    EXPECT_EQ(Run(doc), ui::kIdCancel);
    EXPECT_TRUE(wizard->EndedByWrongPasswords());
    EXPECT_FALSE(wizard->SignatureSaved());
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>(3, "El password introducido no es el correcto."));
    EXPECT_FALSE(fs::exists(dir + "/p.slc"));
}

TEST_F(SigningWizard, PdfSignedInsideThePdf) {
    const std::string doc = Document("acta.pdf", bridge::test::TinyPdf());
    OnPage(IDD_SIGN_DOCUMENT_PAGE);
    // With the non-qualified chain, the PDF is signed inside itself under <name>Signed.pdf, and
    // the details button on the final page is off.
    Certificate(kBea); // not qualified: signed inside the PDF
    Password(kBeaPassword);
    SignFromOutputPage(
        [&](ui::Dialog& page) { EXPECT_EQ(page.Text(IDC_SIGN_OUTPUT), dir + "/actaSigned.pdf"); },
        [](ui::Dialog& end) { EXPECT_FALSE(end.IsEnabled(IDC_SIGN_DETAILS)); });
    EXPECT_EQ(Run(doc), ui::kIdOk);
    const std::string report = PdfsigReport(dir + "/actaSigned.pdf");
    // pdfsig exits 0 even on a bad digest, so the report text is searched instead of the exit
    // code.
    EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
}

// The SHA-256 digest as lower-case hex: 32 bytes give 64 characters. Each snprintf writes two
// digits and a terminator that the next call overwrites; the last terminator ends the string.
std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    char hex[2 * SHA256_DIGEST_LENGTH + 1];
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

TEST_F(SigningWizard, InvoiceModeMailsTheInvoiceAndItsCopy) {
    fs::create_directories(dir + "/smtp");
    // A local SMTP server stores what it receives. The invoice account file written below points
    // at its port, without authentication.
    mail::testing::AiosmtpdServer smtp(dir + "/smtp", "facturas", "clave-smtp");
    ASSERT_NE(smtp.Port(), 0);
    mail::InvoiceMailRecord account;
    account.server = "127.0.0.1:" + std::to_string(smtp.Port());
    account.fullName = "Facturación";
    account.address = "facturas@example.es";
    account.userName = "facturas";
    account.password = "clave-smtp";
    account.authenticate = false; // the plain test server offers no STARTTLS
    ASSERT_TRUE(mail::WriteInvoiceMailRecordFile(Env().home + "/jre/emailft.cfg", account).ok());
    // Invoice mode is only offered when the invoice tool is present, so the flag is set before the
    // run.
    wizard->Settings().invoiceToolPresent = true;
    const std::string doc = Document("f-17.xml", "<factura n=\"17\"/>\n");
    OnPage(IDD_SIGN_DOCUMENT_PAGE, [](ui::Dialog& page) { page.UserClick(IDC_SIGN_INVOICE); });
    OnPage(IDD_SIGN_INVOICE_PAGE, [](ui::Dialog& page) {
        page.UserEdit(IDC_SIGN_INVOICE_NUMBER, "F-17");
        page.UserEdit(IDC_SIGN_INVOICE_MAIL, "cliente@example.es");
    });
    // In invoice mode the qualified chain is red, the other one green.
    backend.On(IDD_SIGN_CERTIFICATE_PAGE).Do([&](ui::Dialog& page) {
        // Unlike ordinary mode, here the qualified chain is the unusable one, so Bea is chosen.
        EXPECT_EQ(page.ItemColor(IDC_SIGN_CERTIFICATES, kAna), kUnusableColor);
        page.UserSelect(IDC_SIGN_CERTIFICATES, kBea);
        wizard->UserClick(IDC_SIGN_NEXT);
    });
    Password(kBeaPassword);
    SignFromOutputPage({}, [](ui::Dialog& end) {
        EXPECT_TRUE(end.IsControlVisible(IDC_ROW_MAIL));
        EXPECT_EQ(*end.Find(IDC_MARK_MAIL)->image.bytes, MarkBytes(207));
    });
    EXPECT_EQ(Run(doc), ui::kIdOk);
    const std::string hash = Sha256Hex(ReadFile(dir + "/f-17.slc"));
    // Two messages are expected. The first goes to the client typed on the invoice page; the
    // second is a copy to the account's own address. Both name the attachment together with the
    // SHA-256 of the signed file.
    const auto first = mail::testing::ParseStoredMail(smtp.MessagePath(1));
    const auto copy = mail::testing::ParseStoredMail(smtp.MessagePath(2));
    auto has = [](const std::vector<std::string>& lines, const std::string& piece) {
        for (const auto& line : lines)
            if (line.find(piece) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has(first, "To: <cliente@example.es>")) << ::testing::PrintToString(first);
    EXPECT_TRUE(has(first, "Subject: =?UTF-8?Q?Envio_factura_telem=C3=A1tica?="));
    EXPECT_TRUE(has(first, "Bea Firmante, con n"));
    EXPECT_TRUE(has(first, "F-17"));
    EXPECT_TRUE(has(first, "f-17.slc " + hash)) << ::testing::PrintToString(first);
    EXPECT_TRUE(has(copy, "To: <facturas@example.es>")) << ::testing::PrintToString(copy);
    EXPECT_TRUE(has(copy, "Subject: =?UTF-8?Q?=28copia=29Envio_factura_telem=C3=A1tica?="));
    EXPECT_TRUE(has(copy, "f-17.slc " + hash));
    // Removed, so that later tests in the shared home run without an invoice account.
    fs::remove(Env().home + "/jre/emailft.cfg");
}

} // namespace

namespace {

// The contract is first signed by Bea outside the wizard and placed in jre/data under a name
// prefixed ID-ANA. RenewalContractPass shows it, has Ana sign it with her password, removes it
// from the data folder and mails the result. The prefix comes back lower-cased as id-ana in the
// title, the output name and the subject. The contract mail settings are appended to
// engine.properties for the pass and put back afterwards.
TEST_F(SigningWizard, ContractInTheDataFolderIsSignedDeletedAndMailed) {
    fs::create_directories(dir + "/smtp");
    mail::testing::AiosmtpdServer smtp(dir + "/smtp", "kau8967", "83vireo461");
    ASSERT_NE(smtp.Port(), 0);
    const std::string settings = Env().home + "/jre/engine.properties";
    const std::string before = ReadFile(settings);
    WriteFile(settings, before + "contract.mail.server=127.0.0.1:" + std::to_string(smtp.Port()) +
                            "\ncontract.mail.address=contratos@example.es\n" +
                            "contract.mail.authenticate=0\n");
    // The contract, as the authority sends it: signed by someone else.
    const std::string data = Env().home + "/jre/data";
    fs::create_directories(data);
    const std::string text = Document("contrato.txt", "Contrato de renovación.\n");
    {
        bridge::OwnedList chains;
        // The store's chains come in store order, so kBea picks the third one.
        ASSERT_EQ(Env().services.storeService()->getPrivateKeyCertificateChains(chains.out()), 0);
        SigningJob job;
        job.document = text;
        job.outputPath = data + "/ID-ANA_contrato_tss.slc";
        job.responderName = ResponderNameFor({}, false);
        job.password = kBeaPassword;
        // The preparing signature needs no marks or error reports, so a progress object that
        // ignores both is enough.
        struct Silent : SigningProgress {
            void SetMark(int, Mark) override {}
            void ReportError(int, int) override {}
        } silent;
        ASSERT_EQ(RunSigningProcedure(
                      *Env().services.signatureService(),
                      *chains.at<bridge::Certificate::Chain::PrivateKeyCertificateChain>(kBea), job,
                      silent)
                      .status,
                  SigningStatus::Signed);
    }
    std::string title;
    backend.On(IDD_WEB_PAGE).Do([&](ui::Dialog& page) {
        // The caption is kept for a check after the pass, since the script cannot see the title
        // once the pass returns.
        title = page.TopLevel().Caption();
        // The preview shows the contract's content, written aside under its own name.
        EXPECT_EQ(fs::path(backend.Navigations().back().location).filename(), "contrato.txt");
        EXPECT_EQ(ReadFile(backend.Navigations().back().location), "Contrato de renovación.\n");
        page.TopLevel().UserClick(IDC_SIGN_NEXT);
    });
    backend.On(IDD_SIGN_PASSWORD_PAGE).Do([](ui::Dialog& page) {
        page.UserEdit(IDC_SIGN_PASSWORD, kAnaPassword);
        page.TopLevel().UserClick(IDC_SIGN_NEXT);
    });
    backend.On(IDD_SIGN_OUTPUT_PAGE).Do([](ui::Dialog& page) {
        // Two clicks: the first signs and reaches the final page, the second finishes.
        page.TopLevel().UserClick(IDC_SIGN_NEXT);
        page.TopLevel().UserClick(IDC_SIGN_NEXT);
    });
    SigningWizardContext context;
    context.home = Env().home;
    RenewalContractPass(Env().services, context);
    // The original settings are restored before the checks, so a failing expectation does not
    // leave the contract mail settings behind.
    WriteFile(settings, before);

    EXPECT_EQ(title, "Firma contrato (id-ana)");
    EXPECT_FALSE(fs::exists(data + "/ID-ANA_contrato_tss.slc"));
    const std::string output = Env().home + "/id-ana_contrato.slc";
    std::string why;
    ASSERT_TRUE(OpenSslVerifies(output, {}, &why)) << why;
    // Two signer certificates: Bea's from the preparing signature and Ana's from the pass.
    EXPECT_EQ(SignerCount(output), 2);
    const auto mail = mail::testing::ParseStoredMail(smtp.MessagePath(1));
    const std::string joined = ::testing::PrintToString(mail);
    EXPECT_NE(joined.find("To: <contratos@example.es>"), std::string::npos) << joined;
    EXPECT_NE(joined.find("Subject: Envio contrato id-ana"), std::string::npos) << joined;
    EXPECT_NE(joined.find("id-ana_contrato.slc " + Sha256Hex(ReadFile(output))), std::string::npos)
        << joined;
}

} // namespace

namespace {

// The details dialog, opened from the final page, shows temp.html. Printing and saving are
// answered by the backend with files in the test folder. The saved file must read back through the
// signature service as HTML S/MIME signed data.
TEST_F(SigningWizard, DetailsOfTheGeneratedDocumentPrintAndSaveTheInterpretableSignature) {
    const std::string doc = Document("detalle.txt", "Detalle.\n");
    OnPage(IDD_SIGN_DOCUMENT_PAGE);
    Certificate(kAna);
    Password(kAnaPassword);
    const std::string saved = dir + "/firmainterpretada.html";
    backend.On(IDD_NEW_SIGN_DETAILS)
        .Do([&](ui::Dialog& details) {
            EXPECT_EQ(details.Caption(), "Detalle del documento generado");
            EXPECT_EQ(fs::path(details.Location(IDC_WEB_BROWSER)).filename(), "temp.html");
            backend.SetNextPrintAnswer(dir + "/impreso.html");
            details.UserClick(IDC_DETAILS_PRINT);
            backend.SetNextFileAnswer(saved);
            details.UserClick(IDC_DETAILS_SAVE_HTML);
        })
        .Click(IDC_DETAILS_CLOSE);
    SignFromOutputPage({}, [](ui::Dialog& end) { end.UserClick(IDC_SIGN_DETAILS); });
    EXPECT_EQ(Run(doc), ui::kIdOk);
    ASSERT_EQ(backend.Prints().size(), 1u);
    EXPECT_NE(ReadFile(dir + "/impreso.html").find("Ana Firmante"), std::string::npos);
    ASSERT_FALSE(backend.FileRequests().empty());
    EXPECT_EQ(backend.FileRequests().back().proposedName, "firmainterpretada.html");
    bridge::Owned<bridge::Signature::Data::SignedData> read;
    ASSERT_EQ(Env().services.signatureService()->readSignedData(platform::Utf8ToUtf16(saved),
                                                                bridge::Into(read)),
              0);
    EXPECT_TRUE(read->isHtmlSmime());
}

TEST_F(SigningWizard, FailedTimestampIsUnmistakableOnTheFinalPage) {
    // "Sin Servicio" points at a closed port, so the time stamp fails but the signature is still
    // saved. The notice must show, the time-stamp mark must differ from the saving mark, the words
    // must match for screen readers, the status must be SignedWithoutTimestamp, and the file must
    // hold no token.
    wizard->Settings().responderName = "Sin Servicio";
    const std::string doc = Document("sello.txt", "Sin sello.\n");
    OnPage(IDD_SIGN_DOCUMENT_PAGE);
    Certificate(kAna);
    Password(kAnaPassword);
    SignFromOutputPage({}, [](ui::Dialog& end) {
        EXPECT_TRUE(end.IsControlVisible(IDC_SIGN_NO_TIMESTAMP));
        EXPECT_NE(end.Text(IDC_SIGN_NO_TIMESTAMP).find("SIN sello de tiempo"), std::string::npos);
        EXPECT_EQ(*end.Find(IDC_MARK_TIMESTAMP)->image.bytes, MarkBytes(209));
        EXPECT_EQ(*end.Find(IDC_MARK_SAVING)->image.bytes, MarkBytes(207));
        // The states in words as well, for screen readers.
        EXPECT_EQ(end.Find(IDC_MARK_TIMESTAMP)->image.description, "Fallido");
        EXPECT_EQ(end.Find(IDC_MARK_SAVING)->image.description, "Completado");
    });
    EXPECT_EQ(Run(doc), ui::kIdOk);
    EXPECT_EQ(wizard->Status(), SigningStatus::SignedWithoutTimestamp);
    std::string why;
    EXPECT_TRUE(OpenSslVerifies(dir + "/sello.slc", {}, &why)) << why;
    EXPECT_EQ(CheckTimestampTokens(dir + "/sello.slc").tokens, 0);
}

} // namespace

namespace {

TEST_F(SigningWizard, PreviewPrintsAndTheDocumentViewerOpensTheDocument) {
    const std::string log = dir + "/viewer.log";
    // jre/import is replaced by a shell script that appends its arguments to the log, so the test
    // can see how the document viewer was called.
    WriteFile(Env().home + "/jre/import", "#!/bin/sh\necho \"import $*\" >> '" + log + "'\n");
    fs::permissions(Env().home + "/jre/import", fs::perms::owner_all);
    const std::string doc = Document("vista.txt", "Vista previa.\n");
    // Contract mode starts on the preview page, where the print button is visible and Back leaves
    // the wizard.
    wizard->SetContractMode(); // starts on the preview page
    backend.On(IDD_WEB_PAGE).Do([&](ui::Dialog& page) {
        EXPECT_EQ(page.Location(IDC_WEB_BROWSER), doc);
        EXPECT_TRUE(wizard->IsControlVisible(IDC_SIGN_PRINT));
        backend.SetNextPrintAnswer(dir + "/impreso.txt");
        wizard->UserClick(IDC_SIGN_PRINT);
        wizard->UserClick(IDC_SIGN_BACK); // the first page: leaves
    });
    EXPECT_EQ(Run(doc), ui::kIdCancel);
    EXPECT_TRUE(wizard->LeftFromFirstPage());
    EXPECT_EQ(ReadFile(dir + "/impreso.txt"), "Vista previa.\n");

    wizard = std::make_unique<CWizardDlgFirma>(Context());
    // In a normal run the print button is hidden, and "View document" starts jre/import with the
    // document's path.
    backend.On(IDD_SIGN_DOCUMENT_PAGE).Do([&](ui::Dialog& page) {
        EXPECT_FALSE(wizard->IsControlVisible(IDC_SIGN_PRINT));
        page.UserClick(IDC_SIGN_VIEW_DOCUMENT);
        wizard->UserClick(ui::kIdCancel);
    });
    EXPECT_EQ(Run(doc), ui::kIdCancel);
    // The log may appear only after the wizard has returned, so it is polled up to 100 times every
    // 50 ms, about 5 s.
    for (int i = 0; i < 100 && ReadFile(log).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadFile(log), "import " + doc + "\n");
    fs::remove(Env().home + "/jre/import");
}

TEST_F(SigningWizard, SendByMailAttachesTheSignatureAndTheOriginal) {
    fs::create_directories(dir + "/smtp");
    mail::testing::AiosmtpdServer smtp(dir + "/smtp", "u", "p");
    ASSERT_NE(smtp.Port(), 0);
    mail::DocumentMailRecord account;
    account.server = "127.0.0.1:" + std::to_string(smtp.Port());
    account.address = "notaria@example.es";
    ASSERT_TRUE(mail::WriteDocumentMailRecordFile(Env().home + "/jre/email.cfg", account).ok());
    const std::string doc = Document("escritura.txt", "Escritura.\n");
    // A detached signature is mailed from the final page through the send dialog. The message must
    // carry both the .p7s and the original, each with its SHA-256, and a second stored message
    // must exist as the copy.
    OnPage(IDD_SIGN_DOCUMENT_PAGE, [](ui::Dialog& page) { page.UserClick(IDC_SIGN_ENVELOPING); });
    Certificate(kAna);
    Password(kAnaPassword);
    backend.On(IDD_SEND_MAIL)
        .Type(IDC_SEND_NAME, "Lucía")
        .Type(IDC_SEND_ADDRESS, "lucia@example.es")
        .Type(IDC_SEND_SUBJECT, "Escritura firmada")
        .Click(IDC_SEND);
    SignFromOutputPage({}, [](ui::Dialog& end) { end.UserClick(IDC_SIGN_MAIL); });
    EXPECT_EQ(Run(doc), ui::kIdOk);
    const std::string joined =
        ::testing::PrintToString(mail::testing::ParseStoredMail(smtp.MessagePath(1)));
    EXPECT_NE(joined.find("escritura.p7s " + Sha256Hex(ReadFile(dir + "/escritura.p7s"))),
              std::string::npos)
        << joined;
    EXPECT_NE(joined.find("escritura.txt " + Sha256Hex(ReadFile(doc))), std::string::npos)
        << joined;
    EXPECT_TRUE(fs::exists(smtp.MessagePath(2))); // the copy
    fs::remove(Env().home + "/jre/email.cfg");
}

} // namespace

namespace {

// Each case turns on one switch, with invoice mode on and the invoice tool present. It checks the
// locked controls while the first page shows, then cancels.
TEST_F(SigningWizard, OptionSwitchesLockTheirControls) {
    struct Case {
        int number;
        std::function<void(CWizardDlgFirma&)> check;
    };
    const Case cases[] = {
        {1, [](CWizardDlgFirma&) {}}, // no message 288 (checked below)
        {2,
         [](CWizardDlgFirma& w) {
             EXPECT_FALSE(w.Page(IDD_SIGN_DOCUMENT_PAGE)->IsEnabled(IDC_SIGN_VIEW_DOCUMENT));
         }},
        {3,
         [](CWizardDlgFirma& w) {
             EXPECT_FALSE(w.Page(IDD_SIGN_DOCUMENT_PAGE)->IsEnabled(IDC_SIGN_INVOICE));
             EXPECT_FALSE(w.Page(IDD_SIGN_DOCUMENT_PAGE)->IsChecked(IDC_SIGN_INVOICE));
         }},
        {4,
         [](CWizardDlgFirma& w) {
             EXPECT_FALSE(w.Page(IDD_SIGN_DOCUMENT_PAGE)->IsEnabled(IDC_SIGN_ENVELOPING));
         }},
        {5,
         [](CWizardDlgFirma& w) {
             EXPECT_FALSE(w.Page(IDD_SIGN_INVOICE_PAGE)->IsEnabled(IDC_SIGN_INVOICE_NUMBER));
             EXPECT_FALSE(w.Page(IDD_SIGN_INVOICE_PAGE)->IsEnabled(IDC_SIGN_INVOICE_MAIL));
         }},
        {6,
         [](CWizardDlgFirma& w) {
             for (int id : {IDC_SIGN_OUTPUT, IDC_SIGN_OUTPUT_BROWSE, IDC_SIGN_ORIGINAL,
                            IDC_SIGN_ORIGINAL_BROWSE})
                 EXPECT_FALSE(w.Page(IDD_SIGN_OUTPUT_PAGE)->IsEnabled(id)) << id;
         }},
        {7, [](CWizardDlgFirma& w) { EXPECT_TRUE(w.IsEnabled(IDC_SIGN_BACK)); }},
    };
    const std::string doc = Document("factura.xml", "<f/>\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const size_t messagesBefore = backend.Messages().size();
        wizard = std::make_unique<CWizardDlgFirma>(Context());
        WizardSettings& s = wizard->Settings();
        s.invoiceToolPresent = true;
        s.invoiceMode = true;
        // switches is zero-based, so switch n lives in element n-1, which is where SwitchOn reads
        // it.
        s.switches[static_cast<size_t>(c.number) - 1] = true;
        backend.On(IDD_SIGN_DOCUMENT_PAGE).Do([&](ui::Dialog&) {
            c.check(*wizard);
            // Without switch 7 "<< Anterior" is off on the first page; without
            // 3 the invoice check box is on and checked.
            if (c.number != 7) {
                EXPECT_FALSE(wizard->IsEnabled(IDC_SIGN_BACK));
            }
            if (c.number != 3) {
                EXPECT_TRUE(wizard->Page(IDD_SIGN_DOCUMENT_PAGE)->IsChecked(IDC_SIGN_INVOICE));
            }
            wizard->UserClick(ui::kIdCancel);
        });
        EXPECT_EQ(Run(doc), ui::kIdCancel);
        // The XML invoice otherwise brings one message before the pages, and only switch 1
        // suppresses it. The count of new messages is therefore 0 for case 1 and 1 for every other
        // case.
        EXPECT_EQ(backend.Messages().size() - messagesBefore, c.number == 1 ? 0u : 1u);
    }
}

} // namespace
