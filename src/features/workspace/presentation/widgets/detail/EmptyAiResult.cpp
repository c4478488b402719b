#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"

#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/IconBadge.h"
#include "theme/DetailStyle.h"
#include "widgets/ParagraphText.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace er = theme::emptyResult;

namespace {

struct CardText
{
    Icons::Icon icon;
    QString title;
    QString hint;
};

CardText cardText(EmptyAiResult::Card card)
{
    namespace t = ai_result_texts;
    switch (card) {
    case EmptyAiResult::Card::Transcript: return {Icons::Icon::Subtitles, t::transcriptEmptyTitle(), t::transcriptEmptyHint()};
    case EmptyAiResult::Card::Summary: return {Icons::Icon::Notes, t::summaryEmptyTitle(), t::summaryEmptyHint()};
    case EmptyAiResult::Card::Mindmap: return {Icons::Icon::Tree, t::mindmapEmptyTitle(), t::mindmapEmptyHint()};
    case EmptyAiResult::Card::ImageFailed: return {Icons::Icon::Tree, t::imageFailedTitle(), t::imageFailedHint()};
    }
    return {Icons::Icon::Notes, {}, {}};
}

} // namespace

EmptyAiResult::EmptyAiResult(Card card, QWidget *parent)
    : EmptyAiResult(cardText(card).icon, cardText(card).title, cardText(card).hint, parent)
{
}

EmptyAiResult::EmptyAiResult(Icons::Icon icon, const QString &title, const QString &hint, QWidget *parent)
    : QWidget(parent), m_icon(icon)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(er::Padding, er::Padding, er::Padding, er::Padding);
    column->setSpacing(0);
    column->addStretch(1);
    // a light grey disc with the icon in grey
    auto *badge = new IconBadge(icon, {er::Badge, er::Icon, -1, theme::Color::MutedFill, 1.0, theme::Color::Body}, this);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(er::Gap);
    // The two texts take the column's whole width, their lines centred in it: an aligned layout item would get
    // the text's size hint, which is the width it had when first laid out, however narrow.
    m_title = new ParagraphText(title, er::Title, this);
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addSpacing(er::HintGap);
    m_hint = new ParagraphText(hint, er::Hint, this);
    m_hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_hint);
    column->addStretch(1);
    setAccessibleName(title);
}

void EmptyAiResult::resizeEvent(QResizeEvent *event)
{
    // The column no wider than MaxWidth, centred: the room beyond it goes to the side margins.
    const int side = std::max(er::Padding, (event->size().width() - er::MaxWidth) / 2);
    layout()->setContentsMargins(side, er::Padding, side, er::Padding);
    QWidget::resizeEvent(event);
}

QSize EmptyAiResult::minimumSizeHint() const
{
    // The centring margins follow the width the card was given: counted in, a card once laid out wide would hold
    // its page, and the window, that wide.
    const QMargins margins = layout()->contentsMargins();
    const QSize laidOut = QWidget::minimumSizeHint();
    return {laidOut.width() - margins.left() - margins.right() + 2 * er::Padding, laidOut.height()};
}

QString EmptyAiResult::title() const
{
    return m_title->text();
}

QString EmptyAiResult::hint() const
{
    return m_hint->text();
}
