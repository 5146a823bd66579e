#pragma once
// Sections, keys and read defaults of the application's settings files:
// <home>/jre/corvane.ini and <home>/jre/bincv/ConfigTest.ini. Every value is
// text; the default is what a missing key reads as.

inline constexpr const char* kSectionLanguage = "LANGUAGE";
inline constexpr const char* kKeyAlias = "ALIAS";       // interface language
inline constexpr const char* kKeyAliasExt = "ALIASEXT"; // language of texts sent outside
inline constexpr const char* kBuiltInAlias = "es";      // default of both: the built-in language

inline constexpr const char* kSectionEnable = "HABILITAR";
inline constexpr const char* kKeyWebSignature = "FIRMA"; // "1" = web signature server on
inline constexpr const char* kKeyWebIdentification =
    "IDENTIFICACION"; // "1" = identification server on

inline constexpr const char* kSectionProxy = "PROXY";
inline constexpr const char* kKeyProxyWindows = "WINDOWS"; // "1" = system proxy, "0" = proxy.cfg
inline constexpr const char* kDefaultProxyWindows = "1";

inline constexpr const char* kSectionPdfSignature = "FIRMAPDF";
inline constexpr const char* kKeyPdfAction = "ACCION"; // 0 non-qualified, 1 qualified, 2 ask
inline constexpr const char* kDefaultPdfAction = "2";

inline constexpr const char* kSectionTools =
    "TOOLS"; // key order gives the command numbers 1, 2, 3 ...
// Keys of each tool's own section (named after the tool).
inline constexpr const char* kKeyToolName = "name";
inline constexpr const char* kKeyToolPath = "path";         // relative to jre/bincv/
inline constexpr const char* kKeyToolAction = "keyAcction"; // spelt with a double c
inline constexpr const char* kToolActionTeleInvoice = "TELEINVOICE";
inline constexpr const char* kKeyToolExecuteOnInit = "executeoninitcorvane";
inline constexpr const char* kKeyToolWaitResponse = "waitresponse";
inline constexpr const char* kDefaultToolFlag = "0";

inline constexpr const char* kSectionRenew = "RENEW"; // key: certificate identifier
inline constexpr const char* kDefaultRenewState = "0";

// ConfigTest.ini
inline constexpr const char* kSectionStart = "Inicio";
inline constexpr const char* kKeyUpdate = "Update"; // "1" = check once a day at start-up
inline constexpr const char* kDefaultUpdate = "1";
inline constexpr const char* kKeyLastUpdate =
    "LastUpdate"; // "%d/%d/%d" day/month/year, system date
