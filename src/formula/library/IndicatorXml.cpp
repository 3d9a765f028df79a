/*
 * Converts the indicator library between TIndicator objects and its XML document, turning GBK
 * texts into UTF-8 on the way out and back again on the way in. Writing walks each indicator, its
 * parameters and its series descriptions in order, and emits one element per non-empty text.
 * Reading descends the same nesting: readFields maps known element names to the string fields of
 * the object being filled, and hands other children to a callback that builds parameters and
 * series as it meets them. The caller's vector is replaced only once the whole document has
 * parsed.
 */
#include "formula/library/IndicatorXml.h"

#include "core/Gbk.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <map>

namespace zepora::formula {
namespace {

using core::GbkToUtf8;
using core::Utf8ToGbk;

QString toQ(const std::string& gbk)
{
    return QString::fromStdString(GbkToUtf8(gbk));
}

std::string fromQ(const QString& s)
{
    return Utf8ToGbk(s.toStdString());
}

// XML readers fold CR LF into LF; the bodies keep their CR LF, so every CR goes out as a reference.
void writeText(QXmlStreamWriter& w, const char* name, const std::string& value)
{
    if (value.empty()) return;
    w.writeStartElement(QLatin1String(name));
    const QString text = toQ(value);
    qsizetype from = 0;
    // Example: "a\r\nb" is written as "a", the reference &#13;, then "\nb", so the reader rebuilds
    // both characters.
    for (qsizetype cr = text.indexOf(QChar('\r')); cr >= 0; cr = text.indexOf(QChar('\r'), from)) {
        if (cr > from) w.writeCharacters(text.mid(from, cr - from));
        w.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
    if (from < text.size()) w.writeCharacters(text.mid(from));
    w.writeEndElement();
}

void writePara(QXmlStreamWriter& w, const TIndPara& p)
{
    w.writeStartElement(QStringLiteral("TIndPara"));
    writeText(w, "SName", p.SName);
    writeText(w, "STitle", p.STitle);
    writeText(w, "VRangeS", p.VRangeS);
    writeText(w, "VRangeE", p.VRangeE);
    writeText(w, "Value", p.Value);
    writeText(w, "VDefault", p.VDefault);
    writeText(w, "Remark", p.Remark);
    w.writeEndElement();
}

void writeSerie(QXmlStreamWriter& w, const TIndSerie& s)
{
    w.writeStartElement(QStringLiteral("TIndSerie"));
    writeText(w, "SName", s.SName);
    writeText(w, "STitle", s.STitle);
    writeText(w, "SProgram", s.SProgram);
    writeText(w, "Remark", s.Remark);
    w.writeEndElement();
}

void writeIndicator(QXmlStreamWriter& w, const TIndicator& ind)
{
    w.writeStartElement(QStringLiteral("TIndicator"));
    writeText(w, "GroupName", ind.GroupName);
    writeText(w, "SName", ind.SName);
    writeText(w, "STitle", ind.STitle);
    // MainWin is written as True or False even though empty texts are skipped, and the Parameters
    // and Serieses wrappers are written even when they are empty.
    w.writeTextElement(QStringLiteral("MainWin"), ind.MainWin ? QStringLiteral("True") : QStringLiteral("False"));
    writeText(w, "SProgram", ind.SProgram);
    writeText(w, "Remark", ind.Remark);
    w.writeStartElement(QStringLiteral("Parameters"));
    for (const auto& p : ind.Parameters) writePara(w, p);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Serieses"));
    for (const auto& s : ind.Serieses) writeSerie(w, s);
    w.writeEndElement();
    w.writeEndElement();
}

using FieldMap = std::map<QString, std::string*>;

// Reads the children of the current element: texts into `fields`, anything else through `child`.
void readFields(QXmlStreamReader& r, const FieldMap& fields,
                const std::function<void(QXmlStreamReader&)>& child = nullptr)
{
    while (r.readNextStartElement()) {
        // A field name that appears twice keeps the text of the last occurrence. A matched
        // element's text is converted to GBK.
        const auto it = fields.find(r.name().toString());
        if (it != fields.end())
            *it->second = fromQ(r.readElementText());
        else if (child)
            child(r);
        else
            r.skipCurrentElement();
    }
}

void readIndicator(QXmlStreamReader& r, TIndicator& ind)
{
    std::string mainWin;
    const FieldMap fields{{"GroupName", &ind.GroupName}, {"SName", &ind.SName},       {"STitle", &ind.STitle},
                          {"MainWin", &mainWin},         {"SProgram", &ind.SProgram}, {"Remark", &ind.Remark}};
    // Elements named for a field are handled by readFields itself, so this callback sees only the
    // two lists and unknown elements.
    readFields(r, fields, [&](QXmlStreamReader& c) {
        if (c.name() == QLatin1String("Parameters")) {
            while (c.readNextStartElement()) {
                if (c.name() != QLatin1String("TIndPara")) { c.skipCurrentElement(); continue; }
                // Each TIndPara element appends a new parameter, so the order in the file becomes
                // the order of Parameters.
                TIndPara& p = ind.Parameters.Add();
                readFields(c, {{"SName", &p.SName}, {"STitle", &p.STitle}, {"VRangeS", &p.VRangeS},
                               {"VRangeE", &p.VRangeE}, {"Value", &p.Value}, {"VDefault", &p.VDefault},
                               {"Remark", &p.Remark}});
            }
        } else if (c.name() == QLatin1String("Serieses")) {
            while (c.readNextStartElement()) {
                if (c.name() != QLatin1String("TIndSerie")) { c.skipCurrentElement(); continue; }
                TIndSerie& s = ind.Serieses.Add();
                readFields(c, {{"SName", &s.SName}, {"STitle", &s.STitle}, {"SProgram", &s.SProgram},
                               {"Remark", &s.Remark}});
            }
        } else {
            c.skipCurrentElement();
        }
    });
    // A missing MainWin gives false, and so does any other text, such as "TRUE" or "yes".
    ind.MainWin = mainWin == "True" || mainWin == "true" || mainWin == "1";
}

} // namespace

std::string writeIndicatorXml(const std::vector<std::unique_ptr<TIndicator>>& items)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("StyleSheets"));
    w.writeStartElement(QStringLiteral("ChartIndicators"));
    for (const auto& ind : items) writeIndicator(w, *ind);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out.toStdString();
}

bool readIndicatorXml(const std::string& xml, std::vector<std::unique_ptr<TIndicator>>& items, std::string& error)
{
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    std::vector<std::unique_ptr<TIndicator>> read;
    bool found = false;
    // The first start element is taken as the root whatever its name, and only its children are
    // searched.
    if (r.readNextStartElement()) {
        while (r.readNextStartElement()) {
            // Only the first ChartIndicators element is read; later ones are skipped.
            if (r.name() != QLatin1String("ChartIndicators") || found) { r.skipCurrentElement(); continue; }
            found = true;
            while (r.readNextStartElement()) {
                if (r.name() != QLatin1String("TIndicator")) { r.skipCurrentElement(); continue; }
                readIndicator(r, *read.emplace_back(std::make_unique<TIndicator>()));
            }
        }
    }
    // A parse error discards everything read so far and leaves items untouched. The message
    // carries Qt's text and line number, converted to GBK.
    if (r.hasError()) {
        error = Utf8ToGbk(QStringLiteral("%1 (line %2)").arg(r.errorString()).arg(r.lineNumber()).toStdString());
        return false;
    }
    if (!found) {
        error = "no ChartIndicators element";
        return false;
    }
    items = std::move(read);
    return true;
}

} // namespace zepora::formula
