// The main window's actions, menus, context menus and tool bars.
#include "ui/workspace/TfrmExplorer.h"

#include "ui/common/FormTranslator.h"
#include "ui/workspace/ToolPictures.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenuBar>
#include <QToolBar>

namespace zepora::ui {

namespace {

// One row of the table in createActions. action is a pointer to the TfrmExplorer member that
// receives the new QAction. hint may be null. tag is stored on the action.
struct ChartTool {
    QAction* TfrmExplorer::*action;
    const char* name;
    const char* caption;
    const char* hint;
    int tag;
};

} // namespace

// Caption and hint are read as UTF-8. A null hint falls back to the caption for both the tool tip
// and the status tip. The action is parented to the window, which owns it. The object name matters
// later, because createToolBars picks each picture by it.
QAction* TfrmExplorer::makeAction(const char* name, const char* caption, const char* hint)
{
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    const QString tip = QString::fromUtf8(hint ? hint : caption);
    a->setToolTip(tip);
    a->setStatusTip(tip);
    return a;
}

void TfrmExplorer::createActions()
{
    // Every act/mnu member used by createMenus and createToolBars is assigned here or in the table
    // below, so this method must run before those two.
    actAccountRefresh = makeAction("actAccountRefresh", "账户刷新");
    actAccountInfo = makeAction("actAccountInfo", "账户信息");
    actAccountPwd = makeAction("actAccountPwd", "设置密码");
    actAccountRpt1 = makeAction("actAccountRpt1", "客户报表");
    actAccountRpt2 = makeAction("actAccountRpt2", "活动报表");
    actAccountRpt3 = makeAction("actAccountRpt3", "账户红利");
    actSysMessages = makeAction("actSysMessages", "系统信息");
    actSysAbout = makeAction("actSysAbout", "关于系统", "关于平台");
    actSysExit = makeAction("actSysExit", "退出系统");
    // Two actions share one caption. actTrade_New goes to the trade menu, the quote context menu
    // and the account bar. actTrade_New2 goes only to the position context menu.
    actTrade_New = makeAction("actTrade_New", "市价订单", "新建订单");
    actTrade_New2 = makeAction("actTrade_New2", "市价订单", "新订单");
    actTradePend_New = makeAction("actTradePend_New", "委托订单");
    actTradePend_New2 = makeAction("actTradePend_New2", "委托订单");
    actTrade_Close = makeAction("actTrade_Close", "平仓");
    actTrade_CloseALL = makeAction("actTrade_CloseALL", "平仓所有");
    actTrade_StopLimitDel = makeAction("actTrade_StopLimitDel", "修改或删除订单");
    actTrade_Sell = makeAction("actTrade_Sell", "");
    actTrade_Buy = makeAction("actTrade_Buy", "");
    actChart = makeAction("actChart", "图表");
    actChart_Qihuan = makeAction("actChart_Qihuan", "图表");
    actChart_CrossHairs = makeAction("actChart_CrossHairs", "十字线");
    actChart_Remove = makeAction("actChart_Remove", "删除");
    actChart_Zoomin = makeAction("actChart_Zoomin", "放大");
    actChart_Zoomout = makeAction("actChart_Zoomout", "缩小");
    actChart_Option = makeAction("actChart_Option", "属性");
    actChart_Qihuan->setCheckable(true);

    // Static table of drawing tools, bar styles and periods. For the periods the tag is the length
    // in minutes, from the captions: 60分 → 60, 4小时 → 240, 1天 → 1440, 1周 → 10080.
    static const ChartTool tools[] = {
        {&TfrmExplorer::actChart_LineTrend, "actChart_LineTrend", "趋势线", nullptr, 2},
        {&TfrmExplorer::actChart_GannFan, "actChart_GannFan", "江恩线", "江恩角度线", 20},
        {&TfrmExplorer::actChart_FibonacciArcs, "actChart_FibonacciArcs", "圆弧", nullptr, 7},
        {&TfrmExplorer::actChart_FibonacciRetracements, "actChart_FibonacciRetracements", "百分比", "百分比线", 11},
        {&TfrmExplorer::actChart_AddText, "actChart_AddText", "文字", nullptr, 24},
        {&TfrmExplorer::actChart_StockBar, "actChart_StockBar", "蜡烛图", nullptr, 0},
        {&TfrmExplorer::actChart_StockBar2, "actChart_StockBar2", "竹节图", nullptr, 1},
        {&TfrmExplorer::actChart_period_M1, "actChart_period_M1", "1分", nullptr, 1},
        {&TfrmExplorer::actChart_period_M5, "actChart_period_M5", "5分", nullptr, 5},
        {&TfrmExplorer::actChart_period_M15, "actChart_period_M15", "15分", nullptr, 15},
        {&TfrmExplorer::actChart_period_M30, "actChart_period_M30", "30分", nullptr, 30},
        {&TfrmExplorer::actChart_period_H1, "actChart_period_H1", "60分", nullptr, 60},
        {&TfrmExplorer::actChart_period_H4, "actChart_period_H4", "4小时", nullptr, 240},
        {&TfrmExplorer::actChart_period_D1, "actChart_period_D1", "1天", nullptr, 1440},
        {&TfrmExplorer::actChart_period_W1, "actChart_period_W1", "1周", nullptr, 10080},
        {&TfrmExplorer::actChart_period_MN, "actChart_period_MN", "1月", nullptr, 43200},
    };
    // The tag is set in two ways: through SetTag, and as the action's data, so a handler can read
    // it with QAction::data(). this->*t.action stores the new action in the member named by the
    // row.
    for (const ChartTool& t : tools) {
        QAction* a = makeAction(t.name, t.caption, t.hint);
        SetTag(a, t.tag);
        a->setData(t.tag);
        this->*t.action = a;
    }
    // A QActionGroup is exclusive by default, so checking one bar style unchecks the other. The
    // candlestick style starts checked.
    auto* bars = new QActionGroup(this);
    for (QAction* a : {actChart_StockBar, actChart_StockBar2}) {
        a->setCheckable(true);
        bars->addAction(a);
    }
    actChart_StockBar->setChecked(true);
    // The nine periods form one exclusive group, and M30 starts checked.
    auto* periods = new QActionGroup(this);
    for (QAction* a : {actChart_period_M1, actChart_period_M5, actChart_period_M15, actChart_period_M30,
                       actChart_period_H1, actChart_period_H4, actChart_period_D1, actChart_period_W1,
                       actChart_period_MN}) {
        a->setCheckable(true);
        periods->addAction(a);
    }
    actChart_period_M30->setChecked(true);
    // Time-share is not in the period group, so its checked state does not depend on which period
    // is checked. F5 toggles it.
    actChart_TimeShare = makeAction("actChart_TimeShare", "分时");
    actChart_TimeShare->setCheckable(true);
    actChart_TimeShare->setShortcut(QKeySequence(Qt::Key_F5));

    mnuCustody = makeAction("mnuCustody", "农行托管");
    mnuBankTransfer = makeAction("mnuBankTransfer", "银商转账");
    mnuCalculator = makeAction("mnuCalculator", "计算器");
    mnuNotepad = makeAction("mnuNotepad", "记事本");
    // Hidden, yet still added to the reports menu below. A hidden action shows no entry until it
    // is made visible again.
    actAccountRpt3->setVisible(false);
}

void TfrmExplorer::createMenus()
{
    auto addMenu = [this](const char* name, const char* title) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(title));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    QMenu* file = addMenu("mnuFile", "文件");
    file->addAction(actAccountPwd);
    file->addSeparator();
    file->addAction(actAccountRefresh);
    file->addSeparator();
    file->addAction(actSysMessages);
    file->addSeparator();
    file->addAction(actSysExit);
    QMenu* trade = addMenu("mnuOnlineTrade", "在线交易");
    trade->addAction(actTrade_New);
    trade->addAction(actTradePend_New);
    QMenu* fund = addMenu("mnuFunds", "资金管理");
    fund->addAction(mnuCustody);
    fund->addAction(mnuBankTransfer);
    QMenu* reports = addMenu("mnuReports", "账户报表");
    reports->addAction(actAccountRpt3);
    reports->addAction(actAccountRpt1);
    reports->addAction(actAccountRpt2);
    QMenu* tools = addMenu("mnuTools", "交易工具");
    tools->addAction(mnuCalculator);
    tools->addAction(mnuNotepad);
    QMenu* windows = addMenu("mnuWindow", "窗口");
    // These two actions are created here rather than in createActions, so they exist only once
    // createMenus has run.
    actChartsTiled = makeAction("actChartsTiled", "平铺图表");
    actChartsTabbed = makeAction("actChartsTabbed", "标签显示");
    windows->addActions({actChartsTiled, actChartsTabbed});
    // A menu bar shows an action's picture instead of its caption, so the bar gets a caption-only twin
    // that follows the about action's text (translations included) and triggers it.
    auto* about = menuBar()->addAction(actSysAbout->text());
    connect(about, &QAction::triggered, actSysAbout, &QAction::trigger);
    // QAction::changed also fires on enable/disable, so the bar twin greys out together with the
    // about action.
    connect(actSysAbout, &QAction::changed, about, [this, about] {
        about->setText(actSysAbout->text());
        about->setEnabled(actSysAbout->isEnabled());
    });

    // The two context menus are parented to the window and kept out of the menu bar. They share
    // action objects with the menus and tool bars, so disabling an action affects every place that
    // shows it.
    mnuPosition = new QMenu(this);
    mnuPosition->setObjectName(QStringLiteral("pmPosition"));
    mnuPosition->addActions({actTrade_New2, actTrade_Close, actTrade_CloseALL, actTrade_StopLimitDel});
    mnuQuote = new QMenu(this);
    mnuQuote->setObjectName(QStringLiteral("pmQuote"));
    mnuQuote->addActions({actTrade_New, actTradePend_New});
    mnuQuote->addSeparator();
    mnuQuote->addAction(actChart);
}

void TfrmExplorer::createToolBars()
{
    // Every bar gets text under its icon, a minimum width from the caller, a 52-pixel minimum
    // height and a fixed position.
    auto addBar = [this](const char* name, int width) {
        QToolBar* bar = addToolBar(QString::fromLatin1(name));
        bar->setObjectName(QString::fromLatin1(name));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setMinimumWidth(width);
        bar->setMinimumHeight(52);
        bar->setMovable(false);
        return bar;
    };
    tbAccount = addBar("tbAccount", 266);
    tbAccount->addActions({actAccountRefresh, actAccountInfo});
    tbAccount->addSeparator();
    tbAccount->addActions({actTrade_New, actAccountRpt1});
    tbChart = addBar("tbChart", 551);
    tbChart->addActions({actChart_Qihuan, actChart_CrossHairs, actChart_Remove});
    tbChart->addSeparator();
    tbChart->addActions({actChart_Zoomin, actChart_Zoomout});
    tbChart->addSeparator();
    tbChart->addActions({actChart_LineTrend, actChart_GannFan, actChart_FibonacciArcs,
                         actChart_FibonacciRetracements, actChart_AddText, actChart_StockBar, actChart_StockBar2});
    tbChart->addSeparator();
    tbChart->addAction(actChart_Option);
    // Holds eight of the nine period actions; H4 is in the period group but is not placed on this
    // bar.
    tbPeriod = addBar("tbPeriod", 326);
    tbPeriod->addActions({actChart_period_M1, actChart_period_M5, actChart_period_M15, actChart_period_M30,
                          actChart_period_H1, actChart_period_D1, actChart_period_W1, actChart_period_MN});
    tbPeriod->addSeparator();
    tbPeriod->addAction(actChart_TimeShare);
    tbSystem = addBar("tbSystem", 87);
    tbSystem->addAction(actSysAbout);
    tbSystem->addSeparator();
    tbSystem->addAction(actSysExit);

    // Pictures are looked up by object name for these three bars only. Separators are skipped,
    // since they have no picture.
    for (QToolBar* bar : {tbAccount, tbChart, tbSystem}) {
        bar->setIconSize(QSize(24, 24));
        for (QAction* a : bar->actions())
            if (!a->isSeparator()) a->setIcon(ToolPicture(a->objectName()));
    }
    // The period bar gets no pictures, so it is switched to captions only, overriding the
    // text-under-icon style from addBar.
    tbPeriod->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

} // namespace zepora::ui
