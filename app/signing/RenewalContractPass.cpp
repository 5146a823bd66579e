/*
 * Signs and mails pending renewal contracts. RenewalContractPass lists the files in home/jre/data
 * whose lower-cased names end in kContractSuffix and sorts them. It hands each one to
 * SignAndMailContract, which runs the wizard in contract mode, deletes the contract once a
 * signature is saved, and mails the signed output.
 */
#include "app/signing/RenewalContractPass.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/mail/ComposeAndSend.h"
#include "app/mail/MailTexts.h"
#include "app/settings/DeploymentSettings.h"
#include "platform/ApplicationHome.h"
#include "platform/Text.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace signing {

std::string ContractIdentifier(const std::string& fileName) {
    const std::string lower = platform::ToLowerAscii(fileName);
    const std::string suffix = kContractSuffix;
    // A name that is only the suffix would give an empty identifier, so it is rejected like any
    // non-matching name.
    if (lower.size() <= suffix.size() ||
        lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    // The identifier comes from the lower-cased name, so "ABC" plus the suffix gives "abc".
    return lower.substr(0, lower.size() - suffix.size());
}

bool SignAndMailContract(const std::string& contractPath, SigningWizardContext context) {
    // A contract that cannot be opened is reported, and the wizard is never shown.
    if (!std::ifstream(contractPath, std::ios::binary)) {
        ui::ShowMessageBox(nullptr, LangString(ids::IDS_CANNOT_SIGN));
        return false;
    }
    const std::string identifier =
        ContractIdentifier(std::filesystem::path(contractPath).filename().string());
    if (context.home.empty())
        context.home = platform::ApplicationHome();
    const std::string output = context.home + "/" + identifier + "_contrato.slc";
    // The endpoint is copied here because the context is moved into the wizard on the next line.
    const mail::SmtpEndpoint endpoint = context.mailEndpoint;

    CWizardDlgFirma wizard(std::move(context));
    if (!wizard.ExtendSignedFile(contractPath))
        return false;
    WizardSettings& s = wizard.Settings();
    s.preselectedIdentifier = identifier;
    s.outputPath = output;
    s.title = mail::FillPlaceholders(LangString(ids::IDS_CONTRACT_TITLE), {identifier});
    wizard.SetContractMode();
    // Both checks are required: the dialog must return OK, and a signature must have been saved.
    if (wizard.DoModal() != ui::kIdOk || !wizard.SignatureSaved())
        return false;

    std::error_code ignored;
    // The contract is removed only after a saved signature, and a failed removal is ignored. A
    // file that cannot be removed would match again on a later pass.
    std::filesystem::remove(contractPath, ignored);
    const ContractMailAccount account = ContractMailAccountSettings();
    // The signed output is mailed with the contract mail account's server, mailbox and
    // credentials. The wizard's endpoint is passed through as well.
    if (mail::ComposeAndSendFile(account.server, account.mailbox, {}, account.mailbox,
                                 LangString(ids::IDS_CONTRACT_SUBJECT) + identifier, {}, output, {},
                                 account.user, account.password, account.authenticate,
                                 LangString(ids::IDS_CONTRACT_SENT), 0, endpoint))
        return true;
    ui::ShowMessageBox(nullptr, LangString(ids::IDS_CONTRACT_NOT_SENT) + account.mailbox);
    return false;
}

void RenewalContractPass(CorvaneServices& services, SigningWizardContext context) {
    context.services = &services;
    if (context.home.empty())
        context.home = platform::ApplicationHome();
    // The iterator reports errors into this code, so a missing folder just gives an empty list.
    const std::filesystem::path folder = context.home + "/jre/data";
    std::error_code error;
    std::vector<std::filesystem::path> contracts;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // Matched without regard to case, as the file system of the
        // description matches; the real name opens the file.
        if (entry.is_regular_file(error) &&
            !ContractIdentifier(entry.path().filename().string()).empty())
            contracts.push_back(entry.path());
    }
    // Sorting fixes the order in which the contracts are signed and mailed.
    std::sort(contracts.begin(), contracts.end());
    // Each contract gets its own copy of the context. A failure is not checked here, and the
    // remaining contracts are still processed.
    for (const auto& contract : contracts)
        (void)SignAndMailContract(contract.string(), context);
}

} // namespace signing
