#pragma once

#include <QScrollBar>

// The app's scroll bar: a thin rounded thumb on no track, without arrow buttons, in the theme's light grey (a
// shade darker under the mouse and while dragged); on a dark card, a faint white (a shade brighter). The platform's
// own bar takes the palette's button colour, which is near-black in this theme and hides its thumb. Give it to a
// scroll area with setVerticalScrollBar.
class ThinScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    /// What the bar is drawn over.
    enum class Ground { Light, Dark };

    explicit ThinScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    ThinScrollBar(Qt::Orientation orientation, Ground ground, QWidget *parent = nullptr);
    ~ThinScrollBar() override;

    [[nodiscard]] Ground ground() const { return m_ground; }

    /// Where the thumb stands, in the bar's own pixels (what a click or a drag hits).
    [[nodiscard]] QRect thumbRect() const;

protected:
    void sliderChange(SliderChange change) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Ground m_ground;
    QRect m_thumb;  // where the thumb stood at the latest change the bar was drawn again for
};
