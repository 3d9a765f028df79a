// The login window's handlers: language, sign-in and load, registration and the links.
#include "ui/dialogs/TfrmLoginX.h"

#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/Paths.h"
#include "core/TextUtils.h"
#include "serial/TSYSResources.h"
#include "session/TAppDM.h"
#include "ui/common/ClickLabel.h"
#include "ui/common/DesktopServices.h"
#include "ui/common/FormTranslator.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/dialogs/TfrmCustRegister.h"
#include "ui/dialogs/TfrmWarningDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace zepora::ui {

// Index 1 reads "Simplified.lng" and index 2 reads "Traditional.lng"; any other index, including
// -1 on an empty list, reads "English.lng". A file that shipped() finds is used first. When
// shipped() returns an empty path, the file of that name in the application directory is used
// instead. The resources are reloaded from that file and the whole form is translated again,
// because every text on the window may change.
void TfrmLoginX::cmblanguageChange()
{
    const int index = cmblanguage->currentIndex();
    const std::string name = index == 1 ? "Simplified" : index == 2 ? "Traditional" : "English";
    std::string path = shipped(name + ".lng");
    if (path.empty()) path = core::JoinPath({m_dm.AppDirectory(), name + ".lng"});
    auto& resources = *m_dm.Resources;
    resources.FileName = path;
    resources.LoadFromFile();
    TranslateForm(resources, this, objectName().toStdString());
    // The account-type texts come from the root section (an empty section name). The resources
    // hold GBK text, so the defaults are converted to GBK going in and the results are converted
    // back with FromGbk.
    cmbtype->setItemText(0, FromGbk(resources.GetText("", "PRACTICE", core::Utf8ToGbk("模拟账户"))));
    cmbtype->setItemText(1, FromGbk(resources.GetText("", "LIVE", core::Utf8ToGbk("真实账户"))));
    // The line names and the automatic choice are list items, which the form translation does not reach.
    const std::string section = objectName().toStdString();
    // Unlike the account types, these keys are read from the window's own section, named by its
    // object name.
    const auto text = [&](const char* key, const char* def) {
        return FromGbk(resources.GetText(section, key, core::Utf8ToGbk(def)));
    };
    cmbNet->setItemText(0, text("AutoSelect", "自动选择"));
    cmbNet->setItemText(1, text("LineA", "电信线路"));
    cmbNet->setItemText(2, text("LineB", "联通线路"));
    // Only the first server item, the automatic choice, is translated; the other server items keep
    // their text.
    cmbServer->setItemText(0, text("AutoSelect", "自动选择"));
}

// The text colour is changed on a copy of the widget's own palette, so every other colour role of
// the widget stays as it was.
void TfrmLoginX::paintLabel(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The toolkit's conversion error for a port that is not a number; nothing is stored or sent.
bool TfrmLoginX::storeNetworkPanel()
{
    // The text is trimmed before parsing, so " 8080 " gives 8080, while an empty field or "80x"
    // fails.
    bool ok = false;
    const int port = Edit2->text().trimmed().toInt(&ok);
    if (!ok) {
        ShowInfo(this, QStringLiteral("'%1' is not a valid integer value").arg(Edit2->text()));
        Edit2->setFocus();
        return false;
    }
    // The proxy fields are written only after the port has parsed, so a rejected port leaves the
    // stored proxy as it was; the text fields are stored as GBK.
    auto& config = *m_dm.Config;
    config.ProxyIs = ComboBox1->currentIndex();
    config.ProxyHost = ToGbk(Edit1->text());
    config.ProxyPort = port;
    config.ProxyUser = ToGbk(Edit3->text());
    config.ProxyPassword = ToGbk(Edit4->text());
    return true;
}

void TfrmLoginX::saveChoices(int server, int line)
{
    auto& config = *m_dm.Config;
    config.LanguageName = ToGbk(cmblanguage->currentText());
    config.LastUserType = cmbtype->currentIndex();
    // When the remember box is unchecked an empty account is stored, so the next start offers no
    // account.
    config.LastUser = chbRemind->isChecked() ? core::Trim(ToGbk(cmbUser->currentText())) : std::string();
    config.LastServer = server;
    config.LastNet = line;
    std::string msg;
    // The sign-in has succeeded; a configuration that cannot be written is logged, not a reason to stop.
    if (!config.SaveUserConfig(msg)) core::WriteLog("SaveUserConfig: " + msg);
}

void TfrmLoginX::BitBtn4Click()
{
    // Both warning labels are first reset to Label3's colour, so only the check that fails now
    // stays marked.
    const QColor normal = Label3->palette().color(QPalette::WindowText);
    paintLabel(Label10, normal);
    paintLabel(lblConfirm, normal);
    // The password is trimmed, so a password of only spaces counts as empty.
    const std::string password = core::Trim(ToGbk(edtPwd->text()));
    if (password.empty()) {
        paintLabel(Label10, WarningColor());
        edtPwd->setFocus();
        return;
    }
    // isVisibleTo(this) counts the checkbox whenever it would show with the window; when the
    // checkbox is hidden, there is no agreement and this check is skipped.
    if (chbConfirm->isVisibleTo(this) && !chbConfirm->isChecked()) {
        paintLabel(lblConfirm, WarningColor());
        chbConfirm->setFocus();
        const std::string sound = shipped("fengxian.wav");
        if (!sound.empty()) PlaySoundFile(sound);
        return;
    }
    // Every check above returns before anything is stored or sent.
    if (!storeNetworkPanel()) return;

    // The button stays disabled during the sign-in and the load, so a second click cannot start
    // another. Enable's destructor turns it back on at every return, accept() included.
    BitBtn4->setEnabled(false);
    struct Enable {
        QPushButton* button;
        ~Enable() { button->setEnabled(true); }
    } enableAgain{BitBtn4};

    int server = cmbServer->currentIndex();
    int line = cmbNet->currentIndex();
    std::string msg;
    const std::string user = core::Trim(ToGbk(cmbUser->currentText()));
    if (!m_dm.SignIn(user, password, msg, server, line, cmbtype->currentIndex())) {
        ShowInfo(this, FromGbk(msg));
        edtPwd->setFocus();
        return;
    }
    // The choices are saved as soon as the sign-in succeeds, so they are kept even when the load
    // fails afterwards.
    saveChoices(server, line);
    // The first callback sets the range 0..max and shows the bar, the second moves it, and the
    // third hides it at the end.
    const bool loaded = m_dm.LoadSession(
        [this](int max) {
            ProgressBar1->setRange(0, max);
            ProgressBar1->setValue(0);
            ProgressBar1->show();
        },
        [this](int position) { ProgressBar1->setValue(position); }, [this] { ProgressBar1->hide(); }, msg);
    if (loaded) {
        accept();
        return;
    }
    // A load that stopped half-way leaves no half-filled bar behind its message.
    ProgressBar1->hide();
    ShowInfo(this, FromGbk(msg));
}

void TfrmLoginX::Label4Click()
{
    const auto& dist = *m_dm.Distribution;
    // A UserRegType of 1 sends the user to the operator's registration page; any other value opens
    // the built-in registration dialog.
    if (dist.UserRegType == 1) {
        OpenUrl(dist.UserRegUrl);
        return;
    }
    std::string custId;
    const bool ok = TfrmCustRegister::ShowRegister(&m_dm, custId, this);
    // After a registration, the first account type is chosen and the returned id is filled in as
    // both the account and the password. After a cancel that still returned an id, only the
    // account is filled in.
    if (ok) {
        cmbtype->setCurrentIndex(0);
        cmbUser->setEditText(FromGbk(custId));
        edtPwd->setText(FromGbk(custId));
    } else if (!custId.empty()) {
        cmbUser->setEditText(FromGbk(custId));
    }
}

void TfrmLoginX::lblConfirmClick()
{
    // The dialog is modal and lives on the stack, so it is destroyed when exec() returns.
    TfrmWarningDlg dialog(&m_dm, this);
    dialog.exec();
}

void TfrmLoginX::lblHomePageClick()
{
    OpenUrl(m_dm.Distribution->CompHomepage);
}

void TfrmLoginX::BitBtn1Click()
{
    // isHidden, not isVisible: the state of the panel itself, also before the window is shown.
    pnOption->setVisible(pnOption->isHidden());
    // The panel is raised so that it draws over the controls it overlaps.
    if (!pnOption->isHidden()) pnOption->raise();
}

void TfrmLoginX::Image2Click()
{
    // Image2 is the close mark; the window ends with Rejected.
    reject();
}

} // namespace zepora::ui
