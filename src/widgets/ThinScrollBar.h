#pragma once

#include <QScrollBar>

// The app's scroll bar: a thin rounded thumb on no track, without arrow buttons, in the theme's light grey (a
// shade darker under the mouse and while dragged). The platform's own bar takes the palette's button colour, which
// is near-black in this theme and hides its thumb. Give it to a scroll area with setVerticalScrollBar.
class ThinScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ThinScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~ThinScrollBar() override;

    /// Where the thumb stands, in the bar's own pixels (what a click or a drag hits).
    [[nodiscard]] QRect thumbRect() const;
};
