/*
 * Builds the engine's services in a fixed order. The transport service wraps the signature
 * service, so it is made only when that one exists and otherwise stays null.
 */
#include "app/services/CorvaneServices.h"

#include "bridge/CryptoService.h"

CorvaneServices CorvaneServices::Create(std::string_view maker, std::string_view application) {
    CorvaneServices services;
    services.m_signature.reset(bridge::getSignatureService(maker, application));
    services.m_store = bridge::getLocalCertificateStoreService();
    if (services.m_signature)
        services.m_transport.reset(
            bridge::getTransportSignatureService(services.m_signature.get()));
    services.m_certificate.reset(bridge::getCertificateService());
    return services;
}
