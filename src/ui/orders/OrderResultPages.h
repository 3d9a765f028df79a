#pragma once

class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace zepora::ui {

// The waiting, success and failure pages that the new-order and close dialogs share.
struct OrderResultPages {
    QWidget* tbsWaiting = nullptr;
    QWidget* tbsOK = nullptr;
    QWidget* tbsFailed = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label18 = nullptr;
    QPushButton* RzButton4 = nullptr;
    QLabel* Label26 = nullptr;
    QPushButton* RzButton5 = nullptr;
    QLabel* Label27 = nullptr;
    QPushButton* RzButton6 = nullptr;

    // Adds the three pages to `pages`, after the entry pages.
    void Build(QStackedWidget* pages);
};

} // namespace zepora::ui
