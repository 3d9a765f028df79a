#pragma once

#include <QDialog>
#include <QString>

#include <string>
#include <string_view>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace zepora::model {
class TSoftDistribution;
}
namespace zepora::serial {
class TSYSResources;
}

namespace zepora::ui {

// The about box: the dealer's picture, the product and dealer names, the program's version and the
// dealer's statement. The statement is the distribution's own HTML, shown by a viewer that fetches
// nothing and runs nothing.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    // `version` is "major.minor.release.build"; `resources` may be null (design texts stay).
    TfrmAbout(const model::TSoftDistribution& distribution, serial::TSYSResources* resources,
              const std::string& version, QWidget* parent = nullptr);

    // Shows the box modally with the running program's version.
    static void ShowAbout(const model::TSoftDistribution& distribution, serial::TSYSResources* resources,
                          QWidget* parent = nullptr);
    // "Version: %d.%d%d Build %d" of a four-part version; empty when it is not one.
    static QString VersionLine(std::string_view version);
    // The statement with every "<CompShortName>" (any letter case) replaced by the escaped short name.
    static QString StatementHtml(const model::TSoftDistribution& distribution);

    QLabel *Image1, *Label1, *Label2, *Label3, *Label4;
    QTextBrowser* Memo1;
    QPushButton* btnOK;
};

} // namespace zepora::ui
