/*
 * Shows the customer's dividend fund movements between two chosen moments in a grid, with their
 * total and the dealer's daily rate underneath. The constructor builds the search row, grid and
 * footer, sets the period from yesterday at 00:00:00 to today at 23:59:59, and arms a one-shot
 * timer. The first time the dialog is shown, that timer runs the search by itself. The search
 * sends a fund query of type "DV" for the signed-in customer, fills the owned fund list, and the
 * grid, total and rate labels are redrawn from it. Captions come from the language table through
 * sectionText, falling back to built-in defaults.
 */
#include "ui/account/TfrmAccountDV.h"

#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "model/TCustFund_Query.h"
#include "model/TCustFunds.h"
#include "model/TCustomerItem.h"
#include "model/TSYSParams.h"
#include "session/TAppDM.h"
#include "ui/account/AccountForm.h"
#include "ui/common/FormTranslator.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace zepora::ui {
namespace {
// Shared by the date and time pickers, which both take a display format.
template <class Edit>
Edit* makePicker(QWidget* parent, const char* name, const char* format)
{
    auto* edit = new Edit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QString::fromLatin1(format));
    return edit;
}

std::string rateText(model::TSYSParams& params)
{
    std::string text;
    // Left empty when the parameter is absent, which DividendsPaid reads as no dividends and the
    // rate label shows as a blank rate.
    params.GetParamStr("SYSBalancePF", "", text);
    return text;
}

// Column 0 is an untitled running number. The widths add up to 557 pixels, which createGrid uses
// for the grid's minimum width.
const struct {
    const char* title;
    int width;
} kColumns[] = {{"", 22}, {"日期", 149}, {"金额", 116}, {"说明", 270}};
} // namespace

TfrmAccountDV::TfrmAccountDV(session::TAppDM* dm, QWidget* parent)
    : TfrmBaseDlgEx(dm, parent), m_funds(std::make_unique<model::TCustFunds>())
{
    setObjectName(QStringLiteral("frmAccountDV"));
    setWindowTitle(QString::fromUtf8("账户红利"));
    auto* layout = new QVBoxLayout(this);
    createSearchRow(layout);
    createGrid(layout);
    createFooter(layout);
    connect(AdvGlowButton1, &QPushButton::clicked, this, &TfrmAccountDV::AdvGlowButton1Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setSingleShot(true);
    // Single shot, and started only on the first show, so the automatic search runs at most once
    // per dialog.
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, &TfrmAccountDV::AdvGlowButton1Click);

    const QDate today = QDate::currentDate();
    dtpStartDate->setDate(today.addDays(-1));
    dtpEndDate->setDate(today);
    dtpStartTime->setTime(QTime(0, 0, 0));
    dtpEndTime->setTime(QTime(23, 59, 59));
    FormCreate();
    QStringList titles;
    for (int c = 0; c < 4; ++c)
        titles << (c == 0 ? QString() : sectionText(("GridTitle" + std::to_string(c)).c_str(), kColumns[c].title));
    StringGrid1->setHorizontalHeaderLabels(titles);
    // Right-aligned to sit over the amounts, which fillGrid also right-aligns.
    StringGrid1->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts with two empty rows, the same as a search that returned nothing.
    resetGrid(2);
}

TfrmAccountDV::~TfrmAccountDV() = default;

void TfrmAccountDV::createSearchRow(QVBoxLayout* layout)
{
    auto* search = new QHBoxLayout;
    layout->addLayout(search);
    dtpStartDate = makePicker<QDateEdit>(this, "dtpStartDate", "yyyy-MM-dd");
    dtpStartTime = makePicker<QTimeEdit>(this, "dtpStartTime", "HH:mm:ss");
    dtpEndDate = makePicker<QDateEdit>(this, "dtpEndDate", "yyyy-MM-dd");
    dtpEndTime = makePicker<QTimeEdit>(this, "dtpEndTime", "HH:mm:ss");
    dtpStartDate->setCalendarPopup(true);
    dtpEndDate->setCalendarPopup(true);
    AdvGlowButton1 = MakeButton(this, "AdvGlowButton1", "检索");
    search->addWidget(MakePlainLabel(this, "Label1", "开始时间 从:"));
    for (QWidget* w : std::initializer_list<QWidget*>{dtpStartDate, dtpStartTime}) search->addWidget(w);
    search->addWidget(MakePlainLabel(this, "Label2", "到"));
    for (QWidget* w : std::initializer_list<QWidget*>{dtpEndDate, dtpEndTime, AdvGlowButton1}) search->addWidget(w);
    search->addStretch();
}

void TfrmAccountDV::createGrid(QVBoxLayout* layout)
{
    StringGrid1 = new QTableWidget(0, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(16);
    // Both frame edges are added to the column widths, plus 20 pixels of slack below, so all four
    // columns fit without scrolling.
    int width = 2 * StringGrid1->frameWidth();
    for (int c = 0; c < 4; ++c) {
        StringGrid1->setColumnWidth(c, kColumns[c].width);
        width += kColumns[c].width;
    }
    StringGrid1->setMinimumSize(width + 20, 240);
    layout->addWidget(StringGrid1);
}

void TfrmAccountDV::createFooter(QVBoxLayout* layout)
{
    Label3 = MakePlainLabel(this, "Label3", "");
    Label4 = MakePlainLabel(this, "Label4", "");
    // Their texts are set at run time from sectionText with values spliced in.
    SetTag(Label3, 99);
    SetTag(Label4, 99);
    auto* footer = new QHBoxLayout;
    layout->addLayout(footer);
    footer->addWidget(Label3);
    footer->addSpacing(40);
    footer->addWidget(Label4);
    footer->addStretch();
    btnClose = MakeButton(this, "btnClose", "关闭");
    footer->addWidget(btnClose);
}

bool TfrmAccountDV::DividendsPaid(model::TSYSParams& params)
{
    // Whitespace around the value is trimmed first, so " 1.5 " still counts.
    const std::string text = core::Trim(rateText(params));
    if (text.empty()) return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A text that is no number pays nothing, as the dealer reads it.
    return ec == std::errc() && end == text.data() + text.size() && value != 0;
}

QString TfrmAccountDV::sectionText(const char* key, const char* utf8Default)
{
    // The default is converted to GBK so that both the table's text and the fallback go through
    // the same FromGbk conversion. Lookups use the form's object name as the section.
    const std::string def = core::Utf8ToGbk(utf8Default);
    auto* resources = Resources();
    return FromGbk(resources ? resources->GetText(objectName().toStdString(), key, def) : def);
}

void TfrmAccountDV::showEvent(QShowEvent* event)
{
    TfrmBaseDlgEx::showEvent(event);
    // Later shows of the same dialog leave the grid as it was.
    if (!m_shown) Timer2->start();
    m_shown = true;
}

void TfrmAccountDV::resetGrid(int rows)
{
    StringGrid1->clearContents();
    StringGrid1->setRowCount(rows);
}

double TfrmAccountDV::fillGrid()
{
    // Never fewer than two rows, so an empty or one-row result still shows the grid's usual
    // height.
    resetGrid(std::max(2, m_funds->Count()));
    double sum = 0;
    const auto cell = [this](int r, int c, const std::string& text, Qt::Alignment align = Qt::AlignLeft) {
        auto* item = new QTableWidgetItem(FromGbk(text));
        item->setTextAlignment(align | Qt::AlignVCenter);
        StringGrid1->setItem(r, c, item);
    };
    for (int k = 0; k < m_funds->Count(); ++k) {
        const model::TCustFundItem& f = *m_funds->Items(k);
        cell(k, 0, std::to_string(k + 1));
        // A zero time stamp shows as an empty cell, not a formatted zero date.
        cell(k, 1, f.DTLOG == 0 ? std::string() : core::FormatDateTime("yyyy-mm-dd hh:nn:ss", f.DTLOG));
        cell(k, 2, core::FormatPlain(2, true, "", f.AMOUNT), Qt::AlignRight);
        cell(k, 3, f.DES);
        // The total runs over every returned movement; with no rows it stays 0.
        sum += f.AMOUNT;
    }
    return sum;
}

void TfrmAccountDV::AdvGlowButton1Click()
{
    // Stopping the timer keeps a click made within the first half second from being followed by a
    // second, automatic search.
    Timer2->stop();
    // Emptied before the query, so a failed or impossible search leaves a blank grid instead of
    // stale rows.
    resetGrid(2);
    model::TCustomerItem* customer = Customer();
    session::TClientTrading* trading = Trading();
    // Without a signed-in customer or a trading link, nothing is queried and the footer labels
    // keep their previous text.
    if (!customer || !trading) return;
    model::TCustFund_Query query;
    query.CustId = customer->CustId;
    // Always asks under the "ROOT" company and for the "DV" fund type, over the picked start and
    // end moments.
    query.CompId = "ROOT";
    query.SubCust = 1;
    query.CustiType = customer->itype;
    query.stype = "DV";
    query.dtStart = DayOf(dtpStartDate->date(), dtpStartTime->time());
    query.dtEnd = DayOf(dtpEndDate->date(), dtpEndTime->time());
    // The button stays disabled while QueryFunds runs and is enabled again however the query ends.
    AdvGlowButton1->setEnabled(false);
    const bool ok = trading->QueryFunds(query, *m_funds);
    // On failure the grid is not filled and the total shown is 0.
    const double sum = ok ? fillGrid() : 0;
    AdvGlowButton1->setEnabled(true);
    Label3->setText(sectionText("DVIncome", "红利收益： %s")
                        .replace(QStringLiteral("%s"), QString::fromStdString(core::FormatPlain(2, true, "", sum))));
    std::string rate;
    if (AppDM() && AppDM()->SysParams) rate = rateText(*AppDM()->SysParams);
    // The rate is the raw parameter text, converted from GBK; it is blank when the system
    // parameters are not loaded.
    Label4->setText(sectionText("DVRate", "收益率(日)：万分之%s").replace(QStringLiteral("%s"), FromGbk(rate)));
    if (!ok) ShowInfo(this, sectionText("DVQueryFailed", "红利查询失败, 请稍后再试."));
}

} // namespace zepora::ui
