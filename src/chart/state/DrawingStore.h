#pragma once

#include "chart/state/ChartState.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zepora::chart {

// The drawings of one user, by symbol and period, in one JSON file: read once, written through the file
// replacement after every change. A damaged file is moved aside and reported once (OnDamaged).
class DrawingStore {
public:
    // An empty path keeps the drawings in memory only.
    explicit DrawingStore(std::string path = {});

    const std::string& Path() const { return m_path; }
    // Another user's file: read at the next use.
    void SetPath(std::string path);
    const std::vector<SavedDrawing>& Get(const std::string& symbol, int period);
    // Stores and writes the file; false when it could not be written (the drawings stay in memory).
    bool Put(const std::string& symbol, int period, std::vector<SavedDrawing> drawings);

    // Told once with the place the damaged file was moved to (UTF-8, empty when it could not be moved).
    std::function<void(const std::string& aside)> OnDamaged;

private:
    void load();

    std::string m_path;
    bool m_loaded = false;
    std::map<std::string, std::vector<SavedDrawing>> m_drawings; // by "SYMBOL@period"
};

} // namespace zepora::chart
