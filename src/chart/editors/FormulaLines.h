#pragma once

#include <QString>

class QPlainTextEdit;

namespace zepora::chart {

// The header lines of a formula seen as name–value pairs split at the first "=": the line
// "TECHNAME:=MA;" has the name "TECHNAME:" and the value "MA;". Names compare without regard to case.

// The value of the first line with that name; `found` tells whether there is one.
QString PairValue(const QPlainTextEdit& memo, const QString& name, bool* found = nullptr);
// Replaces the first such line by name + "=" + value, or adds it at the end (into an empty last line).
void SetPairValue(QPlainTextEdit& memo, const QString& name, const QString& value);
// The value without the ";" that ends a finished statement.
QString WithoutSemicolon(const QString& value);

} // namespace zepora::chart
