#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace zepora::formula::testkit {

// For the scope of a test, the C library's locale is one whose decimal separator is a comma, as it is
// in the terminal for a German user (the GUI takes the user's locale). Tests skip when it is missing.
class CommaLocale {
public:
    CommaLocale()
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_ALL, name)) {
                char text[16];
                std::snprintf(text, sizeof text, "%.1f", 1.5);
                m_active = std::string(text) == "1,5";
                return;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return m_active; }

private:
    std::string m_old;
    bool m_active = false;
};

} // namespace zepora::formula::testkit

#define ZEPORA_SKIP_WITHOUT_COMMA_LOCALE(locale)                                                                  \
    if (!(locale).active())                                                                                     \
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (scripts/setup-deps generates it)"
