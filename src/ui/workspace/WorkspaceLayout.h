#pragma once

#include "chart/state/ChartState.h"

#include <QByteArray>
#include <QJsonObject>
#include <QRect>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

class TfrmExplorer;

// The main window as the user arranged it: its frame and tool bars, the splitters, every grid's columns
// (sizes, order, sort), the bottom tab, and the chart tabs with the active one, the charts in windows of
// their own and whether the chart area is tiled.
struct WorkspaceLayout {
    QRect geometry;
    bool maximized = false;
    QByteArray windowState;                   // tool bars and docks, as the window saves them
    std::map<QString, QByteArray> splitters;  // by object name
    std::map<QString, QByteArray> grids;      // header state by the grid's object name
    QString bottomTab;                        // the page's object name
    std::vector<chart::ChartState> charts;
    int activeChart = 0;
    std::map<int, QRect> detached; // by index into `charts`: the frame of the chart's own window
    bool tiled = false;            // the charts in a grid instead of tabs
};

WorkspaceLayout CaptureLayout(TfrmExplorer& window);
QJsonObject LayoutToJson(const WorkspaceLayout& layout);
// False with `problem` set when the object is no workspace; keys it does not know are passed over.
bool LayoutFromJson(const QJsonObject& object, WorkspaceLayout& layout, QString& problem);

// Frame (fitted to the screens there are now), tool bars, splitters, columns and the bottom tab.
void ApplyWindowLayout(TfrmExplorer& window, const WorkspaceLayout& layout);
// Opens the saved charts, each with its template, and its view once its history is in; symbols the
// session no longer has are skipped and returned (code page 936 symbols).
std::vector<std::string> OpenSavedCharts(TfrmExplorer& window, session::TAppDM& dm, const WorkspaceLayout& layout);

} // namespace zepora::ui
