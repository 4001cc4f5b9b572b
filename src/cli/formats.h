// The --format choices beyond the plain address lines: the comma-delimited
// and the spaced-text files that the window's save buttons write.
#pragma once

#include <string>
#include <vector>

namespace quill::cli {

enum class Format { kLines, kCsv, kTable };

// "lines", "csv" or "table"; false for anything else.
bool ParseFormat(const std::string& name, Format& format);

// Writes `addresses` as a one-column results list would be saved: kCsv with
// the comma writer, kTable with the spaced writer and every row counted as
// checked. An empty `path` means standard output. Each failure is described
// on standard error; returns false when there was any.
bool WriteResultsFile(Format format, const std::vector<std::string>& addresses,
                      const std::string& path);

}  // namespace quill::cli
