#pragma once
// The names of the files the signing wizard writes, as plain rules on
// texts. Extensions are taken from the last dot of the file name (never of
// a folder in the path).
//
//   InitialOutputPath       document with its extension replaced by ".slc"
//                           (a name without one gets ".slc" appended); a
//                           document that already ends in ".slc" gets it
//                           appended instead, so the document itself is
//                           never the output.
//   InitialInterpretablePath  the same with "_intrp.htm".
//   DetachedOutputPath      the output's extension becomes ".p7s" (enveloping
//                           was unchecked on the document page).
//   PdfOutputPath           the document's extension replaced by "Signed.pdf".
//   CorrectedOutputName     what the output page makes of the typed name.

#include <string>
#include <string_view>

namespace signing {

std::string InitialOutputPath(std::string_view document);
std::string InitialInterpretablePath(std::string_view document);
std::string DetachedOutputPath(std::string_view output);
std::string PdfOutputPath(std::string_view document);

enum class OutputKind { Signature, Interpretable };

// The typed name with the suffix it lacks: compared without regard to case
// on its last four characters (a name of four characters or fewer has none),
// an interpretable output must end in ".htm", any other in ".slc" or ".p7s";
// otherwise ".htm" or ".slc" is appended. An empty name stays empty (the
// page refuses it).
std::string CorrectedOutputName(std::string_view typed, OutputKind kind);

} // namespace signing
