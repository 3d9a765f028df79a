#pragma once

#include "core/Gbk.h"
#include "formula/compiler/TCompiler.h"
#include "formula/compiler/TFunclist.h"

#include <string>
#include <vector>

namespace zepora::formula::testing {

inline bool acceptAll(TGS&, const std::string&, const std::string&, const TArgs&) { return true; }

// A function table like the engine's: the reserved names first, then library names with an
// implementation (the compiler only asks whether one exists).
inline TFunclist& libraryTable()
{
    static TFunclist table = [] {
        TFunclist t;
        RegisterReservedNames(t);
        for (const char* name : {"ma", "ref", "if", "sgn", "stickline", "drawtext", "hhv", "llv", "cross", "sma",
                                 "mod", "abs", "max", "input", "ema"})
            t.Add(name, &acceptAll);
        return t;
    }();
    return table;
}

struct Compiled {
    TCompileResult result;
    std::vector<std::string> shown;
};

// Compiles UTF-8 source (converted to GBK as a formula file holds it); code and error come back in UTF-8.
inline Compiled compileUtf8(const std::string& source)
{
    Compiled out;
    out.result = CompileFormulaText(core::Utf8ToGbk(source), libraryTable(),
                                    [&out](const std::string& text) { out.shown.push_back(core::GbkToUtf8(text)); });
    for (std::string& line : out.result.code)
        line = core::GbkToUtf8(line);
    out.result.error = core::GbkToUtf8(out.result.error);
    return out;
}

} // namespace zepora::formula::testing
