// Parses generated documents (10 MB unless sizes in megabytes are given) a
// few times and prints the best throughput next to `xmllint --noout --stream`
// on the same file in the same run, and the memory the tree takes per input
// byte. Our reader builds a tree and validates nothing; xmllint streams and
// checks well-formedness, so the documents are well-formed. Not a test: run
// it by hand or through scripts/bench.
//
//   xml_benchmark [megabytes...] (the file is written to the current folder)

#include "app/xml/XmlNode.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Requests with attributes, escaped and entity-laden text, comments and a
// second level of elements: the shapes the reader meets in practice.
std::string GenerateDocument(std::size_t bytes) {
    std::string doc = "<?xml version=\"1.0\"?>\n<requests source=\"bench\">\n";
    for (std::size_t i = 0; doc.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        doc += "  <!-- request " + n + " -->\n";
        doc += "  <request id=\"" + n + "\" exportable=\"1\" qualified='0' type=\"T" + n + "\">\n";
        doc += "    <subject name=\"Ana &amp; Luis\" note=\"say &quot;hi&quot;\">Holder " + n +
               " &lt;ana@example.org&gt;</subject>\n";
        doc += "    <usage>signing &amp; encryption</usage>\n";
        doc += "    <extra/>\n";
        doc += "  </request>\n";
    }
    doc += "</requests>\n";
    return doc;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Best wall-clock time of `xmllint --noout --stream` over the file, or a
// negative value when it fails.
double XmllintSeconds(const std::string& path, int runs) {
    const std::string command = "xmllint --noout --stream '" + path + "'";
    double best = -1;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            return -1;
        const double took = Seconds(start);
        if (best < 0 || took < best)
            best = took;
    }
    return best;
}

bool Measure(double megabytes) {
    const std::string path =
        "xml-benchmark-" + std::to_string(static_cast<long>(megabytes)) + ".xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << GenerateDocument(static_cast<std::size_t>(megabytes * 1e6));
    }
    std::string doc;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        doc = text.str();
    }
    const double size = static_cast<double>(doc.size()) / 1e6;
    const int runs = 3;

    double best = -1, treeBytesPerByte = 0;
    std::size_t children = 0;
    for (int run = 0; run < runs; ++run) {
        const long peakBefore = PeakKiB();
        XmlNode root;
        XmlParseOptions options;
        const auto start = std::chrono::steady_clock::now();
        const char* end = root.ParseElement(doc, options);
        const double took = Seconds(start);
        if (end == nullptr || options.errorOccurred) {
            std::fprintf(stderr, "parse failed: %s\n", options.errorText.c_str());
            return false;
        }
        // The first tree raises the peak: its growth is what the tree takes.
        if (run == 0)
            treeBytesPerByte = static_cast<double>(PeakKiB() - peakBefore) * 1024.0 /
                               static_cast<double>(doc.size());
        children = root.children.size();
        if (best < 0 || took < best)
            best = took;
    }
    const double cpuBefore = ChildCpuSeconds();
    const double xmllint = XmllintSeconds(path, runs);
    const double xmllintCpu = (ChildCpuSeconds() - cpuBefore) / runs;
    std::remove(path.c_str());
    if (xmllint < 0) {
        std::fprintf(stderr, "xmllint failed on %s\n", path.c_str());
        return false;
    }
    std::printf("xml: %.1f MB document, %zu top-level children, best of %d: ours %.1f MB/s, "
                "xmllint --noout --stream %.1f MB/s (%.3f s CPU), ratio %.2f, tree %.2f bytes "
                "per input byte\n",
                size, children, runs, size / best, size / xmllint, xmllintCpu, xmllint / best,
                treeBytesPerByte);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool ok = true;
    if (argc < 2)
        ok = Measure(10.0);
    for (int i = 1; i < argc; ++i)
        ok = Measure(std::atof(argv[i])) && ok;
    return ok ? 0 : 1;
}
