/*
 * Reads a record's published fields from one INI section, one key per field name, choosing the
 * reader by field kind. The arguments are checked before anything else, and the file is loaded
 * only after the record is known to publish at least one field.
 */
#include "serial/TIniSerializer.h"

#include "core/IniFile.h"

namespace zepora::serial {

bool TIniSerializer::ReadObject(const std::string& fileName, TRecord* obj, const std::string& section)
{
    if (fileName.empty()) throw std::invalid_argument("FileName is null");
    if (section.empty()) throw std::invalid_argument("Section is null");
    if (!obj) throw std::invalid_argument("obj is null");
    const RecordType& type = obj->recordType();
    if (type.wireOrder().empty()) return false;

    core::IniFile ini;
    ini.load(fileName);
    for (const FieldDesc* f : type.wireOrder()) {
        // Enum fields are tested first and read as a Boolean, stored as 0 or 1.
        if (f->kind == FieldKind::Enum) {
            setField(*obj, *f, FieldValue(std::int64_t(ini.readBool(section, f->name, false) ? 1 : 0)));
        } else if (isIntegerKind(f->kind)) {
            setField(*obj, *f, FieldValue(std::int64_t(ini.readInteger(section, f->name, 0))));
        } else if (isFloatKind(f->kind)) {
            setField(*obj, *f, FieldValue(ini.readFloat(section, f->name, 0.0)));
        } else if (isTextKind(f->kind)) {
            // A field whose kind passes none of the four tests keeps its current value.
            setField(*obj, *f, FieldValue(ini.readString(section, f->name)));
        }
    }
    return true;
}

} // namespace zepora::serial
