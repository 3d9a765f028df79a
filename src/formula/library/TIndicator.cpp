/*
 * Turns an indicator into the formula language's header text and back. GetFullText and GetRunText
 * build header lines, one INPUT line per parameter, and the program body. SetFullText sorts each
 * trimmed line into a header, a remark, a program line or a parameter, using headerValue,
 * leadingInteger and addParameter. Parameter fields are written and read in the same order
 * (VRangeS, VRangeE, VDefault, Value), so a round trip keeps them in place.
 */
#include "formula/library/TIndicator.h"

#include "formula/library/TextUtil.h"

namespace zepora::formula {
namespace {

const char* const kCrLf = "\r\n";

std::string headerLine(const char* name, const std::string& value)
{
    return std::string(name) + ":=" + value + ";" + kCrLf;
}

std::string parameterLines(const TIndParas& paras)
{
    std::string out;
    for (const auto& p : paras)
        out += p.SName + ":=INPUT(" + p.VRangeS + "," + p.VRangeE + "," + p.VDefault + "," + p.Value + ");" + kCrLf;
    return out;
}

// The value of a header line: the text between ":=" and the following ";". A header written with
// ":" or "=" alone (as the language also accepts) is read from that separator on.
std::string headerValue(const std::string& line)
{
    std::size_t start = line.find(":=");
    if (start != std::string::npos) {
        start += 2;
    } else {
        // Example: "N=5;" has no ":=", so the value starts after "=" and reads "5". A line with
        // neither separator gives an empty value.
        start = line.find_first_of(":=");
        start = start == std::string::npos ? line.size() : start + 1;
    }
    const std::size_t end = line.find(';', start);
    return trimBlanks(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

int leadingInteger(const std::string& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // A lone sign, an empty text, any non-digit, or a value above 2147483647 gives 0. For example,
    // "-5" gives -5.
    if (i == text.size()) return 0;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0; // not a number as a whole
        v = v * 10 + (text[i] - '0');
        if (v > 0x7fffffff) return 0;
    }
    return static_cast<int>(negative ? -v : v);
}

void addParameter(TIndParas& paras, const std::string& line)
{
    TIndPara& p = paras.Add();
    const std::size_t sep = line.find(":=");
    // With no ":=", the name ends at the first ":" or "=". For "N=INPUT(1,100,12,12);", SName and
    // STitle are "N" and the four fields read 1, 100, 12 and 12.
    p.SName = trimBlanks(line.substr(0, sep == std::string::npos ? line.find_first_of(":=") : sep));
    p.STitle = p.SName;
    const std::size_t open = line.find('(');
    if (open == std::string::npos) return;
    const std::size_t close = line.find(')', open);
    const std::string inner = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    std::string* fields[] = {&p.VRangeS, &p.VRangeE, &p.VDefault, &p.Value};
    std::size_t from = 0;
    for (auto* field : fields) {
        if (from > inner.size()) break;
        const std::size_t comma = inner.find(',', from);
        *field = trimBlanks(inner.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        // A missing comma moves from past the end, so the remaining fields stay empty. For
        // example, "(1,100)" fills only VRangeS and VRangeE.
        from = comma == std::string::npos ? inner.size() + 1 : comma + 1;
    }
}

} // namespace

std::string TIndicator::GetFullText() const
{
    // TECHWIN 0 marks the main window and 1 a separate one, which matches how SetFullText reads it
    // back.
    return headerLine("TECHNAME", SName) + headerLine("TECHTITLE", STitle) + headerLine("TECHGROUP", GroupName) +
           "TECHWIN:=" + (MainWin ? "0" : "1") + ";" + kCrLf + parameterLines(Parameters) + SProgram + Remark;
}

std::string TIndicator::GetRunText() const
{
    return headerLine("TECHNAME", SName) + headerLine("TECHTITLE", STitle) + parameterLines(Parameters) + SProgram;
}

void TIndicator::SetFullText(const std::string& text)
{
    // GroupName, SName, STitle and MainWin are not cleared, so they keep their old values when the
    // text has no such header.
    Parameters.Clear();
    Serieses.Clear();
    Remark.clear();
    SProgram.clear();
    for (const auto& raw : splitLines(text)) {
        const std::string line = trimBlanks(raw);
        if (line.empty()) continue;
        // Substring tests on the whole line, first match wins: a body line naming TECHNAME is a header.
        if (findNoCase(line, "TECHGROUP") != std::string::npos)
            GroupName = headerValue(line);
        else if (findNoCase(line, "TECHNAME") != std::string::npos)
            SName = headerValue(line);
        else if (findNoCase(line, "TECHTITLE") != std::string::npos)
            STitle = headerValue(line);
        else if (findNoCase(line, "TECHWIN") != std::string::npos)
            MainWin = leadingInteger(headerValue(line)) == 0;
        else if (line[0] == '*')
            Remark += line + kCrLf;
        else if (findNoCase(line, "INPUT") == std::string::npos)
            SProgram += line + kCrLf;
        else
            addParameter(Parameters, line);
    }
}

} // namespace zepora::formula
