/*
 * Builds the main trading window: a vertical splitter with the quote tabs and chart panel on top,
 * and the account line and account tabs below. It also wires the session's data to the grids. The
 * constructor creates the menus, layout, grids and charts, attaches trading callbacks that reload
 * the matching grid when the session reports a change, and starts a single-shot idle timer. Only
 * when that timer fires are the tick observer, alerts, quote link and push started. Ticks then
 * pass through TickHandler to the quote boards and charts, and, when bills have changed, to the
 * order grids and a deferred account line. A session end is posted as an event, so closing and
 * exiting run from the window's own queue.
 */
#include "ui/workspace/TfrmExplorer.h"

#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/NumberFormat.h"
#include "chart/tabs/TLumChartXMng.h"
#include "session/TAppDM.h"
#include "ui/alerts/FormulaAlerts.h"
#include "ui/common/FormTranslator.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/workspace/AccountLine.h"
#include "ui/workspace/ChartTrading.h"
#include "ui/workspace/TLumAccountInfoGrid.h"
#include "ui/workspace/TLumHistOrderGrid.h"
#include "ui/workspace/TLumOrderGridS.h"
#include "ui/workspace/TLumPendOrderGridS.h"
#include "ui/workspace/TLumRateGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cstdio>

namespace zepora::ui {

namespace {

constexpr const char* kAppTitle = "Zepora Trade System";

// Pages are painted black through the palette, with auto fill turned on.
QWidget* darkPage(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    w->setPalette(p);
    return w;
}

// A page holding one widget that fills it.
QWidget* pageWith(QWidget* parent, const char* name, QWidget* content)
{
    QWidget* page = darkPage(parent, name);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(content);
    return page;
}

} // namespace

TfrmExplorer::TfrmExplorer(session::TAppDM& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmExplorer"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    createActions();
    createMenus();
    createToolBars();
    createLayout();
    // The custody menu is shown only when the distribution names a TradeHost5B.
    mnuCustody->setVisible(!m_dm.Distribution->TradeHost5B.empty());
    TranslateForm(*m_dm.Resources, this);
    RebuildTitle();
    // The observer is created before the grids, but it is added to the tick source only in
    // IdleTimerTimer.
    m_observer = std::make_unique<model::TTickUpdateObserver>();
    m_observer->OnTick = [this](model::TTickUpdateObserver&, const model::TTickRec& tick) { TickHandler(tick); };
    createGrids();
    connectTrading();
    createCharts();
    connectLinkStatus();
    createChartTrading();
    createChartAlerts();
    connectActions();
    connectChartActions();
    applyTradeRights();
    m_lineTimer.setSingleShot(true);
    m_lineTimer.setInterval(kAccountLineMs);
    connect(&m_lineTimer, &QTimer::timeout, this, &TfrmExplorer::RebuildAccountLine);
    IdleTimer.setSingleShot(true);
    IdleTimer.setInterval(kIdleMs);
    connect(&IdleTimer, &QTimer::timeout, this, &TfrmExplorer::IdleTimerTimer);
    // Starting the feeds waits for the idle timer, which fires after the constructor has returned.
    IdleTimer.start();
}

TfrmExplorer::~TfrmExplorer()
{
    IdleTimer.stop();
    // Callbacks that capture this are removed here: the observer only if it was added, and each
    // trading callback by setting it to nullptr.
    m_dm.Links->Unlisten(m_linkListener);
    if (m_observing) m_dm.Ticks->RemoveObserver(m_observer.get());
    releaseAlerts();
    session::TClientTrading& t = *m_dm.Trading;
    t.OnCustomerChanged = t.OnProductsChanged = t.OnBillsChanged = t.OnPendingChanged = t.OnHistoryChanged =
        t.OnMailsChanged = t.OnSessionEnd = nullptr;
}

void TfrmExplorer::createLayout()
{
    auto* central = darkPage(this, "pnlWork");
    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(0, 0, 0, 0);
    splMain = new QSplitter(Qt::Vertical, central);
    splMain->setObjectName(QStringLiteral("splMain"));
    box->addWidget(splMain);

    splTop = new QSplitter(Qt::Horizontal, splMain);
    splTop->setObjectName(QStringLiteral("splTop"));
    pcQuotes = new QTabWidget(splTop);
    pcQuotes->setObjectName(QStringLiteral("pcQuotes"));
    pcQuotes->setTabPosition(QTabWidget::South);
    pnlChart = darkPage(splTop, "pnlChart");
    splTop->addWidget(pcQuotes);
    splTop->addWidget(pnlChart);
    // The quote tabs start at 394 pixels, and any extra width goes to the chart panel (stretch on
    // index 1).
    splTop->setSizes({394, 1000});
    splTop->setStretchFactor(1, 1);

    auto* bottom = darkPage(splMain, "pnlAccount");
    auto* lower = new QVBoxLayout(bottom);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(0);
    lblAccount = new QLabel(bottom);
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    SetTag(lblAccount, 99);
    lblAccount->setTextFormat(Qt::RichText);
    lblAccount->setFixedHeight(25);
    lblAccount->setStyleSheet(QStringLiteral("QLabel { color: #FFFFFF; background: #000000; padding-left: 4px; }"));
    lower->addWidget(lblAccount);
    pcAccount = new QTabWidget(bottom);
    pcAccount->setObjectName(QStringLiteral("pcAccount"));
    pcAccount->setTabPosition(QTabWidget::South);
    lower->addWidget(pcAccount);
    splMain->addWidget(splTop);
    splMain->addWidget(bottom);
    splMain->setStretchFactor(0, 1);
    // The upper part takes any extra height, and the account area starts at 201 pixels.
    splMain->setSizes({500, 201});
    setCentralWidget(central);
    setStyleSheet(QStringLiteral(
        "QMainWindow, QSplitter { background: #000000; }"
        "QTabWidget::pane { border: none; background: #000000; }"
        "QTabBar::tab { background: #2A2A2A; color: #D9D9D9; padding: 3px 10px; border: 1px solid #1B1B1B; }"
        "QTabBar::tab:selected { background: #474747; color: #FFA313; }"
        "QToolBar { background: #1E1E1E; border: none; spacing: 0px; }"
        "QToolBar QToolButton { color: #D9D9D9; min-height: 44px; padding: 1px 2px; font-size: 12px; }"
        "QToolBar QToolButton:checked { background: #474747; color: #FFA313; }"
        "QMenuBar { background: #1E1E1E; color: #D9D9D9; }"
        "QMenuBar::item:selected { background: #474747; }"));
}

void TfrmExplorer::createGrids()
{
    serial::TSYSResources* res = m_dm.Resources.get();
    auto setUp = [res](TLumColGrid& g) {
        g.SetResources(res);
        g.SetupLook();
        g.BuildTitles();
    };
    RateGrid = new TLumRateGrid(pcQuotes);
    setUp(*RateGrid);
    RateGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RateGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuQuote->popup(RateGrid->viewport()->mapToGlobal(at)); });
    // Selecting a quote row only records its symbol and display name in the window.
    RateGrid->OnSymbolSelected = [this](TLumRateGrid&, const std::string& symbol) {
        m_symbol = symbol;
        m_symbolName = m_dm.Products->GetSymbolName(symbol);
    };
    RateGrid->OnSymbolNewChart = [this](TLumRateGrid&, const std::string& s) { OpenChartFor(s); };
    pcQuotes->addTab(pageWith(pcQuotes, "tsTrade", RateGrid), QString::fromUtf8("交易品种"));
    RateGrid->SetProducts(m_dm.Products.get());

    RefRateGrid = new TLumRateGrid(pcQuotes);
    RefRateGrid->setObjectName(QStringLiteral("TLumRateGridRef"));
    // ReferenceMode is set before SetProducts, because the Reload inside SetProducts picks the Seq
    // range from it.
    RefRateGrid->ReferenceMode = true;
    setUp(*RefRateGrid);
    RefRateGrid->OnSymbolNewChart = [this](TLumRateGrid&, const std::string& s) { OpenChartFor(s); };
    pcQuotes->addTab(pageWith(pcQuotes, "tsReference", RefRateGrid), QString::fromUtf8("参考品种"));
    RefRateGrid->SetProducts(m_dm.Products.get());
    applyReferenceRule();

    OrderGrid = new TLumOrderGridS(pcAccount);
    setUp(*OrderGrid);
    // Products are set before the bills because SetBills reloads at once, and FillRow leaves every
    // row blank without products.
    OrderGrid->SetProducts(m_dm.Products.get());
    OrderGrid->OnBillSelected = [this](TLumOrderGridS&, const std::string& id, const std::string& stype) {
        m_billId = id;
        m_billStype = stype;
    };
    OrderGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OrderGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuPosition->popup(OrderGrid->viewport()->mapToGlobal(at)); });
    OrderGrid->SetAccount(m_dm.Customer.get());
    OrderGrid->SetBills(m_dm.Bills.get());
    pcAccount->addTab(pageWith(pcAccount, "tsPositions", OrderGrid), QString::fromUtf8("持仓订单"));

    PendGrid = new TLumPendOrderGridS(pcAccount);
    setUp(*PendGrid);
    PendGrid->SetProducts(m_dm.Products.get());
    PendGrid->SetBills(m_dm.Pending.get());
    pcAccount->addTab(pageWith(pcAccount, "tsPending", PendGrid), QString::fromUtf8("委托订单"));

    HistGrid = new TLumHistOrderGrid(pcAccount);
    setUp(*HistGrid);
    HistGrid->SetProducts(m_dm.Products.get());
    HistGrid->SetHistory(m_dm.Historys.get());
    // createHistoryPage places HistGrid, created above, into the history page below the search
    // strip.
    pcAccount->addTab(createHistoryPage(), QString::fromUtf8("交易记录"));

    pcAccount->addTab(darkPage(pcAccount, "tsNews"), QString::fromUtf8("市场新闻"));

    AccountGrid = new TLumAccountInfoGrid(pcAccount);
    setUp(*AccountGrid);
    AccountGrid->SetAccount(m_dm.Customer.get());
    pcAccount->addTab(pageWith(pcAccount, "tsAccountInfo", AccountGrid), QString::fromUtf8("账户信息"));
    createAlerts();
    pcAccount->setCurrentIndex(0);
    // The tab pages were named after the window was translated; their captions come now.
    TranslateForm(*m_dm.Resources, this);
    RebuildTitle();
}

QWidget* TfrmExplorer::createHistoryPage()
{
    QWidget* page = darkPage(pcAccount, "tsHistory");
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(4, 2, 4, 2);
    auto label = [page](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), page);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: #D9D9D9;"));
        return l;
    };
    // The fields default to today, from 00:00:00 to 23:59:59.
    const QDate today = QDate::currentDate();
    dtpStartDate = new QDateEdit(today, page);
    dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    dtpStartTime = new QTimeEdit(QTime(0, 0, 0), page);
    dtpStartTime->setObjectName(QStringLiteral("dtpStartTime"));
    dtpEndDate = new QDateEdit(today, page);
    dtpEndDate->setObjectName(QStringLiteral("dtpEndDate"));
    dtpEndTime = new QTimeEdit(QTime(23, 59, 59), page);
    dtpEndTime->setObjectName(QStringLiteral("dtpEndTime"));
    for (QDateEdit* d : {dtpStartDate, dtpEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    for (QTimeEdit* t : {dtpStartTime, dtpEndTime}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    btnSearch = new QPushButton(QString::fromUtf8("检索"), page);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    connect(btnSearch, &QPushButton::clicked, this, &TfrmExplorer::SearchHistory);
    strip->addWidget(label("lblStart", "开始时间 从:"));
    strip->addWidget(dtpStartDate);
    strip->addWidget(dtpStartTime);
    strip->addWidget(label("lblTo", "到"));
    strip->addWidget(dtpEndDate);
    strip->addWidget(dtpEndTime);
    strip->addWidget(btnSearch);
    strip->addStretch(1);
    box->addLayout(strip);
    box->addWidget(HistGrid);
    return page;
}

void TfrmExplorer::applyReferenceRule()
{
    m_referenceShown = false;
    {
        serial::TLumCollection::Guard guard(*m_dm.Products);
        for (int i = 0; i < m_dm.Products->Count(); ++i)
            if (m_dm.Products->Items(i)->Seq >= 1000) m_referenceShown = true;
    }
    pcQuotes->tabBar()->setVisible(m_referenceShown);
    if (!m_referenceShown) pcQuotes->setCurrentIndex(0);
}

void TfrmExplorer::connectTrading()
{
    session::TClientTrading& t = *m_dm.Trading;
    // A customer change redraws the title, the account grid and the account line together.
    t.OnCustomerChanged = [this] {
        RebuildTitle();
        AccountGrid->FillAll();
        RebuildAccountLine();
    };
    t.OnProductsChanged = [this] {
        RateGrid->Reload();
        applyReferenceRule();
        // The reference board is reloaded only while its tab is shown; the rule was recomputed on
        // the line before.
        if (m_referenceShown) RefRateGrid->Reload();
    };
    t.OnBillsChanged = [this] {
        OrderGrid->Reload();
        if (ChartTrades) ChartTrades->Refresh();
    };
    t.OnPendingChanged = [this] {
        PendGrid->Reload();
        if (ChartTrades) ChartTrades->Refresh();
    };
    t.OnHistoryChanged = [this] {
        HistGrid->Reload();
        if (ChartTrades) ChartTrades->HistoryChanged();
    };
    t.OnMailsChanged = [this] {
        if (m_dm.Mails->Count() > 0 && Hooks.BroadcastDialog) Hooks.BroadcastDialog();
    };
    // The push arrives inside the link's handler; the window ends the program from its own queue.
    t.OnSessionEnd = [this] { QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kLogoutMessage))); };
}

void TfrmExplorer::RebuildTitle()
{
    const auto& c = *m_dm.Customer;
    // Accounts with itype 0 are labelled practice and any other value live. The text comes from
    // resources, with a GBK fallback.
    const std::string kind = m_dm.Resources->GetText("", c.itype == 0 ? "PRACTICE" : "LIVE",
                                                     core::Utf8ToGbk(c.itype == 0 ? "模拟账户" : "真实账户"));
    // snprintf cuts a title longer than 1023 bytes.
    char title[1024];
    std::snprintf(title, sizeof title, "%s (%s) %s(%s)", m_dm.Distribution->SoftName.c_str(), kind.c_str(),
                  c.CustId.c_str(), c.FirstName.c_str());
    setWindowTitle(FromGbk(title));
}

double TfrmExplorer::forceSellLevel() const
{
    std::string text;
    m_dm.SysParams->GetParamStr("Account_ForceSell", "70", text);
    bool found = false;
    const double v = core::LeadingNumber(text, &found);
    // When LeadingNumber finds no number in the parameter text, 70 is used.
    return found ? v : 70.0;
}

void TfrmExplorer::RebuildAccountLine()
{
    // Stopping the timer cancels a pending deferred rebuild, since this call already does that
    // work.
    m_lineTimer.stop();
    const QString line = BuildAccountLine(*m_dm.Customer, forceSellLevel());
    // The label is set only when its text differs, so an unchanged line causes no new setText.
    if (line != lblAccount->text()) lblAccount->setText(line);
}

void TfrmExplorer::IdleTimerTimer()
{
    // The timer is single-shot; stopping it also covers a direct call made while it is still
    // pending.
    IdleTimer.stop();
    // The observer and alerts are set up once, guarded by m_observing. The quote link, push, first
    // chart, news and close-all visibility are redone on every call.
    if (!m_observing) {
        m_dm.RegisterTickObservers();
        m_dm.Ticks->AddObserver(m_observer.get());
        m_observing = true;
        if (!m_dm.Alerts->IsOpen()) {
            m_dm.OpenAlerts();
            // The list, the chart lines and the formula alerts take the alerts read at sign-in.
            if (m_dm.Alerts->OnChanged) m_dm.Alerts->OnChanged();
        }
    }
    m_dm.ConnectQuotes(true);
    m_dm.Trading->StartPush();
    // A first chart for the first product opens only when the chart hook is set and HasChart, if
    // set, reports no chart.
    if (m_dm.Products->Count() > 0 && Hooks.OpenChart && !(Hooks.HasChart && Hooks.HasChart()))
        OpenChartFor(m_dm.Products->Items(0)->Symbol);
    if (Hooks.StartNews) Hooks.StartNews();
    actTrade_CloseALL->setVisible(m_dm.BatchCloseAll);
}

void TfrmExplorer::TickHandler(const model::TTickRec& tick)
{
    RateGrid->ApplyTick(tick);
    if (m_referenceShown) RefRateGrid->ApplyTick(tick);
    ChartMng->BroadcastTick(tick);
    ChartTrades->TickArrived(tick);
    if (FormulaAlertRunner) FormulaAlertRunner->TickArrived(tick);
    // Position, pending and account figures update only when either bill collection is flagged
    // Changed.
    if (!m_dm.Bills->Changed && !m_dm.Pending->Changed) return;
    OrderGrid->ApplyTick(tick);
    PendGrid->ApplyTick(tick);
    AccountGrid->RefreshValues();
    // The account line is rebuilt at most once per kAccountLineMs. A running timer is left alone,
    // so a burst of ticks gives one rebuild.
    if (!m_lineTimer.isActive()) m_lineTimer.start();
}

bool TfrmExplorer::event(QEvent* e)
{
    if (e->type() == QEvent::Type(kLogoutMessage)) {
        // Marks the close as expected, so closeEvent accepts it without asking.
        m_terminating = true;
        if (Hooks.Terminate) Hooks.Terminate();
        else QCoreApplication::exit(0);
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmExplorer::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The account line is filled as soon as the window appears, without waiting for a tick or a
    // customer change.
    RebuildAccountLine();
}

void TfrmExplorer::closeEvent(QCloseEvent* e)
{
    if (m_terminating) return e->accept();
    // The language file's text is data, not a format: only its first "%s" is filled, with the application
    // title, which the login window set to the distribution's product name.
    std::string text = m_dm.Resources->GetText("", "ResSigoffSysConfirmMessage", "Are you sure exit the %s ?");
    QString title = QGuiApplication::applicationDisplayName();
    if (title.isEmpty()) title = QString::fromLatin1(kAppTitle);
    // Only the first "%s" is replaced: "Are you sure exit the %s ?" with title "X" becomes "Are
    // you sure exit the X ?". A text without "%s" is shown unchanged.
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, ToGbk(title));
    // Answering no ignores the event, so the window stays open.
    if (AskYesNo(this, FromGbk(text))) e->accept();
    else e->ignore();
}

} // namespace zepora::ui
