#pragma once

#include "serial/Record.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace zepora::cli {

// Builds one JSON object per output line. Texts arrive as GB code page 936 bytes and leave as UTF-8.
class JsonLine {
public:
    JsonLine& text(std::string_view name, std::string_view gbk);
    JsonLine& utf8(std::string_view name, std::string_view utf8);
    JsonLine& number(std::string_view name, double v);
    JsonLine& integer(std::string_view name, long long v);
    JsonLine& boolean(std::string_view name, bool v);
    JsonLine& null(std::string_view name);
    // Every published field under its own name; date-times as "yyyy-mm-ddThh:mm:ss" (0 as null); the
    // fields named in `blank` as empty texts.
    JsonLine& record(const serial::TRecord& rec, std::initializer_list<std::string_view> blank = {});
    std::string str() const { return m_body.empty() ? "{}" : "{" + m_body + "}"; }
    void print() const; // to stdout, with a line end, flushed

private:
    void key(std::string_view name);
    std::string m_body;
};

std::string JsonEscape(std::string_view utf8);
std::string FormatNumber(double v);

} // namespace zepora::cli
