/*
 * Shows one suggestion's answer in a bottom panel and runs its requests as coroutines. The
 * constructor builds the fixed frame, puts up a progress ring and starts resolveNow, which stores
 * the answer and calls rebuild. From m_loading, m_result and m_expanded, rebuild picks one body
 * builder, swaps the body in the scroll area and has placePanel fit the panel, so these fields
 * must be set before it is called. Buttons lead back into this loop through retryWith or
 * m_expanded, or hand a link to open. After a wait, the coroutines check that the widgets they
 * touch still exist.
 */
#include "features/workspace/suggestions/SuggestionSheet.h"

#include "core/Utf8.h"
#include "features/workspace/suggestions/ClampedText.h"
#include "features/workspace/suggestions/SuggestionIcons.h"
#include "features/workspace/suggestions/SuggestionLinks.h"
#include "features/workspace/suggestions/SuggestionTexts.h"
#include "services/backend/BackendTransport.h"
#include "theme/SuggestionStyle.h"
#include "widgets/Card.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"
#include "widgets/ProgressRing.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace {

namespace st = theme::suggestion;
using Icon = SuggestionIcons::Icon;
using namespace suggestion_texts;

// Only thumbnail requests carry this limit; how long the answer itself may take is left to
// m_resolve.
constexpr std::chrono::seconds kThumbnailLimit{10};

// The parent may be null: sourceLine passes none, and the layout that takes the label then gives
// it its parent.
QLabel *label(const QString &text, const theme::TextStyle &style, const QColor &color, QWidget *parent,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);  // answers of another company's search: never rich text
    l->setText(text);
    l->setFont(style.font());
    // The palette is copied, changed and set back, so only the text colour differs from what the
    // label inherits.
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    l->setAlignment(alignment);
    return l;
}

QColor themed(const theme::TextStyle &style)
{
    return theme::color(style.color);
}

// A tinted box with rounded corners, no shadow: the amber note (the white cards are the kit's Card).
class TintedBox : public QWidget
{
public:
    TintedBox(QColor fill, QWidget *parent) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |fill, radius 12| half a pixel inside the edge
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    QColor m_fill;
};

// A fixed square, so layouts cannot stretch it and the icon keeps its proportions.
class IconView : public QWidget
{
public:
    IconView(Icon icon, QColor color, int size, QWidget *parent) : QWidget(parent), m_icon(icon), m_color(color)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        SuggestionIcons::paint(p, m_icon, QRectF(rect()), m_color);
    }

private:
    Icon m_icon;
    QColor m_color;
};

// A pale blue chip, a filled accent button or an outlined one: an icon and a bold label running an action.
class ActionButton : public QAbstractButton
{
public:
    // The look decides more than colours: a chip has the chip height, keeps the width of its hint
    // and starts its content at the left, while the other two are 42 high, grow with the layout
    // and centre their content.
    enum class Look { Chip, Filled, Outlined };
    ActionButton(Look look, Icon icon, const QString &text, QWidget *parent) : QAbstractButton(parent), m_look(look), m_icon(icon)
    {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(look == Look::Chip ? st::kChipHeight : 42);
        setSizePolicy(look == Look::Chip ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The 30 covers the gaps paintEvent leaves around icon and label (10 + 6 + 10 = 26) with 4
        // to spare; a label 50 wide asks for 80 plus kIcon. Change it together with the offsets in
        // paintEvent. The height is already right here because the constructor fixed it.
        return {QFontMetrics(st::kChip.font()).horizontalAdvance(text()) + st::kIcon + 30, height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |10| icon |6| label |10|, centred for the full-width buttons; the focus ring along the pill for the keyboard
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = m_look == Look::Chip     ? st::chipFill()
                            : m_look == Look::Filled ? st::accent()
                                                     : theme::color(theme::Color::SurfaceBg);
        const QColor ink = m_look == Look::Filled ? theme::color(theme::Color::OnPrimary) : st::accent();
        p.setPen(m_look == Look::Outlined ? QPen(st::accent(), 1) : Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
        const int iconSize = m_look == Look::Chip ? 14 : st::kIcon;
        const int textWidth = QFontMetrics(st::kChip.font()).horizontalAdvance(text());
        // Must add up the same pieces that are drawn below, or full-width buttons sit off centre.
        // With a 20-pixel icon and a 94-pixel label the content is 120 wide, so a 300-pixel button
        // starts it at 90.
        const int contentWidth = iconSize + 6 + textWidth;
        const int left = m_look == Look::Chip ? 10 : (width() - contentWidth) / 2;
        SuggestionIcons::paint(p, m_icon, QRectF(left, (height() - iconSize) / 2.0, iconSize, iconSize), ink);
        p.setFont(st::kChip.font());
        p.setPen(ink);
        p.drawText(QRect(left + iconSize + 6, 0, width() - left - iconSize - 6, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), height() / 2.0);
    }

private:
    Look m_look;
    Icon m_icon;
};

// The panel itself: light grey with rounded top corners.
class Panel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(st::sheetFill());
        const double r = st::kSheetRadius;
        // Only the top corners are curved, each with the panel's corner as the control point of
        // its curve. The bottom ones stay square because placePanel sets the panel flush with the
        // lower edge of the sheet.
        QPainterPath path;
        path.moveTo(0, height());
        path.lineTo(0, r);
        path.quadTo(0, 0, r, 0);
        path.lineTo(width() - r, 0);
        path.quadTo(width(), 0, width(), r);
        path.lineTo(width(), height());
        path.closeSubpath();
        p.drawPath(path);
        // the drag bar
        p.setBrush(st::dragBar());
        // Centred and 8 below the top edge, so it starts within the 20-pixel top margin the
        // constructor gives the panel's layout.
        p.drawRoundedRect(QRectF((width() - st::kDragBarWidth) / 2.0, 8, st::kDragBarWidth, st::kDragBarHeight), 2, 2);
    }
};

// A picture view of fixed size that itemCard creates hidden; loadThumbnail fills it and then shows
// it. It must not be painted before it has a picture, since paintEvent divides by the picture's
// size.
class Thumbnail : public QWidget
{
public:
    explicit Thumbnail(QWidget *parent) : QWidget(parent) { setFixedSize(st::kThumbWidth, st::kThumbHeight); }
    void setPicture(const QImage &picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        p.setClipPath(clip);
        const QSizeF size = m_picture.size();
        // The larger ratio makes the picture cover the view, and the overhang is cut evenly on
        // both sides. If the view were 60 by 80, a 120 by 120 picture would have ratios 0.5 and
        // 0.67; it is drawn 80 by 80 from x = -10. The smaller ratio would leave empty strips.
        const double scale = qMax(width() / size.width(), height() / size.height());
        const QSizeF drawn = size * scale;
        p.drawImage(QRectF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(), drawn.height()),
                    m_picture);
    }

private:
    QImage m_picture;
};

} // namespace

SuggestionSheet::SuggestionSheet(DesktopAiSuggestion suggestion, Resolve resolve, QWidget *parent)
    : QWidget(parent), m_suggestion(std::move(suggestion)), m_resolve(std::move(resolve))
{
    setAccessibleName(m_suggestion.label());
    m_panel = new Panel(this);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(st::kSheetPadding, 20, st::kSheetPadding, st::kSheetBottomMargin);
    column->setSpacing(10);

    auto *header = new QWidget(m_panel);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new IconView(SuggestionIcons::forAction(m_suggestion.action()), st::accent(), st::kIcon + 2, header));
    auto *title = new ClampedText(m_suggestion.label(), st::kSheetTitle.font(), themed(st::kSheetTitle), 1, header);
    row->addWidget(title, 1);
    auto *close = new ActionButton(ActionButton::Look::Chip, Icon::Close, QString(), header);
    // The button has no text, so the constructor of ActionButton gave it an empty accessible name;
    // a screen reader needs this one.
    close->setAccessibleName(u(kClose));
    close->setFixedSize(st::kChipHeight, st::kChipHeight);
    connect(close, &QAbstractButton::clicked, this, [this]() { OverlayHost::dismiss(this); });
    row->addWidget(close);
    column->addWidget(header);
    auto *divider = new QFrame(m_panel);
    divider->setFrameShape(QFrame::HLine);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    m_scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, m_panel);
    column->addWidget(m_scroll, 1);
    // The panel, the scroll area and the ring must be in place before the request starts: a QCoro
    // task runs at once up to its first real wait, so an answer that is ready immediately calls
    // rebuild from within the next line.
    rebuild();
    m_tasks.start(resolveNow(m_suggestion.query()));
}

SuggestionSheet::~SuggestionSheet() = default;

QSize SuggestionSheet::sizeHint() const
{
    // The whole window: the panel sits at its bottom, the rest closes the sheet when clicked.
    const QWidget *host = parentWidget();
    // Without a parent there is no window to cover, so a plain default size is given.
    return host ? host->size() : QSize(st::kSheetMaxWidth, 600);
}

void SuggestionSheet::resizeEvent(QResizeEvent *)
{
    placePanel();
}

// Runs after each resize and each rebuild, the two events that change the room available or the
// height wanted.
void SuggestionSheet::placePanel()
{
    const int width = qMin(this->width(), st::kSheetMaxWidth);
    // The 80 is a flat allowance on top of the layout's margins, not a measured height, so it does
    // not follow changes to the header, the divider or the spacing in the constructor.
    const int chrome = m_panel->layout()->contentsMargins().top() + m_panel->layout()->contentsMargins().bottom() + 80;
    const int content = m_body ? m_body->sizeHint().height() : 0;
    // The panel is as high as its content needs, up to a share of the sheet. With a share of 0.72,
    // a sheet 1000 high and chrome of 130, a body of 300 gives a panel of 430 at y = 570; a body
    // of 900 is capped at 720 and the rest scrolls.
    const int height = qMin(int(this->height() * st::kSheetMaxHeightShare), chrome + content);
    m_panel->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
}

// Presses on the panel arrive here too, because plain widgets ignore mouse events and Qt passes
// those on to the parent with the position converted. Buttons accept their presses, so a drag
// cannot start on the close button.
void SuggestionSheet::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    if (!m_panel->geometry().contains(at.toPoint())) {
        OverlayHost::dismiss(this);
        return;
    }
    if (at.y() < m_panel->y() + 60)  // the drag bar and the header
        m_dragFrom = at;
}

void SuggestionSheet::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom && event->position().y() - m_dragFrom->y() > st::kDragToClose) {
        // Cleared before the dismissal, so further moves of the same drag cannot dismiss the sheet
        // a second time.
        m_dragFrom.reset();
        OverlayHost::dismiss(this);
    }
}

void SuggestionSheet::mouseReleaseEvent(QMouseEvent *)
{
    m_dragFrom.reset();
}

void SuggestionSheet::retryWith(const QString &term)
{
    // Loading is set and the old result dropped before rebuild, which then shows the ring in place
    // of the old answer. m_expanded can stay as it is, since resolveNow resets it when the new
    // answer arrives.
    m_loading = true;
    m_result.reset();
    rebuild();
    m_tasks.start(resolveNow(term));
}

// Takes the query by value: the coroutine outlives the call, and the caller's string may be gone
// by the time it resumes.
QCoro::Task<> SuggestionSheet::resolveNow(QString query)
{
    QPointer self = this;
    // Numbers the requests so that only the latest may change the sheet. If a retry starts as
    // attempt 2 while attempt 1 still waits, the late first answer finds 1 != 2 and is dropped,
    // whichever order the two arrive in.
    const int attempt = ++m_attempt;
    const OrbetteSuggestionResult answer = co_await m_resolve(m_suggestion.action(), query);
    // The pointer is tested first because m_attempt belongs to the sheet and cannot be read once
    // the sheet is destroyed.
    if (!self || attempt != m_attempt)
        co_return;
    m_result = answer;
    m_loading = false;
    m_expanded = false;  // a new answer starts collapsed
    rebuild();
}

void SuggestionSheet::rebuild()
{
    QWidget *body = nullptr;
    // The order of these branches is the precedence: loading, then an error, then weather, rates
    // and route, and the item list last. An answer with several parts shows just the first that
    // matches, and a did-you-mean term counts only when there are no items.
    if (m_loading) {
        body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, st::kMessagePadding, 0, st::kMessagePadding);
        column->addWidget(new ProgressRing(28, theme::Color::Primary, body), 0, Qt::AlignCenter);
    } else if (!m_result || m_result->error) {
        body = message(m_result ? *m_result->error : u(kLoadFailed));
    } else if (m_result->weather) {
        body = weatherBody(*m_result->weather);
    } else if (m_result->fx) {
        body = fxBody(*m_result->fx);
    } else if (m_result->route) {
        body = routeBody(*m_result->route);
    } else if (m_result->items.isEmpty() && m_result->didYouMean) {
        body = didYouMeanBody(*m_result->didYouMean);
    } else if (m_result->items.isEmpty()) {
        body = message(u(kNoResults));
    } else {
        body = itemList(*m_result);
    }
    body->setAutoFillBackground(false);
    // Set before placePanel, which measures the new body through this pointer; the old body is
    // about to be deleted.
    m_body = body;
    // The old body may hold the button whose click got here: let it finish before it goes.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    // QScrollArea deletes a widget it still holds as soon as another is set, which is why the old
    // one is taken out first. The scroll area owns the new body from here on.
    m_scroll->setWidget(body);
    placePanel();
    // Also emitted from within the constructor, before a caller can have connected; the first body
    // a listener hears about is a later one.
    Q_EMIT bodyChanged();
}

QWidget *SuggestionSheet::message(const QString &text)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, st::kMessagePadding, 0, st::kMessagePadding);
    QLabel *line = label(text, st::kMessage, themed(st::kMessage), body, Qt::AlignCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    return body;
}

// Returns a widget without a parent, so the caller must put it in a layout. An empty source still
// yields a small gap, which keeps some space below the last card.
QWidget *SuggestionSheet::sourceLine(const QString &source)
{
    if (source.isEmpty()) {
        auto *gap = new QWidget;
        gap->setFixedHeight(4);
        return gap;
    }
    return label(u(kSourcePrefix) + source, st::kSmall, themed(st::kSmall), nullptr, Qt::AlignRight | Qt::AlignVCenter);
}

QWidget *SuggestionSheet::itemList(const OrbetteSuggestionResult &result)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st::kItemGap);
    const int count = int(result.items.size());
    // If kVisibleItems were 3, a list of 8 would show 3 cards and a button reading "더 보기 (5개)";
    // once expanded, shown equals count and the button is left out.
    const int shown = m_expanded ? count : qMin(count, st::kVisibleItems);
    for (int i = 0; i < shown; ++i)
        column->addWidget(itemCard(result.items[i]));
    if (count > shown) {
        auto *more = new ActionButton(ActionButton::Look::Outlined, Icon::Chevron,
                                      u(kMoreOpen) + QString::number(count - shown) + u(kMoreClose), body);
        // Expanding builds the whole list again rather than adding cards, so the thumbnails of
        // cards already on screen are requested once more.
        connect(more, &QAbstractButton::clicked, this, [this]() {
            m_expanded = true;
            rebuild();
        });
        column->addWidget(more);
    }
    column->addWidget(sourceLine(result.source.value_or(QString())));
    column->addStretch(1);
    return body;
}

// Returns a card without a parent for the list's layout to adopt. Fields that are empty add no
// line, so cards differ in height; the title is added in any case.
QWidget *SuggestionSheet::itemCard(const OrbetteSuggestionItem &item)
{
    auto *card = new Card(st::kSheetCard, nullptr);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 14);
    row->setSpacing(st::kThumbGap);
    if (!item.thumbnail.isEmpty()) {
        auto *thumbnail = new Thumbnail(card);
        thumbnail->hide();  // shown once its picture arrives; nothing stands in for one that fails
        row->addWidget(thumbnail, 0, Qt::AlignTop);
        // The load runs beside the building of the card and holds the view through a QPointer, so
        // a rebuild may delete the card while the picture is still on its way.
        m_tasks.start(loadThumbnail(item.thumbnail, thumbnail));
    }
    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->addWidget(label(item.title, st::kItemTitle, themed(st::kItemTitle), card));
    if (!item.subtitle.isEmpty())
        lines->addWidget(new ClampedText(item.subtitle, st::kItemLine.font(), themed(st::kItemLine), 2, card));
    if (!item.address.isEmpty())
        lines->addWidget(label(item.address, st::kItemLine, themed(st::kItemLine), card));
    if (!item.metaLine().isEmpty())
        lines->addWidget(label(item.metaLine(), st::kItemLine, st::accent(), card));
    if (!item.openLine().isEmpty())
        lines->addWidget(label(item.openLine(), st::kItemLine, themed(st::kItemLine), card));
    if (!item.actors.isEmpty())
        lines->addWidget(new ClampedText(u(kActorsPrefix) + item.actors, st::kItemLine.font(), themed(st::kItemLine), 2, card));
    if (!item.phone.isEmpty() || !item.url.isEmpty()) {
        auto *chips = new QHBoxLayout;
        chips->setSpacing(st::kChipGap);
        if (!item.phone.isEmpty())
            chips->addWidget(chip(int(Icon::Phone), item.phone, item.phone, true));
        if (!item.url.isEmpty())
            chips->addWidget(chip(int(Icon::External), u(kDetails), item.url, false));
        chips->addStretch(1);
        lines->addSpacing(4);
        lines->addLayout(chips);
    }
    // The chips and their layouts had no parent until now; joining the card's own layout makes the
    // card the parent of the widgets in them.
    row->addLayout(lines, 1);
    return card;
}

// The icon comes as an int because the class header does not include SuggestionIcons. The link is
// kept as text and checked only on a click, by the rule tel selects: "02-555 0100" opens as
// "tel:02-5550100", while a number containing letters opens nothing.
QWidget *SuggestionSheet::chip(int icon, const QString &text, const QString &link, bool tel)
{
    auto *button = new ActionButton(ActionButton::Look::Chip, Icon(icon), text, nullptr);
    connect(button, &QAbstractButton::clicked, this, [this, link, tel]() {
        open(tel ? SuggestionLinks::telLink(link) : SuggestionLinks::webLink(link));
    });
    return button;
}

// An empty value means SuggestionLinks refused the address; the click then does nothing and shows
// no message. Otherwise m_tasks keeps the launch task, as launch asks of its caller.
void SuggestionSheet::open(const std::optional<QUrl> &url)
{
    if (url)
        m_tasks.start(SuggestionLinks::launch(*url));
}

QWidget *SuggestionSheet::routeBody(const OrbetteRouteInfo &route)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *card = new Card(st::kSheetCard, body);
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 16, 16, 18);
    const QString ends = route.origin + u(kArrow) + route.destination;
    // Zero or a negative total counts as no route. It swaps the figures for an explanation and
    // also changes the look and wording of the map button below.
    const bool none = route.total < 1;
    if (none) {
        inner->addWidget(new IconView(Icon::Info, st::amber(), 28, card), 0, Qt::AlignHCenter);
        inner->addWidget(label(ends, st::kItemTitle, themed(st::kItemTitle), card, Qt::AlignCenter));
        QLabel *why = label(u(kNoRouteLine1) + u("\n") + u(kNoRouteLine2), st::kItemLine, themed(st::kItemLine), card,
                            Qt::AlignCenter);
        inner->addWidget(why);
    } else {
        inner->addWidget(label(ends, st::kItemTitle, themed(st::kItemTitle), card));
        auto *figures = new QHBoxLayout;
        // Pairs each figure with its caption in display order; a further column needs only another
        // entry here.
        const std::pair<int, const char *> stats[] = {
            {route.total, kRouteTotal}, {route.subway, kRouteSubway}, {route.bus, kRouteBus}, {route.busAndSubway, kRouteTransfer}};
        for (const auto &[value, caption] : stats) {
            auto *stat = new QVBoxLayout;
            stat->addWidget(label(QString::number(value), st::kFigure, themed(st::kFigure), card, Qt::AlignCenter));
            stat->addWidget(label(u(caption), st::kSmall, themed(st::kSmall), card, Qt::AlignCenter));
            figures->addLayout(stat, 1);
        }
        inner->addLayout(figures);
    }
    column->addWidget(card);
    if (!route.landingUrl.isEmpty()) {
        auto *button = new ActionButton(none ? ActionButton::Look::Outlined : ActionButton::Look::Filled, Icon::Map,
                                        u(none ? kFindOnMap : kShowRoute), body);
        // Copied for the lambda, because route is a reference into m_result, which a later answer
        // replaces while this button may still exist.
        const QString link = route.landingUrl;
        connect(button, &QAbstractButton::clicked, this, [this, link]() { open(SuggestionLinks::webLink(link)); });
        column->addWidget(button);
    }
    column->addStretch(1);
    return body;
}

QWidget *SuggestionSheet::fxBody(const OrbetteFxInfo &fx)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *card = new Card(st::kSheetCard, body);
    auto *rows = new QGridLayout(card);
    rows->setContentsMargins(16, 12, 16, 14);
    rows->setColumnMinimumWidth(0, st::kFxCodeColumn);
    rows->setColumnStretch(1, 1);
    rows->setVerticalSpacing(8);
    // Rates beyond kVisibleRates are dropped without a button for more, unlike the item list.
    const int shown = qMin(int(fx.items.size()), st::kVisibleRates);
    for (int i = 0; i < shown; ++i) {
        const OrbetteFxItem &rate = fx.items[i];
        // The index is the grid row. The middle column takes the spare width, which pushes the
        // rates to the right edge and keeps them aligned across rows.
        rows->addWidget(label(rate.cur, st::kItemTitle, themed(st::kItemTitle), card), i, 0);
        rows->addWidget(new ClampedText(rate.name, st::kItemLine.font(), themed(st::kItemLine), 1, card), i, 1);
        rows->addWidget(label(rate.rate + u(kWon), st::kItemTitle, themed(st::kItemTitle), card,
                              Qt::AlignRight | Qt::AlignVCenter),
                        i, 2);
    }
    column->addWidget(card);
    // The note names the base date of the rates, so figures from an earlier day are not read as
    // today's.
    if (fx.isStale) {
        auto *note = new TintedBox(st::amberFill(), body);
        auto *row = new QHBoxLayout(note);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(new IconView(Icon::Info, st::amber(), 16, note));
        QLabel *text = label(u(kStaleOpen) + fx.baseDateLabel() + u(kStaleClose), st::kItemLine, st::amber(), note);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addWidget(note);
    }
    column->addWidget(sourceLine(fx.source));
    column->addStretch(1);
    return body;
}

QWidget *SuggestionSheet::weatherBody(const OrbetteWeatherInfo &weather)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (!weather.place.isEmpty())
        column->addWidget(label(weather.place, st::kItemTitle, themed(st::kItemTitle), body));
    auto *days = new QHBoxLayout;
    days->setSpacing(8);
    // Fewer days than the limit simply give wider cards, since all of them share the row with
    // equal stretch; no days at all leave the row empty.
    const int shown = qMin(int(weather.days.size()), st::kVisibleDays);
    for (int i = 0; i < shown; ++i) {
        const OrbetteWeatherDay &day = weather.days[i];
        auto *card = new Card(st::kSheetCard, body);
        auto *lines = new QVBoxLayout(card);
        lines->setContentsMargins(10, 10, 10, 12);
        lines->setSpacing(4);
        lines->addWidget(label(day.label(), st::kSmall, themed(st::kSmall), card, Qt::AlignCenter));
        // One line serves both values: pty when it has text, otherwise sky.
        lines->addWidget(label(day.pty.isEmpty() ? day.sky : day.pty, st::kItemTitle, themed(st::kItemTitle), card,
                               Qt::AlignCenter));
        lines->addWidget(label(day.tmax + u("°"), st::kFigure, st::hot(), card, Qt::AlignCenter));
        lines->addWidget(label(day.tmin + u("°"), st::kItemTitle, st::accent(), card, Qt::AlignCenter));
        lines->addWidget(label(u("☂ ") + QString::number(day.pop) + u("%"), st::kSmall, themed(st::kSmall), card,
                               Qt::AlignCenter));
        days->addWidget(card, 1);
    }
    column->addLayout(days);
    column->addWidget(sourceLine(weather.source));
    column->addStretch(1);
    return body;
}

QWidget *SuggestionSheet::didYouMeanBody(const QString &term)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    // Always the query of the suggestion that opened the sheet, also after a retry.
    column->addWidget(label(u(kNoResultsForOpen) + m_suggestion.query() + u(kNoResultsForClose), st::kMessage,
                            themed(st::kMessage), body, Qt::AlignCenter));
    auto *card = new Card(st::kSheetCard, body);
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(10);
    inner->addWidget(label(u(kDidYouMean), st::kSmall, themed(st::kSmall), card, Qt::AlignCenter));
    inner->addWidget(label(term, st::kLarge, themed(st::kLarge), card, Qt::AlignCenter));
    auto *search = new ActionButton(ActionButton::Look::Filled, Icon::Chevron,
                                    u(kNoResultsForOpen) + term + u(kSearchWithClose), card);
    // The term is captured by value: it refers into m_result, which retryWith clears before it
    // uses the term again to start the request. The copy lives in the button, and rebuild only
    // schedules the button's deletion.
    connect(search, &QAbstractButton::clicked, this, [this, term]() { retryWith(term); });
    inner->addWidget(search);
    column->addWidget(card);
    column->addStretch(1);
    return body;
}

// Each failure ends quietly and leaves the view hidden, so the card just shows its text. The view
// is held weakly because a rebuild or a closed sheet can delete it during the download.
QCoro::Task<> SuggestionSheet::loadThumbnail(QString address, QPointer<QWidget> into)
{
    QPointer self = this;
    const std::optional<QUrl> url = SuggestionLinks::webLink(address);
    // Stricter than a link the user clicks: webLink also lets http through, but pictures load by
    // themselves and are fetched over https only.
    if (!url || url->scheme() != QLatin1String("https"))
        co_return;
    BackendTransport::Request request;
    request.url = *url;
    request.timeout = kThumbnailLimit;
    BackendTransport::Reply reply;
    try {
        reply = co_await BackendTransport::send(&m_network, request);
    } catch (...) {
        co_return;  // a picture that cannot be fetched leaves its placeholder
    }
    // Checked after the wait, since the sheet or this card may have gone in the meantime; any
    // status but 200 counts as no picture.
    if (!self || !into || reply.status != 200)
        co_return;
    const QImage picture = QImage::fromData(reply.body);
    if (picture.isNull())
        co_return;
    // The cast relies on itemCard passing nothing but a Thumbnail. The picture is set before the
    // view is shown, because painting an empty one would divide by zero.
    static_cast<Thumbnail *>(into.data())->setPicture(picture);
    into->show();
}
