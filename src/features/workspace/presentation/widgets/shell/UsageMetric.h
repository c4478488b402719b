#pragma once

#include <QWidget>

class QLabel;
class UsageDetailText;

namespace theme {
enum class Color;
}

// One allowance of the sidebar: the label and value in a row, a thin bar filled over the ratio, the detail under it.
class UsageMetric : public QWidget
{
    Q_OBJECT
public:
    explicit UsageMetric(QWidget *parent = nullptr);

    /// ratio is clamped to 0..1.
    void setValues(const QString &label, const QString &value, const QString &detail, double ratio,
                   theme::Color barColor);

    [[nodiscard]] QString label() const;
    [[nodiscard]] QString value() const;
    [[nodiscard]] QString detail() const;
    [[nodiscard]] double ratio() const;

private:
    class Bar;
    QLabel *m_label;
    QLabel *m_value;
    Bar *m_bar;
    UsageDetailText *m_detail;
};
