#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::chart {

// "对象列表": the chart's template indicators with check boxes; the checked ones stay on the chart.
class TfrmChartObjs : public QDialog {
    Q_OBJECT
public:
    struct Row {
        std::string name;  // code page 936
        std::string title; // code page 936; empty for a name the library lacks
    };

    TfrmChartObjs(QWidget* parent, serial::TSYSResources* resources);

    // One checked row per template name.
    void SetRows(const std::vector<Row>& rows);
    // The names of the rows left unchecked, in row order.
    std::vector<std::string> Unchecked() const;

    QTreeWidget* lvObjs = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    serial::TSYSResources* m_resources;
    std::vector<std::string> m_names;
};

} // namespace zepora::chart
