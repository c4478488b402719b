#pragma once

#include <QWidget>

class QPainter;

namespace theme {
enum class Color;
}

// A small rounded badge with a short text in one colour on a background of another: the row's "결제실패",
// "환불" and "탈퇴예약", a device's state, a count.
class MiniBadge : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QString text;
        theme::Color fg;
        theme::Color bg;
        bool operator==(const Look &) const = default;
    };

    explicit MiniBadge(Look look, QWidget *parent = nullptr);

    [[nodiscard]] const Look &look() const { return m_look; }
    [[nodiscard]] QSize sizeHint() const override;

    /// The badge's size for text.
    [[nodiscard]] static QSize sizeFor(const QString &text);
    /// Draws a badge with its top left at topLeft, for a widget that paints its own (a list row).
    static void paint(QPainter &p, const QPoint &topLeft, const Look &look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};
