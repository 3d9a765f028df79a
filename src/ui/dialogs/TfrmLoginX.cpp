/*
 * Builds the frameless login window from absolute pixel positions: the account controls over a
 * drawn or shipped background, a hidden network and proxy panel laid over the lower part, and
 * click labels for registration, network settings, the agreement and the home page. The
 * constructor runs buildControls, buildNetworkPanel and then FormCreate, and that order matters
 * because FormCreate fills widgets from both builders with values from the data module's
 * distribution and config objects. Having no frame, the window supplies its own close mark and
 * drags from a top band, through the window manager where it can and by hand otherwise.
 */
#include "ui/dialogs/TfrmLoginX.h"

#include "core/Paths.h"
#include "serial/TSYSResources.h"
#include "session/TAppDM.h"
#include "ui/common/ClickLabel.h"
#include "ui/common/FormTranslator.h"
#include "ui/common/GbkText.h"
#include "ui/common/ShippedFiles.h"
#include "ui/dialogs/LoginBackground.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <QWindow>

namespace zepora::ui {
namespace {

// Account names are upper case whatever the user types.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Converting in place and always answering Acceptable means no input is ever refused;
        // lower-case letters just turn upper case as typed.
        input = input.toUpper();
        return Acceptable;
    }
};

const QColor kLabelColor(0x3c, 0x46, 0x50);

// Names a widget and sets its geometry relative to its parent, returning it with its own type so
// the caller can go on configuring it.
template <class W>
W* place(W* widget, const char* name, int x, int y, int w, int h)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y, int w = 76)
{
    // Labels are 22 pixels high and right-aligned so their text ends against the control that
    // follows; Label3 at 92 with width 76 ends at 168, four pixels before its combo at 172.
    auto* l = place(new QLabel(QString::fromUtf8(text), parent), name, x, y, w, 22);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, kLabelColor);
    l->setPalette(palette);
    return l;
}

ClickLabel* link(QWidget* parent, const char* name, const char* text, int x, int y, int w = 100)
{
    // Links are click labels drawn blue and underlined; their clicked signal is wired in
    // buildControls.
    auto* l = place(new ClickLabel(QString::fromUtf8(text), parent), name, x, y, w, 22);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, QColor(0x1a, 0x5f, 0xb4));
    l->setPalette(palette);
    QFont font = l->font();
    font.setUnderline(true);
    l->setFont(font);
    return l;
}

QComboBox* dropDown(QWidget* parent, const char* name, std::initializer_list<const char*> items, int x, int y,
                    int w)
{
    auto* box = place(new QComboBox(parent), name, x, y, w, 24);
    for (const char* item : items) box->addItem(QString::fromUtf8(item));
    return box;
}

// A password shows one "*" per character, whatever bullet the platform style would draw.
void maskWithStars(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // The style property takes a character code, and 42 is the code of "*".
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

QPixmap closeMark()
{
    // A 17 by 17 transparent pixmap with a light cross from 4 to 13 on each axis, sized for the
    // 17-pixel Image2 it fills.
    QPixmap pixmap(17, 17);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xe8, 0xee, 0xf4), 2));
    p.drawLine(4, 4, 13, 13);
    p.drawLine(13, 4, 4, 13);
    return pixmap;
}

} // namespace

TfrmLoginX::TfrmLoginX(session::TAppDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm)
{
    setObjectName(QStringLiteral("frmLoginX"));
    SetTag(this, serial::TSYSResources::kNoTranslateTag);
    setWindowTitle(QStringLiteral("Zepora Trade System"));
    setFixedSize(kWidth, kHeight);
    buildControls();
    buildNetworkPanel();
    FormCreate();
    // Centres on the primary screen's available area; with no screen the position is left to Qt.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmLoginX::buildControls()
{
    Image1 = place(new QLabel(this), "Image1", 0, 0, kWidth, kHeight);
    // The drawn background is made first at the window size; FormCreate swaps in login.png when
    // that file loads.
    Image1->setPixmap(LoginBackground(size()));
    Image1->setScaledContents(true);
    // The close mark sits 6 pixels in from the top and right edges, hence x = kWidth - 17 - 6.
    Image2 = place(new ClickLabel(this), "Image2", kWidth - 17 - 6, 6, 17, 17);
    Image2->setPixmap(closeMark());

    Label3 = label(this, "Label3", "帐号类型", 92, 134);
    cmbtype = dropDown(this, "cmbtype", {"模拟账户", "实盘账户"}, 172, 133, 160);
    // Index 1 is only the starting choice; fillFromConfig replaces it with LastUserType when that
    // is in range.
    cmbtype->setCurrentIndex(1);
    Label4 = link(this, "Label4", "注册模拟帐号", 346, 134);
    Label2 = label(this, "Label2", "选择语言", 92, 164);
    cmblanguage = dropDown(this, "cmblanguage", {"English", "简体中文", "繁體中文"}, 172, 163, 160);
    cmblanguage->setCurrentIndex(1);
    Label13 = link(this, "Label13", "网络设置", 346, 164);
    Label9 = label(this, "Label9", "用户账户", 92, 194);
    cmbUser = place(new QComboBox(this), "cmbUser", 172, 193, 160, 24);
    cmbUser->setEditable(true);
    cmbUser->setInsertPolicy(QComboBox::NoInsert);
    // The validator is parented to cmbUser, so it goes away with the combo.
    cmbUser->lineEdit()->setValidator(new UpperCaseValidator(cmbUser));
    Label10 = label(this, "Label10", "用户密码", 92, 224);
    edtPwd = place(new QLineEdit(this), "edtPwd", 172, 223, 160, 24);
    maskWithStars(edtPwd);
    // The login button spans y 193 to 247, the full height of the user and password rows beside it
    // (223 + 24 = 247).
    BitBtn4 = place(new QPushButton(QString::fromUtf8("登录"), this), "BitBtn4", 346, 193, 92, 54);
    BitBtn4->setDefault(true);
    BitBtn4->setAutoDefault(true);

    chbRemind = place(new QCheckBox(this), "chbRemind", 172, 256, 18, 20);
    chbRemind->setChecked(true);
    Label12 = label(this, "Label12", "记住我?", 190, 255, 60);
    Label12->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    chbConfirm = place(new QCheckBox(this), "chbConfirm", 254, 256, 18, 20);
    lblConfirm = link(this, "lblConfirm", "同意入市协议", 272, 255, 110);

    lblHomePage = link(this, "lblHomePage", "", 12, 292, 320);
    SetTag(lblHomePage, serial::TSYSResources::kNoTranslateTag);
    ProgressBar1 = place(new QProgressBar(this), "ProgressBar1", 0, kHeight - 10, kWidth, 10);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    connect(Image2, &ClickLabel::clicked, this, &TfrmLoginX::Image2Click);
    connect(Label4, &ClickLabel::clicked, this, &TfrmLoginX::Label4Click);
    // The network-settings link and the panel's OK button both go to BitBtn1Click.
    connect(Label13, &ClickLabel::clicked, this, &TfrmLoginX::BitBtn1Click);
    connect(lblConfirm, &ClickLabel::clicked, this, &TfrmLoginX::lblConfirmClick);
    connect(lblHomePage, &ClickLabel::clicked, this, &TfrmLoginX::lblHomePageClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmLoginX::BitBtn4Click);
    // activated fires only on a user's choice, so FormCreate calls cmblanguageChange itself after
    // setting the index in code.
    connect(cmblanguage, &QComboBox::activated, this, &TfrmLoginX::cmblanguageChange);
}

void TfrmLoginX::buildNetworkPanel()
{
    // The panel starts at y 140 and runs to the bottom, covering the account controls from there
    // down while it is shown.
    pnOption = place(new QFrame(this), "pnOption", 0, 140, kWidth, kHeight - 140);
    pnOption->setFrameShape(QFrame::StyledPanel);
    pnOption->setAutoFillBackground(true);
    QPalette palette = pnOption->palette();
    palette.setColor(QPalette::Window, QColor(0xee, 0xf2, 0xf6));
    pnOption->setPalette(palette);
    QFrame* p = pnOption;
    Label5 = label(p, "Label5", "代理类型", 24, 12);
    ComboBox1 = dropDown(p, "ComboBox1", {"None", "HTTP", "SOCKS4", "SOCKS5"}, 104, 11, 140);
    Label6 = label(p, "Label6", "主机名称", 24, 42);
    Edit1 = place(new QLineEdit(p), "Edit1", 104, 41, 220, 24);
    Edit2 = place(new QLineEdit(p), "Edit2", 330, 41, 70, 24);
    Label7 = label(p, "Label7", "用户名称", 24, 72);
    Edit3 = place(new QLineEdit(p), "Edit3", 104, 71, 140, 24);
    Label8 = label(p, "Label8", "用户密码", 250, 72);
    Edit4 = place(new QLineEdit(p), "Edit4", 330, 71, 140, 24);
    // Shown masked like the account password; it is a secret all the same.
    maskWithStars(Edit4);
    Label1 = label(p, "Label1", "网络线路", 24, 102);
    cmbNet = dropDown(p, "cmbNet", {"自动选择", "电信线路", "联通线路"}, 104, 101, 140);
    Label11 = label(p, "Label11", "服务器", 250, 102);
    cmbServer = dropDown(p, "cmbServer", {"自动选择"}, 330, 101, 140);
    // AutoDefault is off so that focusing this button does not take the Enter key from the login
    // button.
    AdvGlowButton2 = place(new QPushButton(QString::fromUtf8("确定"), p), "AdvGlowButton2", 380, 140, 90, 28);
    AdvGlowButton2->setAutoDefault(false);
    pnOption->hide();
    connect(AdvGlowButton2, &QPushButton::clicked, this, &TfrmLoginX::BitBtn1Click);
}

std::string TfrmLoginX::shipped(const std::string& name) const
{
    return ShippedFilePath(m_dm.AppDirectory(), name);
}

void TfrmLoginX::FormCreate()
{
    pnOption->move(0, 140);
    const auto& dist = *m_dm.Distribution;
    // UserRegType 2 hides the register link; any other value shows it.
    Label4->setVisible(dist.UserRegType != 2);
    const std::string picture = shipped("login.png");
    if (!picture.empty()) {
        // A login.png that exists but does not load leaves the drawn background in place.
        QPixmap pixmap(QString::fromStdString(core::ToNativePath(picture)));
        if (!pixmap.isNull()) Image1->setPixmap(pixmap);
    }
    if (!dist.SoftName.empty()) QGuiApplication::setApplicationDisplayName(FromGbk(dist.SoftName));
    lblHomePage->setText(FromGbk(dist.CompHomepage));
    // Non-empty host names are appended after "自动选择", so index 0 is always the automatic choice
    // and empty names shift later ones up: with only hosts 1 and 3 set, they land at indices 1 and
    // 2.
    for (const std::string* name : {&dist.TradeHostName, &dist.TradeHostName2, &dist.TradeHostName3,
                                    &dist.TradeHostName4, &dist.TradeHostName5})
        if (!name->empty()) cmbServer->addItem(FromGbk(*name));
    cmbServer->setCurrentIndex(0);
    // LastServer is taken only when it indexes an existing entry; otherwise the automatic entry
    // stays selected.
    if (m_dm.Config->LastServer >= 0 && m_dm.Config->LastServer < cmbServer->count())
        cmbServer->setCurrentIndex(m_dm.Config->LastServer);
    const int language = cmblanguage->findText(FromGbk(m_dm.Config->LanguageName), Qt::MatchExactly);
    // A LanguageName not found exactly in the list falls back to index 1, the simplified Chinese
    // entry.
    cmblanguage->setCurrentIndex(language >= 0 ? language : 1);
    cmblanguageChange();
    fillFromConfig();
    // The agreement link and its checkbox appear only when confirm.rtf can be found.
    const bool agreement = !shipped("confirm.rtf").empty();
    lblConfirm->setVisible(agreement);
    chbConfirm->setVisible(agreement);
}

void TfrmLoginX::fillFromConfig()
{
    const auto& config = *m_dm.Config;
    if (config.LastUserType >= 0 && config.LastUserType < cmbtype->count()) cmbtype->setCurrentIndex(config.LastUserType);
    for (const auto& name : config.UserNames) cmbUser->addItem(FromGbk(name));
    if (cmbUser->count() > 0) {
        // With saved names, the last user is looked up by exact text; when it is absent or none
        // was saved the index becomes -1 and the edit text is cleared, so no name is prefilled.
        const int last = config.LastUser.empty() ? -1 : cmbUser->findText(FromGbk(config.LastUser), Qt::MatchExactly);
        cmbUser->setCurrentIndex(last);
        if (last < 0) cmbUser->setEditText(QString());
    }
    Edit1->setText(FromGbk(config.ProxyHost));
    // The port is always shown as a number, so a port of 0 shows as "0", not blank.
    Edit2->setText(QString::number(config.ProxyPort));
    Edit3->setText(FromGbk(config.ProxyUser));
    Edit4->setText(FromGbk(config.ProxyPassword));
    // Saved indices for proxy type and network line apply only when in range; otherwise the first
    // entries stay.
    if (config.ProxyIs >= 0 && config.ProxyIs < ComboBox1->count()) ComboBox1->setCurrentIndex(config.ProxyIs);
    if (config.LastNet >= 0 && config.LastNet < cmbNet->count()) cmbNet->setCurrentIndex(config.LastNet);
}

// A point drags the window when it lies in the top kCaptionBand pixels and outside the close mark
// grown by one pixel each way, so presses on or right beside the mark still reach it.
bool TfrmLoginX::IsCaptionPoint(const QPoint& point, const QRect& closeMark, int width)
{
    const QRect band(0, 0, width, kCaptionBand);
    return band.contains(point) && !closeMark.adjusted(-1, -1, 1, 1).contains(point);
}

void TfrmLoginX::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Other buttons, and presses outside the drag band, get the normal dialog handling.
    if (event->button() != Qt::LeftButton || !IsCaptionPoint(pos, Image2->geometry(), width())) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The window manager moves the window where it can; elsewhere it follows the mouse.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    m_dragging = true;
    // The offset between the cursor and the window corner is kept so the window follows the grab
    // point instead of jumping its corner to the cursor.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TfrmLoginX::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) move(event->globalPosition().toPoint() - m_dragOffset);
    else QDialog::mouseMoveEvent(event);
}

void TfrmLoginX::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends a manual drag, whichever button it was.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace zepora::ui
