/*
 * Converts a user's price alerts to and from a versioned JSON document and keeps that document in
 * a file. ToJson and FromJson handle one alert, and Encode and Decode wrap the list under
 * "version" and "alerts". Read and Write add the file on top, with Write going through
 * core::ReplaceFile. Decode accepts the list only as a whole: the first entry that fails, or an id
 * seen twice, leaves the output empty. MoveAside gives a damaged file a fresh name.
 */
#include "session/PriceAlertFile.h"

#include "core/FileReplace.h"
#include "core/Gbk.h"
#include "core/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zepora::session::PriceAlertFile {
namespace {

constexpr int kVersion = 1;
// Local time to the second with no zone offset, so a file read under another time zone gives other
// instants.
const char* const kTimeFormat = "yyyy-MM-ddTHH:mm:ss";

QJsonValue timeValue(std::int64_t seconds)
{
    // Zero means no time. It is written as JSON null, which readTime turns back into 0.
    if (seconds == 0) return QJsonValue::Null;
    return QDateTime::fromSecsSinceEpoch(seconds).toString(kTimeFormat);
}

bool readTime(const QJsonObject& json, const char* name, std::int64_t& out)
{
    const QJsonValue v = json.value(name);
    out = 0;
    // A missing or null entry reads as 0 and counts as success. Any other value that does not
    // parse as kTimeFormat, a number included, makes the read fail.
    if (v.isUndefined() || v.isNull()) return true;
    const QDateTime t = QDateTime::fromString(v.toString(), kTimeFormat);
    if (!t.isValid()) return false;
    out = t.toSecsSinceEpoch();
    return true;
}

bool readName(const QJsonObject& json, const char* name, const char* fallback, auto parse, auto& out)
{
    const QJsonValue v = json.value(name);
    // A missing name takes the fallback. A present value that is not a string reaches the parser
    // as an empty string.
    return parse((v.isUndefined() ? QString::fromLatin1(fallback) : v.toString()).toStdString(), out);
}

} // namespace

std::string PathFor(const std::string& dataDir, const std::string& custId)
{
    std::string safe;
    for (const char c : custId) {
        // Every other byte becomes '_', so "ab.c/1" gives "alerts-ab_c_1.json" and a non-ASCII
        // character gives one '_' per byte.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        safe += plain ? c : '_';
    }
    return core::ToNativePath(core::JoinPath({dataDir, "alerts-" + safe + ".json"}));
}

QJsonObject ToJson(const model::PriceAlert& a)
{
    // The symbol is converted from GBK to UTF-8 for the file; the note is written unconverted.
    QJsonObject o{
        {"id", static_cast<qint64>(a.Id)},
        {"symbol", QString::fromStdString(core::GbkToUtf8(a.Symbol))},
        {"side", model::SideName(a.Side)},
        {"condition", model::ConditionName(a.Condition)},
        {"price", a.Price},
        {"note", QString::fromStdString(a.Note)},
        {"repeatMinutes", a.RepeatMinutes},
        {"expiry", timeValue(a.Expiry)},
        {"state", model::StateName(a.State)},
        {"created", timeValue(a.Created)},
        {"lastFired", timeValue(a.LastFired)},
        {"sound", a.Sound},
    };
    // Formula fields are written only for formula alerts.
    if (a.IsFormula()) {
        o.insert("formula", QString::fromStdString(a.Formula));
        o.insert("period", a.Period);
        o.insert("everyTick", a.EveryTick);
    }
    return o;
}

bool FromJson(const QJsonObject& o, model::PriceAlert& a, std::string& error)
{
    // Resetting first leaves every key the entry lacks at the type's default.
    a = model::PriceAlert{};
    // A missing or non-integer id reads as 0, which the check below rejects.
    a.Id = o.value("id").toInteger(0);
    a.Symbol = core::Utf8ToGbk(o.value("symbol").toString().toStdString());
    a.Price = o.value("price").toDouble(0);
    a.Note = o.value("note").toString().toStdString();
    a.RepeatMinutes = o.value("repeatMinutes").toInt(0);
    a.Sound = o.value("sound").toBool(false);
    a.Formula = o.value("formula").toString().toStdString();
    // A formula's period and timing mean nothing to a price alert, and it is written without them.
    if (a.IsFormula()) {
        a.Period = o.value("period").toInt(0);
        a.EveryTick = o.value("everyTick").toBool(false);
    }
    // The && chain stops at the first name that fails, so the fields after it keep their defaults.
    const bool names = readName(o, "side", "bid", model::ParseSide, a.Side) &&
                       readName(o, "condition", "", model::ParseCondition, a.Condition) &&
                       readName(o, "state", "active", model::ParseState, a.State);
    const bool times = readTime(o, "expiry", a.Expiry) && readTime(o, "created", a.Created) &&
                       readTime(o, "lastFired", a.LastFired);
    // Only price alerts need a price, and it must be finite and above zero; 0 or a negative price
    // marks the entry as not understood.
    const bool priced = a.IsFormula() || (std::isfinite(a.Price) && a.Price > 0);
    if (a.Id <= 0 || a.Symbol.empty() || !names || !times || !priced || a.RepeatMinutes < 0) {
        // The error quotes the whole entry in compact JSON. The id shown is 0 when the entry had
        // none.
        error = "alert " + std::to_string(a.Id) + " is not understood: " +
                QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
        return false;
    }
    return true;
}

std::string Encode(const std::vector<model::PriceAlert>& alerts)
{
    QJsonArray list;
    for (const model::PriceAlert& a : alerts) list.append(ToJson(a));
    const QJsonObject root{{"version", kVersion}, {"alerts", list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

bool Decode(const std::string& bytes, std::vector<model::PriceAlert>& alerts, std::string& error)
{
    alerts.clear();
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes), &parse);
    if (doc.isNull()) {
        error = "not JSON: " + parse.errorString().toStdString() + " at " + std::to_string(parse.offset);
        return false;
    }
    const QJsonValue list = doc.object().value("alerts");
    // A document that is not an object yields an empty object here, so its missing list fails the
    // same test.
    if (!doc.isObject() || !list.isArray() || doc.object().value("version").toInt() != kVersion) {
        error = "not an alerts file of version " + std::to_string(kVersion);
        return false;
    }
    // Entries collect in a local list and reach alerts only when every one was read, so alerts
    // stays empty on any failure.
    std::vector<model::PriceAlert> read;
    // An entry that is not an object becomes an empty object and fails for its missing id.
    for (const QJsonValue& v : list.toArray()) {
        model::PriceAlert a;
        if (!FromJson(v.toObject(), a, error)) return false;
        // Each new id is compared with every id read before it.
        for (const model::PriceAlert& b : read) {
            if (b.Id == a.Id) {
                error = "alert " + std::to_string(a.Id) + " appears twice";
                return false;
            }
        }
        read.push_back(std::move(a));
    }
    alerts = std::move(read);
    return true;
}

Status Read(const std::string& path, std::vector<model::PriceAlert>& alerts, std::string& error)
{
    alerts.clear();
    QFile f(QString::fromStdString(core::ToNativePath(path)));
    // Only a file that does not exist is Missing. One that exists but will not open is Damaged.
    if (!f.exists()) return Status::Missing;
    if (!f.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path + ": " + f.errorString().toStdString();
        return Status::Damaged;
    }
    const QByteArray bytes = f.readAll();
    if (!Decode(bytes.toStdString(), alerts, error)) {
        error = path + ": " + error;
        return Status::Damaged;
    }
    return Status::Ok;
}

bool Write(const std::string& path, const std::vector<model::PriceAlert>& alerts, std::string& error)
{
    return core::ReplaceFile(path, Encode(alerts), error);
}

std::string MoveAside(const std::string& path, std::string& error)
{
    // The stamp is local time to the second. Moves within the same second get the suffixes -1, -2
    // and so on, up to -999.
    const std::string stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    const std::string base = core::ToNativePath(path) + ".damaged-" + stamp;
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = n == 0 ? base : base + "-" + std::to_string(n);
        if (QFileInfo::exists(QString::fromStdString(aside))) continue;
        // A hard link keeps the damaged bytes under the new name without ever replacing an existing file.
        if (::link(core::ToNativePath(path).c_str(), aside.c_str()) == 0) {
            ::unlink(core::ToNativePath(path).c_str());
            // The returned name is in native path form.
            return aside;
        }
        // Another file took the name between the existence check and the link, so the next suffix
        // is tried.
        if (errno == EEXIST) continue;
        // When the hard link fails for any other reason, a rename is tried instead.
        if (std::rename(core::ToNativePath(path).c_str(), aside.c_str()) == 0) return aside;
        error = "cannot move " + path + " aside: " + std::strerror(errno);
        return {};
    }
    // All 1000 candidate names were taken.
    error = "cannot move " + path + " aside: no free name";
    return {};
}

} // namespace zepora::session::PriceAlertFile
