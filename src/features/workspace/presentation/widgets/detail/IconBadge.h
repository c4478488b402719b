#pragma once

#include "widgets/Icons.h"

#include <QWidget>

namespace theme {
enum class Color;
}

// An icon centred on a rounded square or a disc: the empty-state card's badge, a summary section's icon on its
// tinted square. It takes no input.
class IconBadge : public QWidget
{
public:
    struct Look
    {
        int size;
        int iconSize;
        int radius;        // -1: a disc
        theme::Color fill;
        double fillShare;  // the fill colour's share (1: the colour itself)
        theme::Color icon;
    };

    IconBadge(Icons::Icon icon, const Look &look, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icons::Icon m_icon;
    Look m_look;
};
