// The account editor and the mail dialog, headless, with the accounts in a
// scratch home and the mail going to the real aiosmtpd server.

#include "app/configuration/CdlgConfigEmail.h"
#include "app/configuration/MailAccounts.h"
#include "app/language/CorvaneIds.h"
#include "app/mail/CEnvioEmail.h"
#include "app/mail/MailTexts.h"

#include "app/mail/tests/AiosmtpdServer.h"
#include "app/mail/tests/MailTestSupport.h"
#include "platform/ApplicationHome.h"
#include "ui/headless/HeadlessBackend.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

namespace {

using mail::CdlgConfigEmail;
using mail::CEnvioEmail;
using mail::DocumentMailRecord;
using mail::InvoiceMailRecord;
using mail::testing::AiosmtpdServer;
using mail::testing::ReadFile;
using mail::testing::ScratchFolder;

// What a control showed at one moment: its text, whether it was enabled and whether it was
// visible.
struct ControlState {
    std::string text;
    bool enabled = false;
    bool visible = false;
};

ControlState StateOf(ui::Dialog& d, int id) {
    return {d.Text(id), d.IsEnabled(id), d.IsControlVisible(id)};
}

// One aiosmtpd server in a scratch folder serves the whole suite. Each test gets a fresh scratch
// home with a jre folder, set as the application home.
class MailDialogs : public ::testing::Test {
protected:
    // One server for the whole program; each test counts from what it holds.
    static void SetUpTestSuite() {
        // The folder is made before the server that stores into it, and TearDownTestSuite resets
        // them in the reverse order.
        s_folder = std::make_unique<ScratchFolder>("mail-dialogs-server");
        s_server = std::make_unique<AiosmtpdServer>(s_folder->Path(""), "nadie", "nada");
    }
    static void TearDownTestSuite() {
        s_server.reset();
        s_folder.reset();
    }

    void SetUp() override {
        // A port of 0 or less means the server did not start, so the test stops here rather than
        // failing at every later step.
        ASSERT_GT(s_server->Port(), 0) << "aiosmtpd did not start";
        std::filesystem::create_directories(home.Path("jre"));
        // Points the application home at the scratch folder, so account files are read and written
        // there. TearDown clears it with an empty path.
        ASSERT_TRUE(platform::SetHomeOverride(home.Root().string()).ok());
        // The backend reports anything it cannot carry out through this handler, and each report
        // becomes a test failure.
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
    }
    void TearDown() override { (void)platform::SetHomeOverride(""); }

    // Counts the stored messages by probing numbered files from 1 until one is missing. Tests
    // compare against a count taken before sending, because the server is shared.
    static int StoredMessages() {
        int n = 0;
        while (std::filesystem::exists(s_server->MessagePath(n + 1)))
            ++n;
        return n;
    }
    // MAIL FROM, then the recipients.
    static std::string Envelope(int n) { return ReadFile(s_server->EnvelopePath(n)); }
    // Returns the first line of message n that begins with the name and a colon, or an empty
    // string when there is none.
    static std::string HeaderLine(int n, const std::string& name) {
        for (const std::string& line : mail::testing::Lines(ReadFile(s_server->MessagePath(n))))
            if (line.rfind(name + ":", 0) == 0)
                return line;
        return {};
    }

    // email.cfg under the home's jre folder, which SetUp creates.
    std::string AccountFile() const { return home.Path("jre/email.cfg"); }
    void WriteAccount(const DocumentMailRecord& account) const {
        ASSERT_TRUE(mail::WriteDocumentMailRecordFile(AccountFile(), account).ok());
    }
    // The mail dialog with one attachment, sending to the test server.
    void PrepareSend(CEnvioEmail& dialog) const {
        dialog.SetFirstAttachment(home.Write("contrato.pdf.slc", "firmado"));
        // The endpoint carries the test server's port with an empty connector; a test may replace
        // it afterwards.
        dialog.SetEndpoint({s_server->Port(), {}});
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : backend.Messages())
            texts.push_back(m.request.text);
        return texts;
    }

    static std::unique_ptr<ScratchFolder> s_folder;
    static std::unique_ptr<AiosmtpdServer> s_server;
    // Members are built in order, the scratch home first, then the backend, then the scope that
    // installs it; destruction runs in reverse.
    ScratchFolder home{"mail-dialogs-home"};
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
};

std::unique_ptr<ScratchFolder> MailDialogs::s_folder;
std::unique_ptr<AiosmtpdServer> MailDialogs::s_server;

TEST_F(MailDialogs, AccountEditorStartsEmptyWithoutAFileAndReadsBackOnOk) {
    CdlgConfigEmail editor;
    editor.SetDocumentRecord(mail::ReadDocumentMailRecord());
    std::vector<ControlState> seen;
    // The steps run in order once the dialog is shown. The first Do records the starting state of
    // six controls before anything is typed.
    backend.On(ids::IDD_MAIL_ACCOUNT)
        .Do([&](ui::Dialog& d) {
            for (int id : {ids::IDC_MAIL_SERVER, ids::IDC_MAIL_NAME, ids::IDC_MAIL_ADDRESS,
                           ids::IDC_USER, ids::IDC_PASSWORD, ids::IDC_MAIL_REPLY})
                seen.push_back(StateOf(d, id));
            EXPECT_FALSE(d.IsChecked(ids::IDC_MAIL_AUTHENTICATE));
            EXPECT_FALSE(d.IsControlVisible(ids::IDC_MAIL_REPLY_LABEL));
        })
        .Type(ids::IDC_MAIL_SERVER, "smtp.correo.es")
        .Type(ids::IDC_MAIL_NAME, "José Pérez")
        .Type(ids::IDC_MAIL_ADDRESS, "jose@correo.es")
        .Check(ids::IDC_MAIL_AUTHENTICATE)
        .Do([](ui::Dialog& d) {
            EXPECT_TRUE(d.IsEnabled(ids::IDC_USER));
            EXPECT_TRUE(d.IsEnabled(ids::IDC_PASSWORD));
        })
        .Type(ids::IDC_USER, "jose")
        .Type(ids::IDC_PASSWORD, std::string(60, 'p')) // the edit keeps 49 bytes
        .Click(ids::IDOK);
    ASSERT_EQ(editor.DoModal(), ui::kIdOk);

    ASSERT_EQ(seen.size(), 6u);
    // Only the first five controls are checked for empty, visible text; the sixth, the reply box,
    // is checked apart.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i].text, "") << i;
        EXPECT_TRUE(seen[i].visible) << i;
    }
    EXPECT_TRUE(seen[0].enabled);
    EXPECT_FALSE(seen[3].enabled); // user and password wait for 1185
    EXPECT_FALSE(seen[4].enabled);
    EXPECT_FALSE(seen[5].visible); // a document account has no reply address

    // The record keeps the 49 bytes the password edit accepted, and the checked Authenticate box
    // is stored as true.
    const DocumentMailRecord expected{"smtp.correo.es", "José Pérez",         "jose@correo.es",
                                      "jose",           std::string(49, 'p'), true};
    EXPECT_EQ(editor.DocumentRecord(), expected);
    // The editor's invoice view of the same data shares the server and leaves the reply flag at 0.
    EXPECT_EQ(editor.InvoiceRecord().server, "smtp.correo.es");
    EXPECT_EQ(editor.InvoiceRecord().replyAddressFlag, 0);
}

TEST_F(MailDialogs, AccountEditorOfAnInvoiceAccountAndCancel) {
    // Flag 1 shows the reply address; Cancel reads nothing back.
    InvoiceMailRecord invoice{1, "smtp.f.es", "Ana", "ana@f.es", "resp@f.es", "ana", "clave", true};
    CdlgConfigEmail shown;
    shown.SetInvoiceRecord(invoice);
    backend.On(ids::IDD_MAIL_ACCOUNT)
        .Do([](ui::Dialog& d) {
            EXPECT_TRUE(d.IsControlVisible(ids::IDC_MAIL_REPLY));
            EXPECT_TRUE(d.IsControlVisible(ids::IDC_MAIL_REPLY_LABEL));
            EXPECT_EQ(d.Text(ids::IDC_MAIL_REPLY), "resp@f.es");
            EXPECT_TRUE(d.IsEnabled(ids::IDC_PASSWORD));
        })
        .Type(ids::IDC_MAIL_REPLY, "otra@f.es")
        .Click(ids::IDCANCEL);
    ASSERT_EQ(shown.DoModal(), ui::kIdCancel);
    // Cancel leaves the record exactly as it was set, ignoring the reply address typed in the
    // dialog.
    EXPECT_EQ(shown.InvoiceRecord(), invoice);

    // Flag 0 hides it, and reading back keeps the stored reply address.
    invoice.replyAddressFlag = 0;
    CdlgConfigEmail hidden;
    hidden.SetInvoiceRecord(invoice);
    backend.On(ids::IDD_MAIL_ACCOUNT)
        .Do([](ui::Dialog& d) { EXPECT_FALSE(d.IsControlVisible(ids::IDC_MAIL_REPLY)); })
        .Check(ids::IDC_MAIL_AUTHENTICATE, false)
        .Do([](ui::Dialog& d) { EXPECT_FALSE(d.IsEnabled(ids::IDC_USER)); })
        .Click(ids::IDOK);
    ASSERT_EQ(hidden.DoModal(), ui::kIdOk);
    InvoiceMailRecord expected = invoice;
    expected.authenticate = false;
    EXPECT_EQ(hidden.InvoiceRecord(), expected);
}

TEST_F(MailDialogs, SendsTheMailThenTheCopyAndCloses) {
    // The account names the server's port; the default port leads nowhere.
    WriteAccount({"127.0.0.1:" + std::to_string(s_server->Port()), "Notaría Gómez",
                  "notaria@correo.es", "", "", false});
    const int before = StoredMessages();
    CEnvioEmail dialog;
    PrepareSend(dialog);
    // This replaces the port given by PrepareSend with 1. The mail still arrives, so the port
    // written in the account's server text takes precedence.
    dialog.SetEndpoint({1, {}});
    dialog.SetSecondAttachment(home.Write("contrato.pdf", "original"));
    backend.On(ids::IDD_SEND_MAIL)
        .Do([](ui::Dialog& d) {
            EXPECT_EQ(d.Text(ids::IDC_SEND_ADDRESS), "");
            EXPECT_EQ(d.Text(ids::IDC_SEND_FILES), "contrato.pdf.slc; contrato.pdf");
        })
        .Type(ids::IDC_SEND_NAME, "Luis")
        .Type(ids::IDC_SEND_ADDRESS, "luis@destino.es")
        .Type(ids::IDC_SEND_SUBJECT, "Contrato firmado")
        .Type(ids::IDC_SEND_COMMENTS, "Hola Luis,\nte lo adjunto.")
        .Click(ids::IDC_SEND);
    ASSERT_EQ(dialog.DoModal(), ui::kIdOk);

    // Two messages are stored: the mail to Luis, then a copy to the account's own address whose
    // subject gains "(copia)" with no space before it.
    ASSERT_EQ(StoredMessages(), before + 2);
    EXPECT_EQ(Envelope(before + 1), "notaria@correo.es\nluis@destino.es\n");
    EXPECT_EQ(Envelope(before + 2), "notaria@correo.es\nnotaria@correo.es\n");
    EXPECT_EQ(HeaderLine(before + 1, "Subject"), "Subject: Contrato firmado");
    EXPECT_EQ(HeaderLine(before + 2, "Subject"), "Subject: Contrato firmado(copia)");
    EXPECT_EQ(dialog.SenderText(), "\"Notaría Gómez\"<notaria@correo.es>");
    EXPECT_EQ(dialog.RecipientText(), "\"Luis\"<luis@destino.es>");
    // The comments with mail line ends, then the footer with the viewer's address.
    EXPECT_EQ(dialog.BodyText().rfind("Hola Luis,\r\nte lo adjunto.\r\n------", 0), 0u)
        << dialog.BodyText();
    EXPECT_EQ(dialog.BodyText().find("[URL_VISOR]"), std::string::npos);
    // The boxes shown are the standard sent text for the mail, then the copy's own success text.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{mail::MailText(mail::kSentText),
                                                        "La copia ha sido enviada correctamente"}));
}

TEST_F(MailDialogs, WithoutAFullNameTheSenderIsTheBareAddress) {
    WriteAccount({"127.0.0.1", "", "yo@correo.es", "", "", false});
    const int before = StoredMessages();
    CEnvioEmail dialog;
    PrepareSend(dialog);
    backend.On(ids::IDD_SEND_MAIL)
        .Type(ids::IDC_SEND_ADDRESS, "ana@destino.es")
        .Type(ids::IDC_SEND_SUBJECT, "Documento")
        .Click(ids::IDC_SEND);
    ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
    EXPECT_EQ(dialog.SenderText(), "yo@correo.es");
    // The recipient is written with quotes even when the name is empty, while a sender without a
    // name is the bare address.
    EXPECT_EQ(dialog.RecipientText(), "\"\"<ana@destino.es>"); // quotes even without a name
    ASSERT_EQ(StoredMessages(), before + 2);
    const std::string from = HeaderLine(before + 1, "From");
    EXPECT_NE(from.find("yo@correo.es"), std::string::npos) << from;
    // The From header carries the address with no quotes at all.
    EXPECT_EQ(from.find('"'), std::string::npos) << from;
}

TEST_F(MailDialogs, AFailedCopyKeepsTheDialogOpenAndSendAgainSendsTheFirstMailAgain) {
    // The server refuses the account's own address as a recipient: the
    // first mail goes out, its copy does not.
    WriteAccount({"127.0.0.1", "", "refused@correo.es", "", "", false});
    const int before = StoredMessages();
    CEnvioEmail dialog;
    PrepareSend(dialog);
    bool openAfterFirstTry = false;
    backend.On(ids::IDD_SEND_MAIL)
        .Type(ids::IDC_SEND_ADDRESS, "ana@destino.es")
        .Type(ids::IDC_SEND_SUBJECT, "Documento")
        .Click(ids::IDC_SEND)
        .Do([&](ui::Dialog& d) { openAfterFirstTry = !d.HasEnded(); })
        .Click(ids::IDC_SEND)
        .Click(ids::IDCANCEL);
    ASSERT_EQ(dialog.DoModal(), ui::kIdCancel);
    EXPECT_TRUE(openAfterFirstTry);
    ASSERT_EQ(StoredMessages(), before + 2);
    EXPECT_EQ(Envelope(before + 1), "refused@correo.es\nana@destino.es\n");
    EXPECT_EQ(Envelope(before + 2), "refused@correo.es\nana@destino.es\n");
    // Each try: the first mail's success, then the copy's failure.
    const auto texts = MessageTexts();
    // There are four boxes, two for each click of Send: the sent text, then the copy's failure.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], mail::MailText(mail::kSentText));
    // The copy's failure text names the refused address.
    EXPECT_NE(texts[1].find("refused@correo.es"), std::string::npos) << texts[1];
    EXPECT_EQ(texts[2], texts[0]);
}

TEST_F(MailDialogs, AccountSettingsWriteTheAccountOnOkOnly) {
    WriteAccount({"smtp.viejo.es", "", "yo@correo.es", "", "", false});
    CEnvioEmail dialog;
    // IDC_SEND_ACCOUNT opens the account editor. The two scripts queued for that editor below
    // serve its two openings in order, first Cancel, then OK.
    backend.On(ids::IDD_SEND_MAIL)
        .Click(ids::IDC_SEND_ACCOUNT)
        .Click(ids::IDC_SEND_ACCOUNT)
        .Click(ids::IDCANCEL);
    backend.On(ids::IDD_MAIL_ACCOUNT)
        .Do([](ui::Dialog& d) { EXPECT_EQ(d.Text(ids::IDC_MAIL_SERVER), "smtp.viejo.es"); })
        .Type(ids::IDC_MAIL_SERVER, "smtp.nuevo.es")
        .Click(ids::IDCANCEL);
    backend.On(ids::IDD_MAIL_ACCOUNT)
        .Do([](ui::Dialog& d) { EXPECT_EQ(d.Text(ids::IDC_MAIL_SERVER), "smtp.viejo.es"); })
        .Type(ids::IDC_MAIL_SERVER, "smtp.nuevo.es")
        .Click(ids::IDOK);
    ASSERT_EQ(dialog.DoModal(), ui::kIdCancel);
    // The file is read directly, so the OK wrote the account even though the send dialog itself
    // was cancelled, and the dialog's own copy of the account follows it.
    EXPECT_EQ(mail::ReadDocumentMailRecordFile(AccountFile()).server, "smtp.nuevo.es");
    EXPECT_EQ(dialog.Account().server, "smtp.nuevo.es");
}

} // namespace
