/*
 * Turns the engine's certificate-status answer into a new status proxy by testing the answer
 * against the loaded good and revoked status classes; a class that failed to load never matches.
 * For a revoked answer, RevokedFrom reads the reason and the revocation date, each through an
 * optional method. It clears any exception as it goes, so a partial read still yields a revoked
 * status.
 */
#include "bridge/certificate/StatusFromEngine.h"

#include "bridge/CertificateClasses.h"
#include "bridge/JavaCalendar.h"

namespace bridge::Certificate::Status {

namespace {

CertificateStatus* RevokedFrom(EngineCall& call, jobject status) {
    JNIEnv* env = call.env();
    auto time = std::make_unique<RevocationTime>();
    // Reason stays 0 when the status object has no getRevocationReason method.
    int reason = 0;
    if (jmethodID getReason = call.MethodOfObject(status, "getRevocationReason", "()I")) {
        reason = env->CallIntMethod(status, getReason);
        call.ClearException(Describe::Yes);
    }
    bool timed = false;
    if (jmethodID getTime =
            call.MethodOfObject(status, "getRevocationTime", "()Ljava/util/Date;")) {
        jobject date = env->CallObjectMethod(status, getTime);
        CalendarFields fields;
        if (!call.Pending() &&
            ReadCalendarFields(call, gCertificateStoreClasses.chain.calendar, date, fields)) {
            time->seconds = fields.second;
            time->minutes = fields.minute;
            time->hour = fields.hour;
            time->day = fields.day;
            time->month = fields.month;
            // Stored as years since 1900, so a revocation in 2024 gives 124.
            time->year = fields.year - 1900;
            timed = true;
        }
        call.ClearException(Describe::Yes);
    }
    // Without a readable date the status carries no time at all rather than a zeroed one.
    if (!timed)
        time.reset();
    return new RevokedCertificateStatus(reason, std::move(time));
}

} // namespace

CertificateStatus* StatusFromEngine(EngineCall& call, jobject answer) {
    const auto& classes = gCertificateStoreClasses.chain;
    JNIEnv* env = call.env();
    // An empty answer is good, as the old OCSP interface reported it.
    if (answer == nullptr ||
        (classes.goodStatus != nullptr && env->IsInstanceOf(answer, classes.goodStatus)))
        return new GoodCertificateStatus();
    if (classes.revokedStatus != nullptr && env->IsInstanceOf(answer, classes.revokedStatus))
        return RevokedFrom(call, answer);
    return new UnknownCertificateStatus();
}

} // namespace bridge::Certificate::Status
