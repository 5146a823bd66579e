// Parses a generated document (10 MB unless a size in megabytes is given)
// a few times and prints the best throughput. Not a test: run it by hand.

#include "app/xml/XmlNode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Requests with attributes, escaped and entity-laden text, comments and a
// second level of elements: the shapes the reader meets in practice.
std::string GenerateDocument(std::size_t bytes) {
    std::string doc = "<?xml version=\"1.0\"?>\n<requests source=\"bench\">\n";
    for (std::size_t i = 0; doc.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        doc += "  <!-- request " + n + " -->\n";
        doc += "  <request id=\"" + n + "\" exportable=\"1\" qualified='0' type=T" + n + ">\n";
        doc += "    <subject name=\"Ana &amp; Luis\" note=\"say \\\"hi\\\"\">Holder " + n +
               " &lt;ana@example.org&gt;</subject>\n";
        doc += "    <usage>signing &amp; encryption</usage>\n";
        doc += "    <extra/>\n";
        doc += "  </request>\n";
    }
    doc += "</requests>\n";
    return doc;
}

} // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const std::string doc = GenerateDocument(static_cast<std::size_t>(megabytes * 1e6));
    const double size = static_cast<double>(doc.size()) / 1e6;

    double best = 0;
    std::size_t children = 0;
    for (int run = 0; run < 5; ++run) {
        XmlNode root;
        XmlParseOptions options;
        const auto start = std::chrono::steady_clock::now();
        const char* end = root.ParseElement(doc, options);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (end == nullptr || options.errorOccurred) {
            std::fprintf(stderr, "parse failed: %s\n", options.errorText.c_str());
            return 1;
        }
        children = root.children.size();
        const double rate = size / took.count();
        if (rate > best)
            best = rate;
    }
    std::printf("xml: %.1f MB document, %zu top-level children, best of 5: %.1f MB/s\n", size,
                children, best);
    return 0;
}
