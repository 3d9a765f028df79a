#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::chart {

// The indicator text dialog: an indicator's full text to edit under a caption, with a test compile
// (test data without volume) that answers "编译通过" or "代码错误".
class TfrmIndContent : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIndContent(QWidget* parent = nullptr, serial::TSYSResources* resources = nullptr);

    // Shows `text` (code page 936) under `caption`; on "确定" the edited text replaces it and the
    // answer is true.
    bool Execute(const QString& caption, std::string& text);
    // Shows a text to edit without running the dialog (Execute does this first).
    void SetText(const std::string& text);
    std::string Text() const;
    // The "编译" button: the answer in a notice, the caret on a failing line.
    bool Compile();

    QPlainTextEdit* mmConent = nullptr;
    QPushButton* btnCompile = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    serial::TSYSResources* m_resources;
};

} // namespace zepora::chart
