#pragma once
// What a result code of the library means, in one short phrase.

namespace sealkit::tool {

const char* ResultMeaning(int code);

} // namespace sealkit::tool
