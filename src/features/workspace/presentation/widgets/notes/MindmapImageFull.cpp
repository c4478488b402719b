/*
 * Lays round buttons and a hint over a zoomable picture inside a painted card. The zoom and reset
 * buttons call zoom() and reset(), which hand straight on to the viewer, so the scale is held
 * there and not in this widget. Since the overlays share the viewer's area, no layout is used:
 * resizeEvent() places each child by hand.
 */
#include "features/workspace/presentation/widgets/notes/MindmapImageFull.h"

#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "theme/NotesStyle.h"
#include "widgets/Card.h"
#include "widgets/CircleIconButton.h"
#include "widgets/ImageFullscreenDialog.h"
#include "widgets/ZoomPanView.h"

#include <QFontMetrics>
#include <QPainter>

namespace sn = theme::notes;

namespace {

// "드래그로 이동 · 버튼으로 확대" on a translucent dark pill.
class HintPill : public QWidget
{
public:
    explicit HintPill(QWidget *parent) : QWidget(parent)
    {
        // The hint lies over the viewer, so a drag that begins on it must fall through to the
        // widget below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(QFontMetrics(theme::text::NoteHint.font()).horizontalAdvance(notes_texts::dragHint()) + 2 * sn::HintPaddingH,
                     sn::HintHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // NoteHintPill capsule, NoteHint label
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::NoteHintPill));
        // A radius of half the height makes both ends full half circles.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setFont(theme::text::NoteHint.font());
        p.setPen(theme::color(theme::text::NoteHint.color));
        p.drawText(rect(), Qt::AlignCenter, notes_texts::dragHint());
    }
};

} // namespace

MindmapImageFull::MindmapImageFull(const QImage &image, QWidget *parent)
    : QWidget(parent),
      m_viewer(new ZoomPanView(theme::style::NoteImageCardZoom, this)),
      m_fullscreen(new CircleIconButton(Icons::Icon::Fullscreen, notes_texts::fullscreen(), theme::style::LightRoundButton,
                                        {}, this)),
      m_plus(new CircleIconButton(Icons::Icon::Plus, notes_texts::zoomIn(), theme::style::DarkRoundButton,
                                  [this]() { zoom(sn::ZoomStep); }, this)),
      m_minus(new CircleIconButton(Icons::Icon::Minus, notes_texts::zoomOut(), theme::style::DarkRoundButton,
                                   [this]() { zoom(1 / sn::ZoomStep); }, this)),
      m_focus(new CircleIconButton(Icons::Icon::Focus, notes_texts::zoomReset(), theme::style::DarkRoundButton,
                                   [this]() { reset(); }, this)),
      m_hint(new HintPill(this))
{
    m_viewer->setImage(image);
    m_viewer->setAccessibleName(notes_texts::mindmap());
    // The full-screen view gets the picture as decoded here; its own zoom starts afresh and is not carried back.
    m_fullscreen->setAction([this]() { ImageFullscreenDialog::open(this, m_viewer->image(), notes_texts::mindmap()); });
    // The viewer covers the area the overlays stand in, so they must be stacked above it to be
    // seen and clicked.
    for (QWidget *over : QList<QWidget *>{m_fullscreen, m_plus, m_minus, m_focus, m_hint})
        over->raise();
}

// The minus button passes the reciprocal of the plus button's step: a step of 1.25 would pair with
// 0.8, so one press of each cancels out unless a scale limit cuts one short.
void MindmapImageFull::zoom(double factor)
{
    m_viewer->zoomBy(factor);
}

void MindmapImageFull::reset()
{
    m_viewer->reset();
}

double MindmapImageFull::scale() const
{
    return m_viewer->scale();
}

void MindmapImageFull::resizeEvent(QResizeEvent *)
{
    // One pixel on each side stays free of the viewer, so the card's outermost line remains
    // visible.
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    m_viewer->setGeometry(inside);
    const int inset = sn::OverlayInset;
    // QRect::right() is the last pixel inside, hence the + 1. With right() 300, an inset of 10 and
    // a button 40 wide, x is 251: the button covers 251 to 290 and leaves exactly 10 pixels.
    m_fullscreen->move(inside.right() - inset - m_fullscreen->width() + 1, inside.top() + inset);
    // The column is built upwards: y starts just below the lowest button's place, and each turn
    // takes off a height, places the button, then takes off the gap. The first in the list
    // therefore ends up lowest.
    int y = inside.bottom() - inset + 1;
    for (CircleIconButton *button : {m_focus, m_minus, m_plus}) {
        y -= button->height();
        button->move(inside.right() - inset - button->width() + 1, y);
        y -= sn::ZoomGap;
    }
    m_hint->move(inside.left() + inset, inside.bottom() - inset - m_hint->height() + 1);
}

void MindmapImageFull::paintEvent(QPaintEvent *)
{
    // the white NoteBlockCard the viewer lies in
    QPainter p(this);
    Card::paint(p, QRectF(rect()), theme::style::NoteBlockCard);
}
