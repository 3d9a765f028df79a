#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace zepora::formula {
class TGS;
}
namespace zepora::serial {
class TSYSResources;
}

namespace zepora::chart {

class FormulaHighlighter;

// The formula editor ("公式编辑器"): the formula in Memo1 with its name and title kept in step with the
// TECHNAME and TECHTITLE lines, a test compile against six bars of test data that puts the caret on the
// failing line, the function list with the help of the selected function, and the caret position.
// The caller fills Memo1 (SetFormulaText), runs the dialog and on OK takes FormulaText().
class TEditFunc1 : public QDialog {
    Q_OBJECT
public:
    explicit TEditFunc1(QWidget* parent = nullptr, serial::TSYSResources* resources = nullptr);
    ~TEditFunc1() override;

    // Code page 936, lines separated by CR LF.
    void SetFormulaText(const std::string& text);
    std::string FormulaText() const;
    // Shows a compile error in Memo2 and puts the caret on the line it names.
    void ShowCompileError(const std::string& error);

    QLineEdit* Name = nullptr;
    QLineEdit* Title = nullptr;
    QCheckBox* drawk = nullptr;
    QPushButton* FlatGP1 = nullptr; // 取消
    QPushButton* FlatGP2 = nullptr; // 确定
    QPushButton* FlatGP3 = nullptr; // 大写
    QPushButton* FlatGP4 = nullptr; // 编译
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QListWidget* FuncList = nullptr;
    QStatusBar* sb1 = nullptr;
    QPlainTextEdit* Notes = nullptr; // the function help, hidden
    FormulaHighlighter* Highlighter = nullptr;
    // The status bar's five panels: caret line, caret column, three spare.
    std::array<QLabel*, 5> Panels{};

    // The button actions, as the buttons run them.
    void UpperCase();
    bool Compile();
    void Accept();
    void ShowHelp(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QWidget* buildHeader();
    void fillFunctionList();
    void syncFromMemo();
    void nameChanged();
    void titleChanged();
    void drawkClicked();
    void showCaret();
    QString text(const char* key, const char* chinese) const;

    serial::TSYSResources* m_resources;
    std::unique_ptr<formula::TGS> m_engine; // the function table and the highlighter's names
    bool m_syncing = false;
};

} // namespace zepora::chart
