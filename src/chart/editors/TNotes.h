#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::chart {

// The usage notes of a formula ("指标用法"): a text to read or rewrite. "保存" closes with kSaved,
// "关闭" with kClosed; "清除" empties the text.
class TNotes : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClosed = 1; // the toolkit's OK
    static constexpr int kSaved = 6;  // the toolkit's Yes

    explicit TNotes(QWidget* parent = nullptr, serial::TSYSResources* resources = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace zepora::chart
