#pragma once

#include <QScrollArea>

// The kit's scroll area: it shows nothing of its own (no frame, a viewport that lets the page's ground through),
// its content as wide as the area (so no horizontal bar) and as tall as it needs; where asked, the kit's thin
// vertical bar in place of the platform's, its thumb drawn for a light or a dark ground. It takes no focus itself
// and follows the keyboard focus: a control inside it that takes the focus by a key (Tab, in a dialog too) or from
// the program is scrolled into view.
class ContentScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    enum class Bar { Platform, Thin, ThinOnDark };

    explicit ContentScrollArea(Bar bar, QWidget *parent = nullptr);

    /// Takes content (setWidget) and lets the ground show through it too: setWidget turns its fill on.
    void setContent(QWidget *content);

    /// When control takes the keyboard focus, shown (a larger widget round it: an agreement's whole row for its
    /// tick) is what scrolls into view.
    static void showWithFocus(QWidget *control, QWidget *shown);
};
