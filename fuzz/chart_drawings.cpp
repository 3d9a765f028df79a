// The drawings file (the user's line objects by symbol and period, JSON, one file per user) read as a
// chart reads it: the file read once by the drawing store, then the drawings of every "SYMBOL@period"
// the file names asked for. Drawings that read must be written and read back the same. The input is
// written to one file of the process's own; a file moved aside is removed again.
#include "ChartStateCheck.h"
#include "chart/state/DrawingStore.h"
#include "core/Gbk.h"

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
    const std::string path = fuzz::writeInput("drawings", data, size);
    chart::DrawingStore store(path);
    std::string aside = "-";
    store.OnDamaged = [&aside](const std::string& moved) { aside = moved; };
    // The keys the file holds, as the store files them, are asked for after it has read the file.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QJsonObject object = doc.object();
    store.Get("", 0); // reads the file
    if (aside != "-") {
        check(!doc.isObject() && !aside.empty(), "only a file that is no JSON object is moved aside");
        ::unlink(aside.c_str());
        return 0;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = core::Utf8ToGbk(it.key().toStdString());
        const std::size_t at = key.rfind('@');
        if (at == std::string::npos) continue;
        int period = 0;
        if (std::sscanf(key.c_str() + at + 1, "%d", &period) != 1 || std::to_string(period) != key.substr(at + 1)) continue;
        chart::ChartState state;
        state.symbol = "-";
        state.drawings = store.Get(key.substr(0, at), period);
        fuzz::checkRoundTrip(state);
    }
    return 0;
}
