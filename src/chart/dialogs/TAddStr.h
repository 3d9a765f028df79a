#pragma once

#include "chart/control/TGPTypes.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::chart {

// The text tool's dialog "添加文字": the text, its colour (a swatch that opens the colour dialog) and
// its size in points.
class TAddStr : public QDialog {
    Q_OBJECT
public:
    TAddStr(QWidget* parent, serial::TSYSResources* resources);

    // Shows the dialog filled from `text`; on OK `text` takes what was entered. False when cancelled.
    static bool Ask(QWidget* parent, serial::TSYSResources* resources, TToolText& text);

    void SetValues(const TToolText& text);
    TToolText Values() const;
    QColor Colour() const { return m_colour; }
    void SetColour(const QColor& colour);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* FColor = nullptr;
    QSpinBox* edSize = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void chooseColour();

    QColor m_colour;
};

} // namespace zepora::chart
