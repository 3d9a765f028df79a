#pragma once

#include "formula/library/TIndPara.h"
#include "formula/library/TIndSerie.h"

#include <string>

namespace zepora::formula {

// One entry of the indicator library: a named formula with its parameters, group and notes.
// Texts are GB code page 936 bytes.
class TIndicator {
public:
    std::string GroupName;
    std::string SName;
    std::string STitle;
    bool MainWin = false;
    std::string SProgram; // every body line followed by CR LF
    std::string Remark;   // every comment line followed by CR LF
    TIndParas Parameters;
    TIndSeries Serieses;

    // Header lines, parameter lines, body and notes, joined with CR LF (what the editors show).
    std::string GetFullText() const;
    // The header lines the runtime reads (name, title), the parameters and the body.
    std::string GetRunText() const;
    // Replaces everything but the name-less fields from a full text; see GetFullText.
    void SetFullText(const std::string& text);

    void Assign(const TIndicator& other) { *this = other; }
    bool operator==(const TIndicator&) const = default;
};

} // namespace zepora::formula
