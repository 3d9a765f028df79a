#pragma once

#include <QWidget>

class QLabel;
class QTextBrowser;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::ui {

// One news item: its time and title in a strip at the top, its description below. The description is
// shown inert: nothing in it runs, no picture or other resource is loaded from anywhere, and a link opens
// in the user's browser only when it is an http or https address. A double click in it closes the window,
// which is kept for the next item.
class TFormNewsDetail : public QWidget {
    Q_OBJECT
public:
    // `resources` (may be null) translates the texts; `owner` is the window it is centred over.
    TFormNewsDetail(serial::TSYSResources* resources, QWidget* owner);

    QLabel* Label1;
    QTextBrowser* HTMLViewer;

    // Shows the heading as plain text and the description as HTML, then the window (not modal).
    void ShowItem(const QString& heading, const QString& html);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openLink(const QUrl& url);

    bool m_placed = false;
};

} // namespace zepora::ui
