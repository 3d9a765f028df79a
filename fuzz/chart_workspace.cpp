// The workspace file (JSON the terminal keeps per user and server, and users copy between machines) read
// as a start reads it: the file read whole or moved aside, then each saved chart's state (symbol, period,
// template, view, drawings) taken from it. The window's own parts (frame, splitters, grids) are restored
// by the main window from Qt's saved states; this target reads what the chart library reads. A chart that
// reads must be written and read back the same. The input is written to one file of the process's own,
// and a file moved aside is removed again.
#include "ChartStateCheck.h"
#include "chart/state/WorkspaceFile.h"

#include <QJsonArray>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace zepora;
using zepora::fuzz::check;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startQuietly(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::writeInput("workspace", data, size);
    chart::WorkspaceFile file(path);
    QJsonObject object;
    const chart::WorkspaceFile::Result result = file.Load(object);
    check(result != chart::WorkspaceFile::Result::Missing, "the written file is found");
    if (result == chart::WorkspaceFile::Result::Damaged) {
        check(!file.AsidePath().empty() && ::access(path.c_str(), F_OK) != 0, "a damaged file is moved aside");
        ::unlink(file.AsidePath().c_str());
        return 0;
    }
    for (const QJsonValue& v : object.value("charts").toArray()) {
        chart::ChartState state;
        if (v.isObject() && chart::ChartStateFromJson(v.toObject(), state)) fuzz::checkRoundTrip(state);
    }
    return 0;
}
