#pragma once

#include "formula/runtime/TGS.h"

#include <memory>
#include <string>

// Engines built once per fuzzing process (a function table and its names are the costly part of an
// engine) and emptied before each input, so an input sees what a fresh engine would.
namespace zepora::fuzz {

inline std::unique_ptr<formula::TGS> quietEngine(formula::TGS* parent = nullptr)
{
    auto engine = std::make_unique<formula::TGS>(parent);
    engine->SetMessageSink([](const std::string&) {});
    return engine;
}

// No bars (a pane's shared bars are its master's to clear), no program, no error, no previous close.
inline void emptyEngine(formula::TGS& engine)
{
    engine.ClearData();
    engine.ClearProgram();
    engine.SetErrorText({});
    engine.PreviousClose = formula::TGS::kNoPreviousClose;
}

} // namespace zepora::fuzz
