/*
 * Converts between Qt strings and the code page 936 bytes held by the formulas and the language
 * table, always by way of UTF-8, and applies the language table to editor windows. TranslateEditor
 * gathers the window's caption and its named, captioned widgets into one record. It lets the table
 * rewrite that record, then writes the results back in the same order.
 */
#include "chart/editors/EditorTexts.h"

#include "core/Gbk.h"
#include "serial/TSYSResources.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <vector>

namespace zepora::chart {

QString FromGbk(std::string_view gbk)
{
    return QString::fromStdString(core::GbkToUtf8(gbk));
}

std::string ToGbk(const QString& text)
{
    return core::Utf8ToGbk(text.toStdString());
}

QString LinesFromGbk(std::string_view gbk)
{
    // CR LF must become LF before a lone CR does; the other order would turn each CR LF into two
    // line breaks.
    return FromGbk(gbk).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

std::string LinesToGbk(const QString& text)
{
    // Splitting at LF and joining with CR LF turns "a\nb" into "a\r\nb"; a trailing LF becomes a
    // trailing CR LF.
    return ToGbk(text.split(QLatin1Char('\n')).join(QLatin1String("\r\n")));
}

QString EditorText(serial::TSYSResources* resources, const char* section, const char* key, const char* chinese)
{
    // The default is handed to the table in code page 936, like every stored text. Without a table
    // it is shown after a round trip through the conversion.
    const std::string def = core::Utf8ToGbk(chinese);
    return FromGbk(resources ? resources->GetText(section, key, def) : def);
}

namespace {

// Only labels, buttons (any QAbstractButton, so check boxes as well) and group boxes carry
// captions here. Any other widget yields an empty caption and is skipped by TranslateEditor.
QString captionOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    return {};
}

void setCaption(QWidget* w, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(text);
}

} // namespace

void TranslateEditor(serial::TSYSResources* resources, QWidget* form)
{
    if (!resources)
        return;
    serial::TFormTexts texts;
    texts.name = form->objectName().toStdString();
    texts.caption = ToGbk(form->windowTitle());
    // A window whose caption the code sets has none to translate.
    texts.tag = texts.caption.empty() ? serial::TSYSResources::kNoTranslateTag : 0;
    std::vector<QWidget*> widgets;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QString caption = captionOf(w);
        // A widget without a name cannot be looked up in the table, and one without a caption has
        // nothing to translate.
        if (w->objectName().isEmpty() || caption.isEmpty())
            continue;
        serial::TComponentText c;
        c.name = w->objectName().toStdString();
        c.hasCaption = true;
        c.caption = ToGbk(caption);
        texts.components.push_back(std::move(c));
        // `widgets` stays parallel to texts.components, so index i below pairs each translated
        // caption with its widget.
        widgets.push_back(w);
    }
    resources->TranslateForm(texts, {});
    // An empty caption is left alone rather than blanking the window title.
    if (!texts.caption.empty())
        form->setWindowTitle(FromGbk(texts.caption));
    for (std::size_t i = 0; i < widgets.size(); ++i)
        setCaption(widgets[i], FromGbk(texts.components[i].caption));
}

QPushButton* AddEditorButton(QWidget* parent, QBoxLayout* row, const char* name, const char* chinese)
{
    auto* button = new QPushButton(QString::fromUtf8(chinese), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace zepora::chart
