#pragma once
// The renewal-contract pass of the start-up: every <home>/jre/data/
// *_contrato_tss.slc is signed in the signing wizard's contract mode
// (SignAndMailContract) and, once signed, deleted and mailed to the
// authority's contract mailbox with the built-in contract account
// (ContractMailAccountSettings, app/settings/DeploymentSettings.h).
//
// SignAndMailContract(path):
//   1. the file must open for reading, else message 227;
//   2. identifier := the file name, lower case, without "_contrato_tss.slc";
//   3. the wizard extends the contract, preselects the certificate whose
//      extension .19 is the identifier, writes <home>/<identifier>_contrato.slc,
//      is titled string 242 with the identifier and starts on the preview page;
//   4. unless a signature was saved, stop (the contract waits for the next start);
//   5. delete the contract file;
//   6. mail the signed contract (subject 224 + identifier, success text 225);
//      a failure shows 226 followed by the mailbox's address.

#include "app/mail/DeliverMessage.h"
#include "app/services/CorvaneServices.h"
#include "app/signing/CWizardDlgFirma.h"

#include <string>

namespace signing {

inline constexpr const char* kContractSuffix = "_contrato_tss.slc";

// The identifier of a contract file name ("" when the name does not end in
// the suffix, whatever its case).
std::string ContractIdentifier(const std::string& fileName);

// context.services must be set; context.home "" means the running program's.
bool SignAndMailContract(const std::string& contractPath, SigningWizardContext context);
void RenewalContractPass(CorvaneServices& services, SigningWizardContext context = {});

} // namespace signing
