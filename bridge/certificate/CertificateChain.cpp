#include "bridge/certificate/CertificateChain.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/JavaCalendar.h"
#include "bridge/OutputFile.h"
#include "bridge/ProxyArray.h"

#include "platform/Text.h"

namespace bridge::Certificate::Chain {

namespace {

Status::CertificateStatus* RevokedFrom(EngineCall& call, jobject status)
{
    JNIEnv* env = call.env();
    auto time = std::make_unique<Status::RevocationTime>();
    int reason = 0;
    if (jmethodID getReason = call.MethodOfObject(status, "getRevocationReason", "()I")) {
        reason = env->CallIntMethod(status, getReason);
        call.ClearException(Describe::Yes);
    }
    bool timed = false;
    if (jmethodID getTime = call.MethodOfObject(status, "getRevocationTime", "()Ljava/util/Date;")) {
        jobject date = env->CallObjectMethod(status, getTime);
        CalendarFields fields;
        if (!call.Pending() && ReadCalendarFields(call, gCertificateStoreClasses.chain.calendar, date, fields)) {
            time->seconds = fields.second;
            time->minutes = fields.minute;
            time->hour = fields.hour;
            time->day = fields.day;
            time->month = fields.month;
            time->year = fields.year - 1900;
            timed = true;
        }
        call.ClearException(Describe::Yes);
    }
    if (!timed) time.reset();
    return new Status::RevokedCertificateStatus(reason, std::move(time));
}

} // namespace

int CertificateChain::checkMainCertificateStatus(Status::CertificateStatus** status)
{
    if (status != nullptr) *status = nullptr;
    return GuardedCall("checkMainCertificateStatus", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.chain;
        jmethodID method =
            call.Method(classes.chain, "checkMainCertificateStatus", "()Lorg/bouncycastle/ocsp/CertificateStatus;");
        if (method == nullptr || engineObject() == nullptr || status == nullptr) return int(kOtherFailure);
        jobject answer = call.env()->CallObjectMethod(engineObject(), method);
        int code = call.TakeException({{classes.badFormat, kBadFormat},
                                       {classes.remoteSevere, kRemoteFailed},
                                       {classes.ioException, kIoFailure}});
        if (code != kSuccess) return code;
        JNIEnv* env = call.env();
        // An empty answer is good, as the old OCSP interface reported it.
        if (answer == nullptr || (classes.goodStatus && env->IsInstanceOf(answer, classes.goodStatus)))
            *status = new Status::GoodCertificateStatus();
        else if (classes.revokedStatus && env->IsInstanceOf(answer, classes.revokedStatus))
            *status = RevokedFrom(call, answer);
        else
            *status = new Status::UnknownCertificateStatus();
        return int(kSuccess);
    });
}

int CertificateChain::getMainCertificate(X509Certificate** certificate)
{
    if (certificate != nullptr) *certificate = nullptr;
    return GuardedCall("getMainCertificate", [&](EngineCall& call) {
        jmethodID method = call.Method(gCertificateStoreClasses.chain.chain, "getMainCertificate",
                                       "()Ljava/security/cert/X509Certificate;");
        if (method == nullptr || engineObject() == nullptr || certificate == nullptr) return int(kOtherFailure);
        jobject object = call.env()->CallObjectMethod(engineObject(), method);
        if (call.Pending() || object == nullptr) return int(kOtherFailure);
        *certificate = call.Wrap<X509Certificate>(object);
        return int(kSuccess);
    });
}

int CertificateChain::getMainCertificateChain(ProxyList** certificates)
{
    if (certificates != nullptr) *certificates = nullptr;
    return GuardedCall("getMainCertificateChain", [&](EngineCall& call) {
        jmethodID method = call.Method(gCertificateStoreClasses.chain.chain, "getMainCertificateChain",
                                       "()[Ljava/security/cert/X509Certificate;");
        if (method == nullptr || engineObject() == nullptr || certificates == nullptr) return int(kOtherFailure);
        auto array = static_cast<jobjectArray>(call.env()->CallObjectMethod(engineObject(), method));
        if (call.Pending() || array == nullptr) return int(kOtherFailure);
        *certificates = WrapArray(call, array, SIZE_MAX, [&](jobject element) -> CryptoObject* {
            return call.Wrap<X509Certificate>(element);
        });
        return int(kSuccess);
    });
}

int CertificateChain::exportToXML(std::string_view path)
{
    return GuardedCall("exportToXML", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.chain;
        jmethodID method = call.Method(classes.chain, "exportToXML", "(Ljava/io/OutputStream;)V");
        if (method == nullptr || engineObject() == nullptr) return int(kOtherFailure);
        OutputFile output(call);
        if (int code = output.Open(classes.fileOutputStream, platform::Utf8ToUtf16(path)); code != kSuccess)
            return code;
        call.env()->CallVoidMethod(engineObject(), method, output.stream());
        if (int code = call.TakeException({{classes.badFormat, kBadFormat}}); code != kSuccess) return code;
        return output.Commit();
    });
}

} // namespace bridge::Certificate::Chain
