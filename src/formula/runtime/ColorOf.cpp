#include "formula/runtime/TGS.h"

#include "formula/runtime/TextScan.h"

#include <charconv>

namespace zepora::formula {

namespace {

struct NamedColor {
    const char* word;
    unsigned value;
};

// Values are 0x00BBGGRR; the "LIGHT" words give the darker shades, as the painter has always drawn them.
constexpr NamedColor kColors[] = {
    {"COLORBLACK", 0x000000},     {"COLORBLUE", 0xFF0000},        {"COLORGREEN", 0x00FF00},
    {"COLORCYAN", 0xFFFF00},      {"COLORRED", 0x0000FF},         {"COLORMAGENTA", 0xFF00FF},
    {"COLORBROWN", 0x000080},     {"COLORLIGHTGRAY", 0xC0C0C0},   {"COLORGRAY", 0x808080},
    {"COLORLIGHTBLUE", 0x800000}, {"COLORLIGHTGREEN", 0x008000},  {"COLORLIGHTCYAN", 0x808000},
    {"COLORLIGHTRED", 0x000080},  {"COLORLIGHTMAGENTA", 0x800080}, {"COLORYELLOW", 0x00FFFF},
    {"COLORWHITE", 0xFFFFFF},
};

constexpr unsigned kWhite = 0xFFFFFF;

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool isNamedColor(const std::string& word)
{
    for (const NamedColor& color : kColors)
        if (word == color.word)
            return true;
    return false;
}

} // namespace

unsigned TGS::ColorOf(const std::string& wordIn) const
{
    std::string word = text::upper(text::trim(wordIn));
    // A name defined by RGB stands for the colour word it holds, also when the name itself holds
    // "COLOR" (MYCOLOR:=RGB(255,0,0) is the function help's own example); the colour words win.
    std::string valueText;
    if (!isNamedColor(word) && ConstantValue(word, valueText))
        word = text::upper(text::trim(valueText));
    else if (word.find("COLOR") == std::string::npos)
        return kWhite;
    for (const NamedColor& color : kColors) {
        if (word == color.word)
            return color.value;
    }
    if (word.size() == 11 && word.compare(0, 5, "COLOR") == 0) {
        const std::string hex = word.substr(5);
        for (char c : hex) {
            if (!isHex(c))
                return kWhite;
        }
        unsigned value = 0;
        std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        return value;
    }
    return kWhite;
}

} // namespace zepora::formula
