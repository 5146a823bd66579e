/*
 * Supplies the mail texts by number, passing built-in Spanish defaults to the language lookup, and
 * fills their placeholders by plain substitution.
 */
#include "app/mail/MailTexts.h"

#include "app/language/LanguageLookup.h"

namespace mail {

namespace {

const char* DefaultText(int number) {
    switch (number) {
    case kSendFailedText:
        return "Error en el envio de correo <%s> : %d A: %s\nCompruebe la configuración.";
    case kConnectFailedText:
        return "La conexión ha fallado : %d \nCompruebe la configuración.\nPulse Aceptar si desea "
               "reintentar el envio.";
    case kDisconnectFailedText:
        return "Error al desconectar con el SMTP : Es posible que el correo no haya sido enviado! "
               "%d";
    case kSentText:
        return "El correo ha sido enviado con éxito.";
    default:
        // Any other number has an empty default.
        return "";
    }
}

} // namespace

std::string MailText(int number) {
    return LangStringOr(number, DefaultText(number));
}

std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" at the very end, or before any character other than s, d or %, is copied as it is.
        if (text[i] == '%' && i + 1 < text.size()) {
            const char kind = text[i + 1];
            if (kind == '%') {
                out.push_back('%');
                ++i;
                continue;
            }
            // Both kinds take the next value as text: "a %s b %d" with the single value x gives "a
            // x b ".
            if (kind == 's' || kind == 'd') {
                if (next < values.size())
                    out += values[next];
                ++next;
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace mail
