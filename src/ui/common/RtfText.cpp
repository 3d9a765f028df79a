/*
 * Converts RTF into an HTML fragment that keeps only bold, italic, underline and line breaks;
 * input that is not RTF is escaped as code page 936 text. RtfReader walks the input once, keeping
 * a stack of Style values with one per open group, so formatting set inside braces ends at the
 * closing brace. Bytes collect in m_bytes and are decoded into the UTF-8 run m_run. Each run is
 * escaped into m_html, wrapped in the tags of its style, at every style change or group boundary.
 */
#include "ui/common/RtfText.h"

#include "core/Gbk.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <vector>

namespace zepora::ui {
namespace {

struct Style {
    bool bold = false, italic = false, underline = false, skip = false;
    int unicodeSkip = 1;
};

void appendEscaped(std::string& html, std::string_view utf8)
{
    for (char c : utf8) {
        switch (c) {
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '&': html += "&amp;"; break;
        // HTML collapses plain whitespace, so tabs and newlines become entities and breaks to stay
        // visible.
        case '\t': html += "&nbsp;&nbsp;&nbsp;&nbsp;"; break;
        case '\r': break;
        case '\n': html += "<br>"; break;
        default: html += c;
        }
    }
}

// Encodes code points up to 0xFFFF as one to three UTF-8 bytes; for example, 0x4E2D gives E4 B8
// AD.
void appendCodePoint(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Groups opened by these words hold tables, metadata or embedded data rather than body text, and
// the whole group is skipped.
const std::set<std::string, std::less<>> kSkippedDestinations = {
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "headerl", "headerr", "footerl",
    "footerr", "listtable", "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping",
    "latentstyles", "datastore", "xmlnstbl", "object", "fldinst", "filetbl", "revtbl"};

class RtfReader {
public:
    explicit RtfReader(std::string_view in) : m_in(in) {}

    std::string run()
    {
        std::vector<Style> stack{Style{}};
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos++];
            if (c == '{') {
                // Pending text is flushed in the outer style before the group copies that style,
                // so a bold or skip set inside the group ends at its closing brace.
                flush(stack.back());
                stack.push_back(stack.back());
            } else if (c == '}') {
                flush(stack.back());
                // The outermost style is never popped, so an unbalanced closing brace cannot empty
                // the stack.
                if (stack.size() > 1) stack.pop_back();
            } else if (c == '\\') {
                control(stack.back());
            } else if (c != '\r' && c != '\n') {
                text(stack.back(), std::string(1, c));
            }
        }
        flush(stack.back());
        return m_html;
    }

private:
    void control(Style& style)
    {
        if (m_pos >= m_in.size()) return;
        const char c = m_in[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            if (c == '\'' && m_pos + 2 <= m_in.size()) {
                const std::string hex(m_in.substr(m_pos, 2));
                m_pos += 2;
                // \'hh is collected as a single byte, so a two-byte character split across two
                // escapes is decoded as a whole.
                text(style, std::string(1, char(std::strtol(hex.c_str(), nullptr, 16))));
            } else if (c == '*') {
                // \* marks a destination a reader may ignore, and its group is skipped.
                style.skip = true;
            } else if (c == '~') {
                text(style, " ");
            } else if (c == '\\' || c == '{' || c == '}') {
                text(style, std::string(1, c));
            } else if (c == '\n' || c == '\r') {
                paragraph(style);
            }
            return;
        }
        std::string word;
        while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_pos]))) word += m_in[m_pos++];
        bool hasArg = false;
        long arg = 0;
        const std::size_t argStart = m_pos;
        // A numeric parameter may be negative. One space after a control word is a delimiter and
        // is consumed.
        if (m_pos < m_in.size() && (m_in[m_pos] == '-' || std::isdigit(static_cast<unsigned char>(m_in[m_pos])))) {
            ++m_pos;
            while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) ++m_pos;
            arg = std::strtol(std::string(m_in.substr(argStart, m_pos - argStart)).c_str(), nullptr, 10);
            hasArg = true;
        }
        if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;
        apply(style, word, hasArg, arg);
    }

    void apply(Style& style, const std::string& word, bool hasArg, long arg)
    {
        // A bare toggle such as \b means on, while \b0 means off.
        const bool on = !hasArg || arg != 0;
        if (kSkippedDestinations.count(word)) {
            style.skip = true;
        } else if (word == "ansicpg") {
            // Any code page other than 936, and also a missing argument (which reads as 0), makes
            // single bytes decode as Latin-1.
            m_latin1 = arg != 936;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
            paragraph(style);
        } else if (word == "tab") {
            text(style, "\t");
        } else if (word == "b" || word == "i" || word == "ul" || word == "ulnone" || word == "plain") {
            flush(style);
            if (word == "b") style.bold = on;
            if (word == "i") style.italic = on;
            if (word == "ul") style.underline = on;
            if (word == "ulnone") style.underline = false;
            if (word == "plain") style.bold = style.italic = style.underline = false;
        } else if (word == "uc") {
            style.unicodeSkip = int(arg);
        } else if (word == "u") {
            if (!style.skip) {
                flushBytes();
                // Negative values are signed 16-bit numbers; for example, -20173 + 65536 gives
                // 45363.
                appendCodePoint(m_run, unsigned(arg < 0 ? arg + 65536 : arg));
            }
            skipFallback(style.unicodeSkip);
        }
    }

    // The characters after \uN stand in for readers without Unicode; they are not shown twice.
    void skipFallback(int count)
    {
        for (int i = 0; i < count && m_pos < m_in.size(); ++i) {
            // A \'hh fallback counts as one character but spans four input bytes. A brace or
            // another control word ends the fallback early.
            if (m_in[m_pos] == '\\' && m_pos + 1 < m_in.size() && m_in[m_pos + 1] == '\'') m_pos += 4;
            else if (m_in[m_pos] == '{' || m_in[m_pos] == '}' || m_in[m_pos] == '\\') break;
            else ++m_pos;
        }
    }

    void text(const Style& style, const std::string& bytes)
    {
        if (style.skip) return;
        m_bytes += bytes;
    }

    void paragraph(Style& style)
    {
        if (style.skip) return;
        flush(style);
        m_html += "<br>";
    }

    void flushBytes()
    {
        if (m_bytes.empty()) return;
        if (m_latin1) {
            for (unsigned char b : m_bytes) appendCodePoint(m_run, b);
        } else {
            m_run += core::GbkToUtf8(m_bytes);
        }
        m_bytes.clear();
    }

    void flush(const Style& style)
    {
        flushBytes();
        if (m_run.empty() || style.skip) {
            m_run.clear();
            return;
        }
        std::string open, close;
        // Closing tags are prepended so they nest in reverse, as in <b><i>text</i></b>.
        if (style.bold) open += "<b>", close = "</b>" + close;
        if (style.italic) open += "<i>", close = "</i>" + close;
        if (style.underline) open += "<u>", close = "</u>" + close;
        m_html += open;
        appendEscaped(m_html, m_run);
        m_html += close;
        m_run.clear();
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    bool m_latin1 = false;
    std::string m_bytes; // code page bytes of the current run
    std::string m_run;   // the current run in UTF-8
    std::string m_html;
};

} // namespace

std::string RtfToHtml(std::string_view rtf)
{
    // Input that does not start with {\rtf, including empty input, is treated as plain text.
    if (rtf.substr(0, 5) != "{\\rtf") {
        std::string html;
        appendEscaped(html, core::GbkToUtf8(rtf));
        return html;
    }
    return RtfReader(rtf).run();
}

} // namespace zepora::ui
