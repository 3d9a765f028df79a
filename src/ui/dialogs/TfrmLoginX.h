#pragma once

#include <QColor>
#include <QDialog>
#include <QPoint>

#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

class ClickLabel;

// The first window: a borderless picture window where the user picks account type and language, types
// account and password, accepts the agreement when the operator supplies one, optionally sets proxy and
// line, and signs in. Ends with Accepted only when the sign-in and the session load both succeeded.
class TfrmLoginX : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 516;
    static constexpr int kHeight = 324;
    static constexpr int kCaptionBand = 120; // the top band drags the window

    explicit TfrmLoginX(session::TAppDM& dm, QWidget* parent = nullptr);

    // Handlers, public so the terminal's tools and tests can drive the window as a user would.
    void BitBtn4Click();
    void cmblanguageChange();
    void Label4Click();
    void lblConfirmClick();
    void lblHomePageClick();
    void BitBtn1Click();
    void Image2Click();

    // True where a press starts moving the window: the top band outside the close mark (grown by one pixel).
    static bool IsCaptionPoint(const QPoint& point, const QRect& closeMark, int width);

    static QColor WarningColor() { return QColor(1, 52, 90); }

    QLabel* Image1 = nullptr;
    ClickLabel* Image2 = nullptr;
    QLabel *Label3, *Label2, *Label9, *Label10, *Label12;
    ClickLabel *Label4, *lblConfirm, *Label13, *lblHomePage;
    QComboBox *cmbtype, *cmblanguage, *cmbUser;
    QLineEdit* edtPwd;
    QCheckBox *chbRemind, *chbConfirm;
    QPushButton* BitBtn4;
    QProgressBar* ProgressBar1;
    QFrame* pnOption;
    QLabel *Label5, *Label6, *Label7, *Label8, *Label1, *Label11;
    QComboBox *ComboBox1, *cmbNet, *cmbServer;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton* AdvGlowButton2;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void buildNetworkPanel();
    void FormCreate();
    void fillFromConfig();
    bool storeNetworkPanel();
    void paintLabel(QWidget* label, const QColor& color);
    void saveChoices(int server, int line);
    std::string shipped(const std::string& name) const;

    session::TAppDM& m_dm;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace zepora::ui
