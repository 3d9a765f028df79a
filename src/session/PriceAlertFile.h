#pragma once

#include "model/PriceAlert.h"

#include <string>
#include <vector>

class QJsonObject;

namespace zepora::session {

// The user's alerts file: JSON (UTF-8) in the data directory, one per user, shared by the terminal and
// zepora-cli. Read whole or not at all: a file with one entry that does not make sense is damaged.
namespace PriceAlertFile {

enum class Status { Ok, Missing, Damaged };

// "<dataDir>/alerts-<user>.json"; the user's id is kept to letters, digits, '-' and '_'.
std::string PathFor(const std::string& dataDir, const std::string& custId);

// Status::Missing with no alerts when there is no file; Damaged with `error` when it cannot be read or
// understood (the caller moves it aside).
Status Read(const std::string& path, std::vector<model::PriceAlert>& alerts, std::string& error);
// The bytes Write puts in the file.
std::string Encode(const std::vector<model::PriceAlert>& alerts);
bool Decode(const std::string& bytes, std::vector<model::PriceAlert>& alerts, std::string& error);
// Replaces the file atomically; false with `error` when it could not be written.
bool Write(const std::string& path, const std::vector<model::PriceAlert>& alerts, std::string& error);
// Renames the file to "<path>.damaged-<yyyymmdd-hhmmss>[-N]", never over an earlier one. The new name, or
// empty with `error` when the rename failed.
std::string MoveAside(const std::string& path, std::string& error);

// One alert as the file and `zepora-cli alerts list` show it (times "yyyy-mm-ddThh:mm:ss" local, 0 = null).
QJsonObject ToJson(const model::PriceAlert& alert);
bool FromJson(const QJsonObject& json, model::PriceAlert& alert, std::string& error);

} // namespace PriceAlertFile
} // namespace zepora::session
