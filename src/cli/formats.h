// The --format choices beyond the plain address lines: address and document
// pairs, and the comma-delimited and spaced-text files that the window's save
// buttons write.
#pragma once

#include <string>
#include <vector>

namespace quill::cli {

enum class Format { kLines, kTsv, kCsv, kTable };

// "lines", "tsv", "csv" or "table"; false for anything else.
bool ParseFormat(const std::string& name, Format& format);

// The bytes of `addresses` saved as a one-column results list: kCsv with the
// comma writer, kTable with the spaced writer and every row counted as
// checked. False, with `error` set, when the writer reported a failure.
bool RenderResultsFile(Format format, const std::vector<std::string>& addresses,
                       std::string& bytes, std::string& error);

}  // namespace quill::cli
