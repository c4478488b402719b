#pragma once

#include <QWidget>

class QPainter;
class QRectF;

namespace theme {
struct CardStyle;
}

// The app's white rounded card: the login screen's body, the forced-update card, the workspace card, every
// dialog's. Children lay out inside it as in any widget. The style is held by reference: pass a theme constant.
class Card : public QWidget
{
    Q_OBJECT
public:
    explicit Card(const theme::CardStyle &style, QWidget *parent = nullptr);

    /// Draws a card of that style into box, for a widget that paints several (a list of tiles).
    static void paint(QPainter &p, const QRectF &box, const theme::CardStyle &style);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const theme::CardStyle &m_st;
};
