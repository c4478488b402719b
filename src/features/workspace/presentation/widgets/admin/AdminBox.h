#pragma once

#include <QWidget>

#include <optional>

namespace theme {
enum class Color;
}

// A rounded box in one fill, with a one-pixel border when given: the detail pane's value boxes and device cards.
// Children lay out inside it as in any widget.
class AdminBox : public QWidget
{
    Q_OBJECT
public:
    AdminBox(theme::Color fill, std::optional<theme::Color> border, int radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    theme::Color m_fill;
    std::optional<theme::Color> m_border;
    int m_radius;
};
