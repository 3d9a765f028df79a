#pragma once

#include <string>

namespace zepora::formula {

class TGS;

// The raw-data file (".bin"): magic "TAMBERLOX", the engine's source, its data series and the
// previous close, all integers 32-bit little-endian. Used to hand a chart's data and formula around.
//
// Fails (writes nothing) when the engine has no data series or the file cannot be written.
bool SaveRawData(const TGS& engine, const std::string& path, std::string* error = nullptr);

// Fails when the file cannot be opened, its magic differs (case ignored) or its contents are cut or
// out of range; the engine is then untouched. Otherwise replaces the engine's data with the stored
// series and previous close, then compiles and runs the stored source (an empty source compiles
// nothing). The data is loaded even when the stored formula does not compile: the result is then
// true and `error` holds the engine's error text.
bool LoadRawData(TGS& engine, const std::string& path, std::string* error = nullptr);
// The same from the file's bytes.
bool LoadRawDataBytes(TGS& engine, const std::string& bytes, std::string* error = nullptr);

} // namespace zepora::formula
