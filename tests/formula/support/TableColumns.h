#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zepora::formula::testkit {

// The columns of a data table export (code lines, a rule of '-', the header, one row per bar) by their
// header names, holding the values as printed.
inline std::map<std::string, std::vector<double>> tableColumns(const std::string& table)
{
    std::map<std::string, std::vector<double>> columns;
    std::vector<std::string> names;
    std::istringstream in(table);
    std::string line;
    bool ruled = false;
    auto cells = [](const std::string& row) {
        std::vector<std::string> out;
        std::istringstream parts(row);
        std::string cell;
        while (std::getline(parts, cell, '|')) {
            const auto first = cell.find_first_not_of(' ');
            out.push_back(first == std::string::npos ? std::string() : cell.substr(first));
        }
        return out;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!ruled) {
            ruled = !line.empty() && line.find_first_not_of('-') == std::string::npos;
        } else if (names.empty()) {
            names = cells(line);
        } else {
            const auto row = cells(line);
            for (std::size_t k = 1; k < row.size() && k < names.size(); ++k)
                columns[names[k]].push_back(std::strtod(row[k].c_str(), nullptr));
        }
    }
    return columns;
}

} // namespace zepora::formula::testkit
