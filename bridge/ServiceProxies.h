#pragma once
// Proxies of the web, transport and cipher services. Their operations come
// with the web, transport and cipher work; the facade already hands them out.

#include "bridge/proxy.h"

namespace bridge {

namespace Web::Identification {
class WebIdentificationService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};
namespace Data {
class Petition : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};
} // namespace Data
} // namespace Web::Identification

namespace Web::Signature {
class WebSignatureService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};
namespace Data {
class Document : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};
} // namespace Data
} // namespace Web::Signature

namespace Transport {
namespace Data {
class HttpSignatureConfiguration : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};
class MailSignatureConfiguration : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};
} // namespace Data
class TransportSignatureService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
    // FIXME: the owned configuration of the last HTTP connection comes with
    // the transport operations.
};
} // namespace Transport

namespace Cipher {
class CipherService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};
} // namespace Cipher

} // namespace bridge
