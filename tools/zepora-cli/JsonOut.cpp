/*
 * JSON text for command output. JsonLine collects "name":value pairs in m_body, each adder calling
 * key() to place the comma and the escaped name before appending its value. str() wraps the body
 * in braces, so an object with no fields is "{}". record() walks a record type's declared fields
 * and picks the adder by field kind. JsonEscape and FormatNumber serve both the adders and callers
 * outside.
 */
#include "JsonOut.h"

#include "core/DateTimeUtils.h"
#include "core/Gbk.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace zepora::cli {

std::string JsonEscape(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 2);
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out;
}

std::string FormatNumber(double v)
{
    if (!std::isfinite(v)) return "null";
    char buf[64];
    // Shortest round-trip digits, written without an exponent where that stays short.
    const auto format = std::fabs(v) < 1e16 && (v == 0 || std::fabs(v) >= 1e-6) ? std::chars_format::fixed
                                                                                  : std::chars_format::general;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, format);
    return ec == std::errc() ? std::string(buf, end) : "null";
}

void JsonLine::key(std::string_view name)
{
    // A comma goes before every key except the first.
    if (!m_body.empty()) m_body += ",";
    m_body += "\"" + JsonEscape(name) + "\":";
}

JsonLine& JsonLine::text(std::string_view name, std::string_view gbk) { return utf8(name, core::GbkToUtf8(gbk)); }

JsonLine& JsonLine::utf8(std::string_view name, std::string_view v)
{
    key(name);
    m_body += "\"" + JsonEscape(v) + "\"";
    return *this;
}

JsonLine& JsonLine::number(std::string_view name, double v)
{
    key(name);
    m_body += FormatNumber(v);
    return *this;
}

JsonLine& JsonLine::integer(std::string_view name, long long v)
{
    key(name);
    m_body += std::to_string(v);
    return *this;
}

JsonLine& JsonLine::boolean(std::string_view name, bool v)
{
    key(name);
    m_body += v ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::null(std::string_view name)
{
    key(name);
    m_body += "null";
    return *this;
}

JsonLine& JsonLine::record(const serial::TRecord& rec, std::initializer_list<std::string_view> blank)
{
    using serial::FieldKind;
    for (const auto& f : rec.recordType().declared()) {
        // A blanked field is still output, as an empty text, so the set of names stays the same.
        if (std::find(blank.begin(), blank.end(), f.name) != blank.end()) {
            utf8(f.name, "");
            continue;
        }
        const serial::FieldValue v = serial::getField(rec, f);
        switch (f.kind) {
        case FieldKind::DateTime: {
            const double d = std::get<double>(v);
            // A zero date-time is output as null rather than a formatted date.
            if (d == 0) null(f.name);
            else utf8(f.name, core::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", d, '-'));
            break;
        }
        // Enum values are output as booleans: any nonzero value is true.
        case FieldKind::Enum: boolean(f.name, std::get<std::int64_t>(v) != 0); break;
        case FieldKind::String: text(f.name, std::get<std::string>(v)); break;
        case FieldKind::WideString: {
            const auto& w = std::get<std::u16string>(v);
            std::string ascii;
            // Each UTF-16 unit from 0x80 up becomes '?'.
            for (char16_t c : w) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
            utf8(f.name, ascii);
            break;
        }
        default:
            if (serial::isIntegerKind(f.kind)) integer(f.name, std::get<std::int64_t>(v));
            else number(f.name, std::get<double>(v));
        }
    }
    return *this;
}

void JsonLine::print() const
{
    std::cout << str() << std::endl;
}

} // namespace zepora::cli
