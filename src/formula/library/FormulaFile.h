#pragma once

#include <string>
#include <vector>

namespace zepora::formula {

// Plain 8-bit text files of the formula engine (formula files ".WFC", the chart template, table
// exports). Every line is written followed by CR LF; the bytes are kept as given (GBK).
bool ReadTextFile(const std::string& path, std::string& text, std::string* error = nullptr);
bool WriteTextFile(const std::string& path, const std::string& bytes, std::string* error = nullptr);
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines, std::string* error = nullptr);

// A formula file: the source text split into lines, written one per line.
bool SaveFormulaFile(const std::string& path, const std::string& source, std::string* error = nullptr);
// The source lines of a formula file (line ends removed).
bool LoadFormulaFile(const std::string& path, std::vector<std::string>& lines, std::string* error = nullptr);

} // namespace zepora::formula
