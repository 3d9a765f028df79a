#pragma once

#include <QTextDocument>

namespace zepora::ui {

// A document for markup that comes from outside (a news description, a dealer's statement). Every picture,
// style sheet or page it asks for is answered at once with an empty one, so nothing is read from a file,
// a device or the network, and nothing can block. The empty picture must be a real one: given none, or
// bytes that decode to none, the document falls back to reading the name as a local file.
class InertDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace zepora::ui
