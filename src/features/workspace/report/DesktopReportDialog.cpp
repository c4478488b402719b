/*
 * Lets the user choose a report's template, contents and format, and hands the choice to the
 * overlay that shows the dialog. The constructor builds the widgets and starts load(), which waits
 * for the last choice and then for the templates before the spinner gives way to the panes. Clicks
 * go through toggle(), selectTemplate() and setFormat(), which change a member and call refresh()
 * to write the state back into the widgets. The grid and the preview box read the dialog while
 * painting, and the first paint of a template is what makes pictureFor() fetch its picture.
 */
#include "features/workspace/report/DesktopReportDialog.h"

#include "core/Utf8.h"
#include "features/workspace/report/DesktopReportService.h"
#include "features/workspace/report/ReportTexts.h"
#include "features/workspace/suggestions/ClampedText.h"
#include "theme/ReportStyle.h"
#include "theme/WidgetStyle.h"
#include "widgets/AccessibleControl.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/FocusRing.h"
#include "widgets/LineIcon.h"
#include "widgets/OverlayHost.h"
#include "widgets/ProgressRing.h"
#include "widgets/ThemedLabel.h"
#include "widgets/ThinScrollBar.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace st = theme::report;

// A name that begins with a surrogate pair gives both of its UTF-16 units, since half a pair is
// not a drawable character. An empty name gives a question mark.
QString initialOf(const DesktopReportTemplate &t)
{
    return t.name.isEmpty() ? QStringLiteral("?") : t.name.left(t.name.at(0).isHighSurrogate() ? 2 : 1);
}

// A picture filling `box`, cropped to it; without one the template's first letter on a pale field.
void paintPicture(QPainter &p, const QRectF &box, const QImage &picture, const QString &initial, bool fit)
{
    // The clip, pen and font set below would otherwise leak into the caller's painting, which for
    // the grid goes on with the card's name and the next card.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(box, st::kCardRadius - 2, st::kCardRadius - 2);
    p.setClipPath(clip);
    if (picture.isNull()) {
        p.fillRect(box, st::thumbFill());
        p.setPen(st::thumbInitial());
        QFont font = st::kInitial.font();
        // The letter shrinks with the box and stops growing at the style's own size: a box 40 high
        // asks for 14 pixels, and gets fewer only if the style's size is smaller.
        font.setPixelSize(int(qMin(box.height() * 0.35, double(st::kInitial.pixelSize))));
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, initial);
    } else {
        const QSizeF size = picture.size();
        // The smaller ratio shows the whole picture, the larger one covers the whole box. For a
        // 200×200 picture in a 100×50 box, fitting scales by 0.25 to 50×50, while covering scales
        // by 0.5 to 100×100 and the clip cuts 25 off the top and the bottom.
        const double scale = fit ? qMin(box.width() / size.width(), box.height() / size.height())
                                 : qMax(box.width() / size.width(), box.height() / size.height());
        const QSizeF drawn = size * scale;
        const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                            drawn.height());
        // Only a fitted picture can leave strips of the box uncovered, so only then is the field
        // painted behind it.
        if (fit)
            p.fillRect(box, st::thumbFill());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, picture);
    }
    p.restore();
}

// The four-column grid of template cards, painted in one widget; a click on a card selects its template.
class TemplateGrid : public QWidget
{
public:
    explicit TemplateGrid(DesktopReportDialog *dialog) : QWidget(dialog), m_dialog(dialog)
    {
        // The grid's height follows from its width, and a layout asks heightForWidth() only when
        // the size policy says so.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Gives a card's place in the grid's own pixels. Painting, hit testing, the height and
    // templateCardRect() all rely on it, so they agree on where a card is.
    [[nodiscard]] QRect cardRect(int index, int width) const
    {
        // The gaps are taken off before the division, and a remainder stays unused at the right.
        // With 4 columns, a gap of 10 and a width of 430, a card is (430 - 30) / 4 = 100 wide, and
        // index 5 falls in row 1, column 1, at x = 110.
        const int cardWidth = (width - (st::kGridColumns - 1) * st::kGridGap) / st::kGridColumns;
        const int cardHeight = int(std::lround(cardWidth / st::kCardWidthToHeight));
        const int row = index / st::kGridColumns;
        const int column = index % st::kGridColumns;
        return {column * (cardWidth + st::kGridGap), row * (cardHeight + st::kGridGap), cardWidth, cardHeight};
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        const int count = int(m_dialog->templates().size());
        if (count == 0)
            return 0;
        // The last card lies in the lowest row, so its lower edge is the grid's height.
        // QRect::bottom() is the last pixel row inside the rectangle, hence the added 1.
        return cardRect(count - 1, width).bottom() + 1;
    }
    [[nodiscard]] QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // per card: |picture (cropped)| over |name, elided|; selected: accent border 2 on a tinted fill
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString selected = m_dialog->selectedTemplate().id;
        const QList<DesktopReportTemplate> &templates = m_dialog->templates();
        for (int i = 0; i < templates.size(); ++i) {
            // The pen is centred on the outline, so a border of 2 reaches 1 pixel beyond it.
            // Without this inset, neighbouring edges of the widget would cut it off.
            const QRectF card = QRectF(cardRect(i, width())).adjusted(1, 1, -1, -1);
            const bool chosen = templates[i].id == selected;
            p.setPen(QPen(chosen ? st::accent() : st::cardStroke(), chosen ? 2 : 1));
            p.setBrush(chosen ? st::accentTint() : theme::color(theme::Color::SurfaceBg));
            p.drawRoundedRect(card, st::kCardRadius, st::kCardRadius);
            // The strip kept free under the picture is where the name is drawn further down.
            const QRectF picture = card.adjusted(6, 6, -6, -6 - st::kCardNameHeight);
            // This may start a fetch. The letter is painted meanwhile, and fetchPreview() asks for
            // a repaint when it is done.
            paintPicture(p, picture, m_dialog->pictureFor(templates[i], st::kThumbDecodeWidth), initialOf(templates[i]),
                         false);
            p.setFont(st::kCardName.font());
            p.setPen(theme::color(st::kCardName.color));
            const QRectF name(card.left() + 6, picture.bottom(), card.width() - 12, st::kCardNameHeight);
            p.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(templates[i].name, Qt::ElideRight, int(name.width())));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QList<DesktopReportTemplate> &templates = m_dialog->templates();
        // The full card rectangle counts, not the slightly smaller painted outline. A release in a
        // gap between cards matches none and leaves the selection as it is.
        for (int i = 0; i < templates.size(); ++i)
            if (cardRect(i, width()).contains(event->position().toPoint()))
                m_dialog->selectTemplate(templates[i].id);
    }

private:
    DesktopReportDialog *m_dialog;
};

// The selected template's picture, fitted inside; a click opens the full preview.
class PreviewBox : public QWidget
{
public:
    explicit PreviewBox(DesktopReportDialog *dialog) : QWidget(dialog), m_dialog(dialog)
    {
        setFixedHeight(st::kPreviewBoxHeight);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // the picture fitted into the whole box, on the pale field
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A copy, taken anew on each paint, so the box needs no notice of which template is
        // selected beyond the update() from refresh().
        const DesktopReportTemplate selected = m_dialog->selectedTemplate();
        paintPicture(p, QRectF(rect()), m_dialog->pictureFor(selected, st::kDetailDecodeWidth), initialOf(selected),
                     true);
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_dialog->showFullPreview(); }
    void resizeEvent(QResizeEvent *) override
    {
        // The zoom button is in no layout, so it has to be put back 8 pixels from the top right
        // corner whenever the width changes.
        for (QAbstractButton *zoom : findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            zoom->move(width() - zoom->width() - 8, 8);
    }

private:
    DesktopReportDialog *m_dialog;
};

// The round magnifier button at the preview box's top right.
class ZoomButton : public QAbstractButton
{
public:
    explicit ZoomButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(st::kZoomButton, st::kZoomButton);
        setToolTip(u(report_texts::kZoom));
        setAccessibleName(u(report_texts::kZoom));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // a white disc with a lens and its handle; the focus ring round it for the keyboard
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(st::cardStroke(), 1));
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(theme::color(theme::Color::Heading), 1.6));
        p.setBrush(Qt::NoBrush);
        // The lens and handle are fractions of the width, so they scale with the button. At 30
        // pixels the lens spans 8.4 to 18 on both axes and the handle runs from 16.8 to 21.6,
        // starting just at the lens's rim.
        const double s = width();
        p.drawEllipse(QRectF(s * 0.28, s * 0.28, s * 0.32, s * 0.32));
        p.drawLine(QPointF(s * 0.56, s * 0.56), QPointF(s * 0.72, s * 0.72));
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), s / 2);
    }
};

// One row of "포함할 내용": a box and its label; a row that does not apply shows an empty box and a grey label.
class CheckRow : public QAbstractButton
{
public:
    CheckRow(const QString &label, bool indented, QWidget *parent) : QAbstractButton(parent), m_indented(indented)
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        // The height is binding and comes from sizeHint(), while the width stretches with the
        // column.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Sets only what is painted. The button is not checkable, so a click alone does not change the
    // tick: the dialog's toggle() changes the option and refresh() brings the result back here.
    void setTicked(bool ticked)
    {
        m_ticked = ticked;
        update();
    }
    [[nodiscard]] bool ticked() const { return m_ticked; }
    [[nodiscard]] QSize sizeHint() const override
    {
        const theme::TextStyle &style = m_indented ? st::kSubRow : st::kRow;
        return {200, style.lineHeightPx() + (m_indented ? st::kSubCheckRowGap : st::kCheckRowGap)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |indent| [box] label; the focus ring round box and label for the keyboard
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const theme::TextStyle &style = m_indented ? st::kSubRow : st::kRow;
        const int left = m_indented ? st::kCheckIndent : 0;
        const int box = 16;
        const QRectF boxRect(left + 0.5, (height() - box) / 2.0, box, box);
        // A disabled row is painted empty even if it was left ticked.
        const bool on = isEnabled() && m_ticked;
        p.setPen(QPen(on ? st::accent() : (isEnabled() ? st::cardStroke().darker(130) : st::cardStroke()), 1.2));
        p.setBrush(on ? st::accent() : theme::color(theme::Color::SurfaceBg));
        p.drawRoundedRect(boxRect, 4, 4);
        if (on) {
            p.setPen(QPen(theme::color(theme::Color::OnPrimary), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            // Three points make the tick. Measured from the top left corner of the 16-pixel box
            // they are (4, 8), (7, 11.5) and (12.5, 4.5).
            tick.moveTo(boxRect.left() + 4, boxRect.center().y());
            tick.lineTo(boxRect.left() + 7, boxRect.bottom() - 4.5);
            tick.lineTo(boxRect.right() - 3.5, boxRect.top() + 4.5);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        p.setFont(style.font());
        p.setPen(!isEnabled() ? st::disabledText() : m_indented ? st::subCheckText() : theme::color(style.color));
        p.drawText(QRect(left + box + 8, 0, width() - left - box - 8, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
        // The ring begins at the indent, so it encloses the box and the label and not the empty
        // space before them.
        if (focus_ring::shows(this))
            focus_ring::paint(p, QRectF(rect()).adjusted(left, 0, 0, 0), st::kCheckRowGap);
    }

private:
    bool m_indented;
    bool m_ticked = false;
};

// A format chip: tinted with a border and bold when its format is the current one; a radio button to a screen
// reader.
class FormatChip : public QAbstractButton, public AccessibleControl
{
public:
    FormatChip(const QString &label, QString format, QWidget *parent) : QAbstractButton(parent), m_format(std::move(format))
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(st::kChipHeight);
        setCheckable(true);  // checked: the current format
    }
    [[nodiscard]] const QString &format() const { return m_format; }
    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    void addAccessibleState(QAccessible::State &state) const override
    {
        // Taken from m_current, the value the dialog set, rather than from the button's own
        // checked state, which a click flips before the dialog has answered.
        state.checkable = true;
        state.checked = m_current;
    }
    // A click on a checkable button flips its checked state before clicked() is emitted. The
    // refresh() that follows calls this on every chip, so clicking the current format again leaves
    // it checked.
    void setCurrent(bool current)
    {
        m_current = current;
        setChecked(current);
        updateGeometry();
        update();
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Measured in bold even when the chip is painted in normal weight, so that the row of
        // chips does not shift when another format becomes the current one.
        QFont font = st::kChip.font();
        font.setBold(true);
        return {QFontMetrics(font).horizontalAdvance(text()) + 2 * st::kChipPaddingH, st::kChipHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |paddingH| label |paddingH| in a pill; the focus ring along it for the keyboard
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_current ? st::accent() : st::cardStroke(), 1));
        p.setBrush(m_current ? st::accentTint() : theme::color(theme::Color::SurfaceBg));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::kChipRadius, st::kChipRadius);
        QFont font = st::kChip.font();
        font.setBold(m_current);
        p.setFont(font);
        p.setPen(m_current ? st::accent() : theme::color(st::kChip.color));
        p.drawText(rect(), Qt::AlignCenter, text());
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), st::kChipRadius);
    }

private:
    QString m_format;
    bool m_current = false;
};

// The full preview: the picture on white, panned and zoomed up to four times, the template's name and
// description under it; a click that does not drag closes it.
class FullPreview : public QWidget
{
public:
    FullPreview(QImage picture, QString caption, QWidget *parent)
        : QWidget(parent), m_picture(std::move(picture)), m_caption(std::move(caption))
    {
        setAccessibleName(m_caption);
        setCursor(Qt::OpenHandCursor);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The size follows the window around the parent. Without a parent, 1200×800 stands in for
        // the window, and the margin is taken off on both sides in either case.
        const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
        const QSize area = window ? window->size() : QSize(1200, 800);
        return area - QSize(2 * st::kFullPreviewMargin, 2 * st::kFullPreviewMargin);
    }
    [[nodiscard]] double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |picture on white, fitted × zoom, panned| over the caption and the closing hint, in white
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QFont captionFont = st::kName.font();
        const QFont hintFont = theme::text::SmallHint.font();
        // The two text lines and 16 pixels for the space around them are reserved at the bottom.
        // The picture gets the rest.
        const int textHeight = QFontMetrics(captionFont).lineSpacing() + QFontMetrics(hintFont).lineSpacing() + 16;
        const QRectF area(0, 0, width(), height() - textHeight);
        const QSizeF size = m_picture.size();
        // Needs a picture that has a size, since both sides are divisors. runFullPreview() returns
        // before creating this widget when the bytes do not decode.
        const double fit = qMin(area.width() / size.width(), area.height() / size.height());
        const QSizeF drawn = size * fit * m_zoom;
        // The picture is centred in the area and then shifted by the pan. A 400×600 picture in an
        // 800×600 area has fit 1; at zoom 2 it is drawn 800×1200 from (0, -300) when the pan is
        // zero.
        QRectF target(area.center().x() - drawn.width() / 2 + m_pan.x(), area.center().y() - drawn.height() / 2 + m_pan.y(),
                      drawn.width(), drawn.height());
        p.save();
        // A zoomed or panned picture may be larger than its area, and the clip keeps it off the
        // caption and the hint.
        p.setClipRect(area);
        p.fillRect(target, theme::color(theme::Color::SurfaceBg));
        p.drawImage(target, m_picture);
        p.restore();
        p.setPen(st::onBarrier());
        p.setFont(captionFont);
        const QRect caption(0, int(area.bottom()) + 8, width(), QFontMetrics(captionFont).lineSpacing());
        p.drawText(caption, Qt::AlignCenter, p.fontMetrics().elidedText(m_caption, Qt::ElideRight, width()));
        p.setFont(hintFont);
        p.drawText(QRect(0, caption.bottom() + 4, width(), QFontMetrics(hintFont).lineSpacing()), Qt::AlignCenter,
                   u(report_texts::kPreviewCloseHint));
    }
    void wheelEvent(QWheelEvent *event) override
    {
        // The two factors are inverses, so one step in and one step out return to the same zoom,
        // for example 1 to 1.25 and back to 1.
        const double step = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        // At the lower end qBound gives exactly 1.0, which is why the equality test below is
        // reliable. The pan is dropped there, because at that zoom the picture fits and dragging
        // no longer moves it back.
        m_zoom = qBound(1.0, m_zoom * step, st::kMaxZoom);
        if (m_zoom == 1.0)
            m_pan = {};
        update();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressAt = event->position();
        // Kept so that a drag can be worked out from its starting point rather than added up move
        // by move.
        m_panAtPress = m_pan;
        m_dragged = false;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPointF moved = event->position() - m_pressAt;
        // A total of more than 4 pixels across both axes makes a drag: (2, 2) still counts as a
        // click, (3, 2) does not. The flag stays set until the next press, even if the pointer
        // comes back.
        if (moved.manhattanLength() > 4)
            m_dragged = true;
        // At zoom 1 the picture stays put, yet the drag flag above is still set, so such a drag
        // does not close the preview either.
        if (m_zoom > 1.0) {
            m_pan = m_panAtPress + moved;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (!m_dragged)
            OverlayHost::dismiss(this);
    }

private:
    QImage m_picture;
    QString m_caption;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_pressAt;
    QPointF m_panAtPress;
    bool m_dragged = false;
};

QFrame *rule(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    // A plain frame line is drawn in the widget's foreground colour, so choosing the role is what
    // chooses the line's colour.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

DesktopReportDialog::Services DesktopReportDialog::Services::real()
{
    // The entries are matched by position, so their order has to follow the members of Services.
    return {&DesktopReportService::lastChoice, &DesktopReportService::loadTemplates, &DesktopReportService::preview};
}

DesktopReportDialog::DesktopReportDialog(Recording recording, Services services, QWidget *parent)
    : Card(theme::style::DialogCard, parent), m_recording(std::move(recording)), m_services(std::move(services))
{
    setAccessibleName(u(report_texts::kDialogTitle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(st::kPadding, st::kPadding, st::kPadding, st::kPadding);
    layout->setSpacing(theme::space::M);
    layout->addWidget(buildHeader());
    layout->addWidget(rule(Qt::Horizontal, this));
    layout->addWidget(buildBody(), 1);
    layout->addWidget(rule(Qt::Horizontal, this));
    layout->addWidget(buildFooter());
    // Puts the widgets into the loading state: spinner page, no hint, and a main button without an
    // action.
    refresh();
    // Comes last because a coroutine may run on without suspending when its answers are ready, and
    // load() uses the grid and everything refresh() touches.
    m_tasks.start(load());
}

DesktopReportDialog::~DesktopReportDialog() = default;

QWidget *DesktopReportDialog::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(st::kHeaderIconGap);
    row->addWidget(new LineIcon(Icons::Icon::Notes, st::kHeaderIcon, theme::Color::Heading, header));
    row->addWidget(new ThemedLabel(u(report_texts::kDialogTitle), st::kTitle, header));
    auto *title = new ThemedLabel(QString(), st::kRecordingTitle, header);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An ignored width hint keeps a long title from widening the dialog. The text is cut to 420
    // pixels and the tooltip holds it in full.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setText(QFontMetrics(title->font()).elidedText(m_recording.title, Qt::ElideRight, 420));
    title->setToolTip(m_recording.title);
    row->addWidget(title, 1);
    return header;
}

QWidget *DesktopReportDialog::buildBody()
{
    // The spinner page has to be added first and the panes second, because refresh() selects them
    // by the indexes 0 and 1. The fixed height keeps the dialog from jumping when the page
    // changes.
    m_body = new QStackedWidget(this);
    m_body->setFixedHeight(st::kBodyHeight);

    auto *spinnerPage = new QWidget(m_body);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new ProgressRing(28, theme::Color::Primary, spinnerPage), 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);

    auto *panes = new QWidget(m_body);
    auto *row = new QHBoxLayout(panes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(theme::space::L);

    auto *left = new QWidget(panes);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(new ThemedLabel(u(report_texts::kTemplatesCaption), st::kCaption, left));
    // the thin bar (the platform's is near-black here); the dialog's white shows through, not the palette's grey
    auto *scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, left);
    m_grid = new TemplateGrid(this);
    scroll->setContent(m_grid);
    leftColumn->addWidget(scroll, 1);
    row->addWidget(left, st::kGridPaneStretch);
    row->addWidget(rule(Qt::Vertical, panes));

    auto *right = new QWidget(panes);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(theme::space::S);
    m_previewBox = new PreviewBox(this);
    // The constructor takes the dialog both as parent and as the source of its data. Only the
    // parent changes here; the box goes on reading the dialog.
    m_previewBox->setParent(right);
    // A child of the box and in no layout, so the box's resizeEvent() places it. The button
    // accepts its own left clicks, so the box does not open a second preview for them.
    m_zoom = new ZoomButton(m_previewBox);
    connect(m_zoom, &QAbstractButton::clicked, this, &DesktopReportDialog::showFullPreview);
    rightColumn->addWidget(m_previewBox);
    m_name = new ThemedLabel(QString(), st::kName, right);
    rightColumn->addWidget(m_name);
    m_desc = new ClampedText(QString(), st::kDesc.font(), theme::color(st::kDesc.color), 2, right);
    rightColumn->addWidget(m_desc);
    rightColumn->addWidget(rule(Qt::Horizontal, right));
    rightColumn->addWidget(new ThemedLabel(u(report_texts::kContentCaption), st::kCaption, right));
    auto *rowsScroll = new QScrollArea(right);
    rowsScroll->setFrameShape(QFrame::NoFrame);
    rowsScroll->setFocusPolicy(Qt::NoFocus);
    rowsScroll->setWidgetResizable(true);
    rowsScroll->setVerticalScrollBar(new ThinScrollBar(Qt::Vertical));
    rowsScroll->setHorizontalScrollBar(new ThinScrollBar(Qt::Horizontal));
    rowsScroll->viewport()->setAutoFillBackground(false);
    auto *rows = new QWidget(rowsScroll);
    auto *rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    // The order must match the values of Row: the index is cast to Row in the click handler and in
    // refresh(), and checkRow() looks a row up by it. The flag marks the indented rows, which
    // depend on the transcript.
    const std::pair<const char *, bool> labels[] = {{report_texts::kSummary, false},   {report_texts::kMindmap, false},
                                                    {report_texts::kTranscript, false}, {report_texts::kTimestamp, true},
                                                    {report_texts::kSpeaker, true}};
    for (int i = 0; i < 5; ++i) {
        auto *check = new CheckRow(u(labels[i].first), labels[i].second, rows);
        connect(check, &QAbstractButton::clicked, this, [this, i]() { toggle(Row(i)); });
        m_rows << check;
        rowsColumn->addWidget(check);
    }
    rowsColumn->addStretch(1);
    rowsScroll->setWidget(rows);
    // Must come after setWidget(), because QScrollArea turns background filling on for the widget
    // it is given.
    rows->setAutoFillBackground(false);
    rightColumn->addWidget(rowsScroll, 1);
    row->addWidget(right, st::kDetailPaneStretch);
    m_body->addWidget(panes);
    return m_body;
}

QWidget *DesktopReportDialog::buildFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(theme::space::S);
    // The second string of each pair is the value kept in m_format and returned in the choice. A
    // stored format that matches none of them leaves all the chips unmarked until the user clicks
    // one.
    const std::pair<const char *, const char *> formats[] = {
        {report_texts::kFormatPdf, "pdf"}, {report_texts::kFormatDocx, "docx"}, {report_texts::kFormatWeb, "web"}};
    for (const auto &[label, format] : formats) {
        auto *chip = new FormatChip(u(label), QString::fromLatin1(format), footer);
        connect(chip, &QAbstractButton::clicked, this, [this, chip]() { setFormat(chip->format()); });
        m_chips << chip;
        row->addWidget(chip);
    }
    row->addStretch(1);
    m_hint = new ThemedLabel(u(report_texts::kNoContentHint), st::kHint, footer);
    row->addWidget(m_hint);
    m_cancel = new DesktopOutlineButton(u(report_texts::kCancel), [this]() { OverlayHost::dismiss(this); }, nullptr, footer);
    row->addWidget(m_cancel);
    // Created without an action; refresh() gives it one when there is something to save, and also
    // sets its label.
    m_main = new DesktopPrimaryButton(u(report_texts::kSave), {}, footer);
    row->addWidget(m_main);
    return footer;
}

// Completes with nothing at once when there is no overlay around context. Otherwise the dialog is
// handed to the overlay, and the wait ends with the choice that the main button passes to
// OverlayHost::finish().
QCoro::Task<std::optional<DesktopReportChoice>>
DesktopReportDialog::showDesktopReportDialog(QWidget *context, bool hasMindmap, bool hasSummary, bool hasTranscript,
                                             QString title, Services services)
{
    OverlayHost *host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    Recording recording;
    recording.hasMindmap = hasMindmap;
    recording.hasSummary = hasSummary;
    recording.hasTranscript = hasTranscript;
    recording.title = std::move(title);
    auto *dialog = new DesktopReportDialog(std::move(recording), std::move(services));
    const std::optional<DesktopReportChoice> choice = co_await host->ask<DesktopReportChoice>(dialog, context);
    co_return choice;
}

// Fills the dialog in one go after both answers have arrived. Until then m_templates is empty and
// selectedTemplate() falls back to the built-in template.
QCoro::Task<> DesktopReportDialog::load()
{
    // The user can close the dialog during either wait, so self is tested after each one before a
    // member is touched.
    QPointer self = this;
    const DesktopReportChoice last = co_await m_services.lastChoice();
    if (!self)
        co_return;
    const QList<DesktopReportTemplate> templates = co_await m_services.loadTemplates();
    if (!self)
        co_return;
    m_templates = templates;
    m_loading = false;
    m_format = last.format;
    const bool offered = std::any_of(templates.begin(), templates.end(),
                                     [&last](const DesktopReportTemplate &t) { return t.id == last.templateId; });
    // The last used template wins if it is still in the list, then the first one listed, then the
    // id "basic" when the list is empty. If the last id was "a" and the list holds "b" and "c",
    // "b" is selected.
    m_selectedId = offered ? last.templateId : !templates.isEmpty() ? templates.front().id : u("basic");
    m_options = last.options;
    // choice() hands m_options out unchanged, so a section that this recording lacks has to be
    // switched off here. Greying its row would not keep it out of the result. The timestamp and
    // speaker options are kept as stored.
    m_options.includeSummary = m_options.includeSummary && m_recording.hasSummary;
    m_options.includeMindmap = m_options.includeMindmap && m_recording.hasMindmap;
    m_options.includeTranscript = m_options.includeTranscript && m_recording.hasTranscript;
    // The number of cards has changed and with it heightForWidth(), so the layout has to ask for
    // the grid's height again.
    m_grid->updateGeometry();
    refresh();
    Q_EMIT loaded();
}

// Answers from what is already there and never waits, as it is called while painting. A null image
// means not fetched yet, still under way or failed, and the painter draws the letter for each of
// these.
QImage DesktopReportDialog::pictureFor(const DesktopReportTemplate &reportTemplate, int decodeWidth)
{
    const auto known = m_previews.constFind(reportTemplate.id);
    if (known == m_previews.constEnd()) {
        // Entered before the fetch starts, so repaints during the wait find the entry and do not
        // ask for the same picture again. A failed entry stays too, so it is not retried.
        m_previews.insert(reportTemplate.id, Preview{});
        m_tasks.start(fetchPreview(reportTemplate));
        return {};
    }
    if (known->state != Preview::State::Loaded)
        return {};
    // Only the two prepared sizes exist: a request below the detail width gets the small one,
    // whatever exact width it names.
    return decodeWidth >= st::kDetailDecodeWidth ? known->large : known->small;
}

// Unlike pictureFor(), this only looks: it starts no fetch and gives a null image until the
// picture is loaded.
QImage DesktopReportDialog::thumbnail(const QString &templateId) const
{
    const auto known = m_previews.constFind(templateId);
    return known == m_previews.constEnd() || known->state != Preview::State::Loaded ? QImage() : known->small;
}

QCoro::Task<> DesktopReportDialog::fetchPreview(DesktopReportTemplate reportTemplate)
{
    QPointer self = this;
    // Copied first, because the template itself is moved into the service call below.
    const QString id = reportTemplate.id;
    ++m_previewAsks[id];
    const std::optional<QByteArray> bytes = co_await m_services.preview(std::move(reportTemplate));
    if (!self)
        co_return;
    // Looked up only after the wait. Other templates may have been entered in the meantime, so a
    // reference taken earlier could no longer be relied on.
    Preview &entry = m_previews[id];
    // No answer, empty bytes and bytes that are not a readable picture all end as a null image and
    // take the same failure path.
    const QImage decoded = bytes && !bytes->isEmpty() ? QImage::fromData(*bytes) : QImage();
    if (decoded.isNull()) {
        entry.state = Preview::State::Failed;  // shown as the letter for the rest of this dialog
    } else {
        entry.state = Preview::State::Loaded;
        entry.bytes = *bytes;
        // Both sizes are scaled once here from the full picture, so that painting has far less to
        // resample each time.
        entry.small = decoded.scaledToWidth(st::kThumbDecodeWidth, Qt::SmoothTransformation);
        entry.large = decoded.scaledToWidth(st::kDetailDecodeWidth, Qt::SmoothTransformation);
    }
    // The template may be showing in the grid, in the preview box or in both, so both are
    // repainted.
    m_grid->update();
    m_previewBox->update();
    Q_EMIT previewsChanged();
}

// Gives a template in every case: when the selected id is not in the list, as before loading or
// with an empty list, the built-in one stands in.
DesktopReportTemplate DesktopReportDialog::selectedTemplate() const
{
    for (const DesktopReportTemplate &t : m_templates)
        if (t.id == m_selectedId)
            return t;
    return DesktopReportTemplate::builtIn();
}

DesktopReportChoice DesktopReportDialog::choice() const
{
    return {m_selectedId, selectedTemplate().name, m_options, m_format};
}

bool DesktopReportDialog::rowEnabled(Row row) const
{
    switch (row) {
    case Row::Summary: return m_recording.hasSummary;
    case Row::Mindmap: return m_recording.hasMindmap;
    case Row::Transcript: return m_recording.hasTranscript;
    case Row::Timestamp:
    // These two only make sense with a transcript in the report, so they follow its option as well
    // as the recording.
    case Row::Speaker: return m_recording.hasTranscript && m_options.includeTranscript;
    }
    return false;
}

// A disabled row reads as unticked, but its option is not changed. With the speaker option on,
// leaving out the transcript empties the speaker row, and including the transcript again brings
// the tick back.
bool DesktopReportDialog::rowTicked(Row row) const
{
    if (!rowEnabled(row))
        return false;
    switch (row) {
    case Row::Summary: return m_options.includeSummary;
    case Row::Mindmap: return m_options.includeMindmap;
    case Row::Transcript: return m_options.includeTranscript;
    case Row::Timestamp: return m_options.showTimestamp;
    case Row::Speaker: return m_options.showSpeaker;
    }
    return false;
}

void DesktopReportDialog::toggle(Row row)
{
    // Keeps an option that does not apply from being changed, whoever calls this, and so keeps
    // sections the recording lacks switched off as load() left them.
    if (!rowEnabled(row))
        return;
    switch (row) {
    case Row::Summary: m_options.includeSummary = !m_options.includeSummary; break;
    case Row::Mindmap: m_options.includeMindmap = !m_options.includeMindmap; break;
    case Row::Transcript: m_options.includeTranscript = !m_options.includeTranscript; break;
    case Row::Timestamp: m_options.showTimestamp = !m_options.showTimestamp; break;
    case Row::Speaker: m_options.showSpeaker = !m_options.showSpeaker; break;
    }
    // All rows are refreshed rather than the clicked one, since switching the transcript also
    // enables or disables the two rows under it.
    refresh();
}

void DesktopReportDialog::selectTemplate(const QString &templateId)
{
    // The id is not checked against the list. An unknown one makes the name and the picture fall
    // back to the built-in template.
    m_selectedId = templateId;
    refresh();
}

void DesktopReportDialog::setFormat(const QString &format)
{
    m_format = format;
    refresh();
}

QAbstractButton *DesktopReportDialog::formatChip(const QString &format) const
{
    for (QAbstractButton *chip : m_chips)
        if (static_cast<FormatChip *>(chip)->format() == format)
            return chip;
    return nullptr;
}

QAbstractButton *DesktopReportDialog::checkRow(Row row) const
{
    // Gives null rather than failing when no row has that index.
    return m_rows.value(int(row));
}

QRect DesktopReportDialog::templateCardRect(int index) const
{
    // The card's place is worked out from the grid's current width, so it means something only
    // once the layout has sized the grid. Mapping it to the dialog takes the scroll position into
    // account.
    const QRect local = static_cast<const TemplateGrid *>(m_grid)->cardRect(index, m_grid->width());
    return QRect(m_grid->mapTo(this, local.topLeft()), local.size());
}

// Brings every widget in line with the members. It needs all the widgets to exist, and whatever
// changes the selection, the options, the format or the loading state has to call it afterwards.
void DesktopReportDialog::refresh()
{
    m_body->setCurrentIndex(m_loading ? 0 : 1);
    const DesktopReportTemplate selected = selectedTemplate();
    m_name->setText(selected.name);
    m_desc->setText(selected.desc);
    m_desc->setVisible(!selected.desc.isEmpty());
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *check = static_cast<CheckRow *>(m_rows[i]);
        check->setEnabled(rowEnabled(Row(i)));
        check->setTicked(rowTicked(Row(i)));
    }
    for (QAbstractButton *chip : m_chips)
        static_cast<FormatChip *>(chip)->setCurrent(static_cast<FormatChip *>(chip)->format() == m_format);
    const bool content = m_options.hasContent();
    // The hint waits for the end of loading, as the options are not the user's before that.
    m_hint->setVisible(!m_loading && !content);
    m_main->setLabel(u(m_format == QLatin1String("web") ? report_texts::kMakeLink : report_texts::kSave));
    if (!m_loading && content)
        m_main->setAction([this]() { OverlayHost::finish(this, choice()); });
    else
        m_main->setAction({});
    // These two paint straight from the dialog's members, so a repaint is all they need to show a
    // new selection.
    m_grid->update();
    m_previewBox->update();
}

void DesktopReportDialog::showFullPreview()
{
    // The selected template is passed by value, so selecting another one during the fetch does not
    // change which preview opens.
    m_tasks.start(runFullPreview(selectedTemplate()));
}

QCoro::Task<> DesktopReportDialog::runFullPreview(DesktopReportTemplate reportTemplate)
{
    QPointer self = this;
    const std::optional<QByteArray> bytes = co_await m_services.preview(reportTemplate);
    // Without a picture nothing opens, and the dialog stays as it was.
    if (!self || !bytes || bytes->isEmpty())
        co_return;
    OverlayHost *host = OverlayHost::of(this);
    const QImage decoded = QImage::fromData(*bytes);
    if (!host || decoded.isNull())
        co_return;
    const QScreen *screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    // The picture is scaled to a share of the screen's height, or to 800 where no screen is known.
    // A share of 0.9 on a screen 1000 high would give 900, with the width following in proportion.
    const int height = screen ? int(std::lround(screen->geometry().height() * st::kFullPreviewScreenShare)) : 800;
    QString caption = reportTemplate.name;
    if (!reportTemplate.desc.isEmpty())
        caption += u(report_texts::kPreviewSeparator) + reportTemplate.desc;
    // Parented to the overlay, so the preview's sizeHint() can measure the window it is shown in.
    auto *preview = new FullPreview(decoded.scaledToHeight(height, Qt::SmoothTransformation), caption, host);
    m_fullPreview = preview;
    // Its own darker barrier in place of a dialog's scrim, not a second dimming over it.
    OverlayHost::Options options;
    options.shade = theme::Color::PreviewBarrier;
    host->open(preview, this, options);
}

// The width is always the maximum one, whatever the contents ask for; only the height comes from
// the layout.
QSize DesktopReportDialog::sizeHint() const
{
    const QSize hint = Card::sizeHint();
    return {st::kMaxWidth, hint.height()};
}
