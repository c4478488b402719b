/*
 * Shows a card of suggestions drawn from a text and opens a sheet for the one clicked. setText()
 * leads to reload(), which empties the card, raises the generation and starts load(). That
 * coroutine awaits the extract service and, if its generation is still the current one, stores the
 * result, rebuilds the tiles and emits suggestionsShown. rebuild() alone creates and removes
 * tiles, and it hides the whole section while there are none. Both services are passed in as
 * callables, so the section can run with others than the real ones.
 */
#include "features/workspace/suggestions/DesktopSuggestionSection.h"

#include "core/Utf8.h"
#include "features/workspace/suggestions/ClampedText.h"
#include "features/workspace/suggestions/DesktopSuggestionService.h"
#include "features/workspace/suggestions/SuggestionIcons.h"
#include "features/workspace/suggestions/SuggestionSheet.h"
#include "features/workspace/suggestions/SuggestionTexts.h"
#include "theme/SuggestionStyle.h"
#include "widgets/Card.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

namespace st = theme::suggestion;

// One suggestion: the action's icon in the accent blue, the label on one line, a chevron; the whole row clicks.
class SuggestionTile : public QAbstractButton
{
public:
    SuggestionTile(const DesktopAiSuggestion &suggestion, QWidget *parent)
        : QAbstractButton(parent), m_icon(SuggestionIcons::forAction(suggestion.action()))
    {
        setText(suggestion.label());
        setAccessibleName(suggestion.label());
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(st::kTileHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The width is only a wish, as the expanding policy lets the layout stretch the row; the
    // height is fixed.
    [[nodiscard]] QSize sizeHint() const override { return {240, st::kTileHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // icon |10| label, elided |8| chevron; the focus ring round the row for the keyboard
        QPainter p(this);
        const double y = (height() - st::kIcon) / 2.0;
        SuggestionIcons::paint(p, m_icon, QRectF(0, y, st::kIcon, st::kIcon), st::accent());
        const int left = st::kIcon + 10;
        const int right = width() - st::kIcon - 8;
        // The font must be set before the label is elided, because p.fontMetrics() measures with
        // the painter's current font.
        p.setFont(st::kTile.font());
        p.setPen(theme::color(st::kTile.color));
        p.drawText(QRect(left, 0, right - left, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, right - left));
        SuggestionIcons::paint(p, SuggestionIcons::Icon::Chevron, QRectF(width() - st::kIcon, y, st::kIcon, st::kIcon),
                               theme::color(theme::Color::Hint));
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), theme::space::Xs);
    }

private:
    SuggestionIcons::Icon m_icon;
};

// The icon in the card's header, fixed to the icon's own size so that the title takes the rest of
// the row.
class SparkleView : public QWidget
{
public:
    explicit SparkleView(QWidget *parent) : QWidget(parent) { setFixedSize(st::kIcon, st::kIcon); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        SuggestionIcons::paint(p, SuggestionIcons::Icon::Sparkle, QRectF(rect()), st::accent());
    }
};

} // namespace

DesktopSuggestionSection::Services DesktopSuggestionSection::Services::real()
{
    // load() calls the first of these, and the second is handed to each sheet that openSheet()
    // creates.
    return {&DesktopSuggestionService::extract, &DesktopSuggestionService::resolve};
}

DesktopSuggestionSection::DesktopSuggestionSection(const QString &text, Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, st::kSectionTopGap, 0, 0);
    m_card = new Card(st::kSectionCard, this);  // white, with its faint shadow
    outer->addWidget(m_card);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(st::kCardPadding, st::kCardPadding, st::kCardPadding, st::kCardPadding);
    m_rows->setSpacing(2);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SparkleView(m_card));
    auto *title = new QLabel(m_card);
    title->setTextFormat(Qt::PlainText);
    title->setText(u(suggestion_texts::kSectionTitle));
    title->setFont(st::kSectionTitle.font());
    header->addWidget(title, 1);
    m_rows->addLayout(header);
    rebuild();
    setText(text);
}

DesktopSuggestionSection::~DesktopSuggestionSection() = default;

void DesktopSuggestionSection::setText(const QString &text)
{
    // An unchanged text does not repeat the request. The generation test lets the first call
    // through even when its text equals the initial m_text; reload() skips the comparison and
    // always asks again.
    if (text == m_text && m_generation > 0)
        return;
    reload(text);
}

void DesktopSuggestionSection::reload(const QString &text)
{
    m_text = text;
    // Raised before load() starts, because load() notes this value as its own. A load still
    // waiting for an earlier text then finds a different number and drops its answer.
    ++m_generation;
    m_suggestions.clear();  // the block disappears at once
    rebuild();
    m_tasks.start(load(text));
}

QCoro::Task<> DesktopSuggestionSection::load(QString text)
{
    // The section may be destroyed during the wait. The pointer must be tested before m_generation
    // is read, since that member is gone along with the section.
    QPointer self = this;
    // For example, text A runs as generation 1 and text B as 2; when A's answer comes late, 1
    // differs from 2 and it is dropped.
    const int generation = m_generation;
    const QString trimmed = text.trimmed();
    // Blank text sends no request and emits no signal; reload() has already hidden the section.
    if (trimmed.isEmpty())
        co_return;
    const QList<DesktopAiSuggestion> found = co_await m_services.extract(trimmed);
    // An answer for an earlier text is dropped: the block shows only what belongs to the text it holds now.
    if (!self || generation != m_generation)
        co_return;
    m_suggestions = found;
    rebuild();
    // Also emitted when nothing was found, in which case the section is hidden at this point.
    Q_EMIT suggestionsShown();
}

void DesktopSuggestionSection::rebuild()
{
    for (QWidget *tile : std::as_const(m_tiles)) {
        m_rows->removeWidget(tile);
        // Deletion waits for the event loop, so a tile whose own signal led here is not destroyed
        // in the middle of its call.
        tile->deleteLater();
    }
    m_tiles.clear();
    for (const DesktopAiSuggestion &suggestion : std::as_const(m_suggestions)) {
        auto *tile = new SuggestionTile(suggestion, m_card);
        // The suggestion is captured by copy, so the click does not depend on m_suggestions, which
        // reload() clears.
        connect(tile, &QAbstractButton::clicked, this, [this, suggestion]() { openSheet(suggestion); });
        m_rows->addWidget(tile);
        m_tiles << tile;
    }
    // Nothing to show takes no space at all.
    setVisible(!m_suggestions.isEmpty());
}

QWidget *DesktopSuggestionSection::tile(int index) const
{
    // An index outside the list gives a null pointer instead of an invalid access.
    return m_tiles.value(index);
}

QWidget *DesktopSuggestionSection::openSheet(const DesktopAiSuggestion &suggestion)
{
    OverlayHost *host = OverlayHost::of(this);
    // Without an overlay host there is nowhere to show the sheet, so none is created and the
    // caller gets null.
    if (!host)
        return nullptr;
    auto *sheet = new SuggestionSheet(suggestion, m_services.resolve, host);
    OverlayHost::Options options;
    options.closeOnBarrier = true;
    host->open(sheet, this, options);
    return sheet;
}
