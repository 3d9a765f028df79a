#pragma once

#include "serial/Record.h"

#include <stdexcept>
#include <string>

namespace zepora::serial {

// Fills a record's published fields from one section of an INI file, a key per field named like it.
class TIniSerializer {
public:
    // Integers read as numbers, Booleans as a number (0 = false), floats as decimals, texts as they stand;
    // a missing key (or a missing file) gives 0, false or an empty text. Answers false, without opening
    // the file, when the record publishes nothing. Throws std::invalid_argument "FileName is null",
    // "Section is null" or "obj is null".
    bool ReadObject(const std::string& fileName, TRecord* obj, const std::string& section);
};

} // namespace zepora::serial
