// The chart's context menu: pane commands, zoom, bar style, the drawing tools and the indicator
// submenus from the library. Items are found by object name; indicator items carry the indicator's
// name, so a library edited since the menu was filled still adds the indicator the item shows.
#include "chart/control/TGPPane.h"

#include "chart/control/TChartMenuStyle.h"
#include "core/Gbk.h"
#include "formula/library/TIndicators.h"
#include "formula/paint/LineGeometry.h"

#include <QMenu>

#include <algorithm>
#include <cstring>

namespace zepora::chart {

namespace {

namespace paint = formula::paint;

// A top-level menu row: chinese is the fallback caption handed to Text with the name as key, and
// "-" stands in that column for separators.
struct MenuEntry {
    const char* name; // object name and language key; nullptr for a separator
    const char* chinese;
};

// Top-level items in order; their tags are their positions from 1.
constexpr MenuEntry kItems[] = {
    {"miDeleteIndicators", "删除指标"}, {"miDeleteLines", "删除画线"}, {nullptr, "-"}, {"miIndent", "缩进"},
    {nullptr, "-"}, {"miZoomIn", "放大"}, {"miZoomOut", "缩小"}, {nullptr, "-"}, {"miCandles", "蜡烛图"},
    {"miBars", "美国线"}, {nullptr, "-"}, {"miDraw", "画线"}, {nullptr, "-"}, {"miCommon", "常用指标"},
    {"miGroupTrend", "趋向类指标"}, {"miGroupAntiTrend", "反趋向类指标"}, {"miGroupEnergy", "能量类指标"},
    {"miGroupSupport", "压力支撑指标"}, {"miGroupOther", "其他指标"}, {nullptr, "-"}, {"miSaveTemplate", "保存模板"},
};

// A drawing-tool row of the draw submenu; kind is stored on the action as its "kind" property and
// passed to StartDrawing by menuCommand.
struct ToolEntry {
    const char* name;
    const char* chinese;
    int kind;
};

constexpr ToolEntry kTools[] = {
    {"miTrendLine", "趋势线", paint::tkTrendLine},
    {"miSpeedLines", "阻速线", paint::tkSpeedResistance},
    {"miGannLines", "江恩角度线", paint::tkGannAngles},
    {"miGoldenLines", "黄金分割线", paint::tkGoldenSection},
    {"miText", "文字", paint::tkText},
};

// The five category submenus, matched against the indicators' group names.
constexpr const char* kGroups[] = {"miGroupTrend", "miGroupAntiTrend", "miGroupEnergy", "miGroupSupport", "miGroupOther"};

// Indicator items are tagged with this plus their library index (index 3 gives 8003), apart from
// the top-level tags 1 to 21.
constexpr int kIndicatorTag = 8000;
// Every tool started from the menu draws in this grey.
const QColor kToolColour(192, 192, 192);

// Equal length first, then a byte-by-byte comparison through std::tolower, so only letter case is
// ignored.
bool sameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The Chinese caption of a top-level entry by object name, or "" when no entry has that name; it
// gives the group names that indicators are sorted by.
const char* chineseOf(const char* name)
{
    for (const MenuEntry& e : kItems)
        if (e.name && std::strcmp(e.name, name) == 0)
            return e.chinese;
    return "";
}

} // namespace

// Built on first use, so any MenuItem lookup builds the whole menu if it does not exist yet.
QMenu* TGP::ContextMenu()
{
    if (!m_menu)
        buildMenu();
    return m_menu.get();
}

// findChild searches recursively, so this also finds the tool and indicator actions inside the
// submenus; it returns nullptr for an unknown name.
QAction* TGP::MenuItem(const char* objectName)
{
    return ContextMenu()->findChild<QAction*>(QString::fromLatin1(objectName));
}

// The style object is owned by m_menuStyle and set on the menu and on every submenu. The tag is
// counted before each entry, separators included, so the first item has tag 1.
void TGP::buildMenu()
{
    m_menuStyle = std::make_unique<TChartMenuStyle>();
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("ChartMenu"));
    m_menu->setStyle(m_menuStyle.get());
    // Text gives a GBK caption for the key, falling back to the Chinese text, and it is converted
    // to UTF-8 for Qt.
    auto caption = [this](const char* key, const char* chinese) {
        return QString::fromStdString(core::GbkToUtf8(Text(key, chinese)));
    };
    auto command = [this](QAction* a) {
        // Every plain command dispatches by its object name, so menuCommand is the only place that
        // knows what an item does.
        connect(a, &QAction::triggered, this, [this, a] { menuCommand(a->objectName()); });
    };
    int tag = 0;
    for (const MenuEntry& e : kItems) {
        ++tag;
        QAction* a = nullptr;
        if (!e.name) {
            a = m_menu->addSeparator();
            // Separators are named by their tag, for example "miSeparator3", so each name is
            // distinct.
            a->setObjectName(QStringLiteral("miSeparator%1").arg(tag));
        } else if (std::strcmp(e.name, "miDraw") == 0 || std::strncmp(e.name, "miGroup", 7) == 0 ||
                   std::strcmp(e.name, "miCommon") == 0) {
            // The submenu takes the name plus "Menu" (for example "miDrawMenu"); the action
            // holding it gets the plain name below.
            auto* sub = new QMenu(caption(e.name, e.chinese), m_menu.get());
            sub->setObjectName(QString::fromLatin1(e.name) + QStringLiteral("Menu"));
            sub->setStyle(m_menuStyle.get());
            a = m_menu->addMenu(sub);
        } else {
            a = m_menu->addAction(caption(e.name, e.chinese));
            command(a);
        }
        if (e.name)
            a->setObjectName(QString::fromLatin1(e.name));
        a->setProperty("tag", tag);
    }
    MenuItem("miCandles")->setCheckable(true);
    MenuItem("miBars")->setCheckable(true);
    MenuItem("miIndent")->setCheckable(true);
    // The time-share view, beside the indent: both change what the chart shows, not a pane.
    QAction* timeShare = new QAction(caption("miTimeShare", "分时"), m_menu.get());
    timeShare->setObjectName(QStringLiteral("miTimeShare"));
    timeShare->setCheckable(true);
    timeShare->setShortcut(QKeySequence(Qt::Key_F5));
    m_menu->insertAction(MenuItem("miIndent"), timeShare);
    command(timeShare);
    QMenu* draw = MenuItem("miDraw")->menu();
    for (const ToolEntry& t : kTools) {
        QAction* a = draw->addAction(caption(t.name, t.chinese));
        a->setObjectName(QString::fromLatin1(t.name));
        a->setProperty("kind", t.kind);
        command(a);
    }
}

// Runs on every popup: the common and five group submenus are emptied and refilled from the
// current library, and they stay empty when there is none.
void TGP::RebuildIndicatorMenus()
{
    QMenu* common = MenuItem("miCommon")->menu();
    std::vector<QMenu*> groups;
    for (const char* g : kGroups)
        groups.push_back(MenuItem(g)->menu());
    common->clear();
    for (QMenu* g : groups)
        g->clear();
    if (!m_library)
        return;
    formula::TIndicators& lib = *m_library;
    auto add = [this, &lib](QMenu* to, int index) {
        const formula::TIndicator& ind = lib[index];
        QAction* a = to->addAction(QString::fromStdString(core::GbkToUtf8(ind.SName + " " + ind.STitle)));
        a->setObjectName(QStringLiteral("miIndicator_") + QString::fromStdString(core::GbkToUtf8(ind.SName)));
        a->setProperty("tag", kIndicatorTag + index);
        // The name, not the index: the item adds what it shows even after the library changed.
        a->setData(QString::fromStdString(core::GbkToUtf8(ind.SName)));
        // Acts only if the last hit test found a pane, and turns the stored UTF-8 name back into
        // GBK for AddIndicator.
        connect(a, &QAction::triggered, this, [this, a] {
            if (m_hitPane >= 0)
                AddIndicator(core::Utf8ToGbk(a->data().toString().toStdString()), true);
        });
    };
    const auto& defaults = DefaultIndicators();
    // The loop starts at index 1, so the first default is never listed, and defaults missing from
    // the library are skipped.
    for (size_t i = 1; i < defaults.size(); ++i)
        if (const int index = lib.IndexOf(defaults[i]); index >= 0)
            add(common, index);
    for (int i = 0; i < lib.Count(); ++i) {
        // A group none of the five names goes with the others.
        QMenu* to = groups.back();
        // There is no break, so if several groups match, the last one wins. The comparison is with
        // the GBK form of the Chinese captions, not with their translated text.
        for (size_t g = 0; g < groups.size(); ++g)
            if (sameText(lib[i].GroupName, core::Utf8ToGbk(chineseOf(kGroups[g]))))
                to = groups[g];
        add(to, i);
    }
}

QMenu* TGP::PrepareContextMenu(const QPoint& at)
{
    QMenu* menu = ContextMenu();
    m_menuPoint = at;
    // Sets m_hitPane, which both menuCommand and the indicator items read when an item is
    // triggered.
    HitTest(at.x(), at.y());
    RebuildIndicatorMenus();
    const bool pane = m_hitPane >= 0;
    // The bar style is read from pane 0 whatever pane is under the mouse.
    const int style = m_panes[0]->painter.Settings.KStyle;
    MenuItem("miCandles")->setChecked(pane && style == static_cast<int>(TKStyple::ksBar));
    MenuItem("miBars")->setChecked(pane && style == static_cast<int>(TKStyple::ksAmericia));
    MenuItem("miIndent")->setChecked(Indent());
    MenuItem("miTimeShare")->setChecked(m_props.ShowFs);
    // What acts on the pane under the mouse is offered only over a pane.
    for (const char* name : {"miDeleteIndicators", "miDeleteLines", "miDraw", "miCommon", "miGroupTrend",
                             "miGroupAntiTrend", "miGroupEnergy", "miGroupSupport", "miGroupOther", "miSaveTemplate"})
        MenuItem(name)->setEnabled(pane);
    return menu;
}

// Zoom, bar style, indent and the time-share view work anywhere; the remaining commands need the
// pane found by the last hit test.
void TGP::menuCommand(const QString& name)
{
    const std::string n = name.toStdString();
    if (n == "miZoomIn")
        return ZoomIn();
    if (n == "miZoomOut")
        return ZoomOut();
    if (n == "miCandles" || n == "miBars") {
        // Only the first pane's painter gets the new bar style.
        m_panes[0]->painter.Settings.KStyle = static_cast<int>(n == "miCandles" ? TKStyple::ksBar : TKStyple::ksAmericia);
        return Redraw();
    }
    if (n == "miIndent")
        return SetIndent(!Indent());
    if (n == "miTimeShare")
        return SetShowFs(!m_props.ShowFs);
    if (m_hitPane < 0)
        return;
    if (n == "miDeleteIndicators")
        return DeleteIndicators();
    if (n == "miDeleteLines")
        return ClearLines();
    if (n == "miSaveTemplate") {
        SaveTemplate();
        return;
    }
    // Any remaining action that carries a "kind" property is a drawing tool; other names do
    // nothing.
    if (QAction* a = MenuItem(n.c_str()); a && a->property("kind").isValid())
        StartDrawing(a->property("kind").toInt(), kToolColour);
}

} // namespace zepora::chart
