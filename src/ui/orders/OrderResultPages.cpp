/*
 * Builds the three result pages of an order dialog and appends them, in the order waiting, success
 * and failure, to the caller's stacked widget after its entry pages. The struct only stores
 * pointers to the pages, labels and buttons. The owning dialog switches pages, fills the result
 * texts and connects the buttons after calling Build.
 */
#include "ui/orders/OrderResultPages.h"

#include "ui/common/FormTranslator.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zepora::ui {

namespace {

template <class W>
W* named(W* w, const char* name, int tag = 0)
{
    w->setObjectName(QString::fromLatin1(name));
    // A tag of 0 sets no tag, so only the controls given one (here 99) are tagged.
    if (tag) SetTag(w, tag);
    return w;
}

QWidget* page(QStackedWidget* pages, const char* name)
{
    // The page is created as a child of the stack and then added to it, so it lands after every
    // page added before.
    auto* w = named(new QWidget(pages), name);
    pages->addWidget(w);
    return w;
}

} // namespace

void OrderResultPages::Build(QStackedWidget* pages)
{
    tbsWaiting = page(pages, "tbsWaiting");
    Label25 = named(new QLabel(QString::fromUtf8("请等待,订单正在处理..."), tbsWaiting), "Label25", 99);
    Label18 = named(new QLabel(QString::fromUtf8("请等待系统回应,可能需要等一会"), tbsWaiting), "Label18", 99);
    RzButton4 = named(new QPushButton(QString::fromUtf8("取消操作"), tbsWaiting), "RzButton4");
    auto* w = new QVBoxLayout(tbsWaiting);
    QFont bold = Label25->font();
    bold.setBold(true);
    Label25->setFont(bold);
    w->addStretch();
    w->addWidget(Label25, 0, Qt::AlignHCenter);
    w->addWidget(Label18, 0, Qt::AlignHCenter);
    w->addStretch();
    w->addWidget(RzButton4, 0, Qt::AlignHCenter);

    tbsOK = page(pages, "tbsOK");
    // Label26 starts empty; the dialog writes the success text into it, and word wrap lets long
    // texts break across lines.
    Label26 = named(new QLabel(tbsOK), "Label26");
    Label26->setWordWrap(true);
    RzButton5 = named(new QPushButton(QString::fromUtf8("确定"), tbsOK), "RzButton5");
    auto* ok = new QVBoxLayout(tbsOK);
    // Stretch 1 gives the label the free height and keeps the button at the bottom.
    ok->addWidget(Label26, 1);
    ok->addWidget(RzButton5, 0, Qt::AlignHCenter);

    tbsFailed = page(pages, "tbsFailed");
    Label27 = named(new QLabel(tbsFailed), "Label27", 99);
    Label27->setWordWrap(true);
    RzButton6 = named(new QPushButton(QString::fromUtf8("确定"), tbsFailed), "RzButton6");
    auto* failed = new QVBoxLayout(tbsFailed);
    failed->addWidget(Label27, 1);
    failed->addWidget(RzButton6, 0, Qt::AlignHCenter);
}

} // namespace zepora::ui
