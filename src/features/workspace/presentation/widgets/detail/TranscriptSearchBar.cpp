/*
 * Builds and paints the search strip and turns typing, keys and button presses into calls of the
 * owner's actions. It holds no query and no hits: the owner answers a change by calling
 * setCounter, which sets the counter and also decides whether the two arrow buttons have anything
 * to do. The field's key presses are caught in an event filter, so Enter and Escape act on the
 * search before the line edit sees them.
 */
#include "features/workspace/presentation/widgets/detail/TranscriptSearchBar.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/TranscriptIconButton.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "theme/TranscriptStyle.h"
#include "widgets/LineIcon.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace st = theme::transcript;
namespace tx = transcript_texts;

TranscriptSearchBar::TranscriptSearchBar(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(st::SearchBarPaddingH, 0, st::SearchBarPaddingH / 2, 0);
    row->setSpacing(st::SearchBarGap);
    row->addWidget(new LineIcon(Icons::Icon::Search, st::SearchIcon, theme::Color::Hint, this));

    m_field = new QLineEdit(this);
    m_field->setFrame(false);
    m_field->setPlaceholderText(u(tx::kSearchHint));
    m_field->setAccessibleName(u(tx::kSearchHint));
    m_field->setFont(theme::text::SearchField.font());
    QPalette palette = m_field->palette();
    // The field's own background is see-through so that the strip drawn in paintEvent shows behind
    // the text.
    palette.setColor(QPalette::Base, theme::color(theme::Color::Transparent));
    palette.setColor(QPalette::Text, theme::color(theme::text::SearchField.color));
    palette.setColor(QPalette::PlaceholderText, theme::color(theme::Color::Hint));
    m_field->setPalette(palette);
    m_field->installEventFilter(this);
    // textChanged, unlike textEdited, also fires for changes made by code, so clear() reaches the
    // owner this way too.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_actions.textChanged)
            m_actions.textChanged(text);
    });
    row->addWidget(m_field, 1);

    m_counter = new ThemedLabel(QString(), theme::text::SearchCounter, this);
    m_counter->hide();
    row->addWidget(m_counter);
    auto button = [this](Icons::Icon icon, const char *name, ActionButton::Action action) {
        return new TranscriptIconButton(icon, u(name), theme::Color::Body, st::SearchBarButton, st::SearchBarButtonIcon,
                                        std::move(action), this);
    };
    // Both arrows start without an action; setCounter gives them one when there are hits.
    m_previous = button(Icons::Icon::ArrowUp, tx::kPrevious, {});
    m_next = button(Icons::Icon::ArrowDown, tx::kNext, {});
    m_close = button(Icons::Icon::Close, tx::kCloseSearch, [this]() {
        if (m_actions.close)
            m_actions.close();
    });
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_close);
    // Has to come last, as it uses the counter and both arrow buttons.
    setCounter(QString(), 0, 0);
}

QSize TranscriptSearchBar::sizeHint() const
{
    // The width comes from the layout, the height from the style alone.
    return {QWidget::sizeHint().width(), st::SearchBarHeight};
}

// selected counts from zero: 2 with 7 hits reads "3/7". The text is set even for an empty query,
// when the counter is hidden.
void TranscriptSearchBar::setCounter(const QString &query, int hits, int selected)
{
    m_counter->setVisible(!query.isEmpty());
    if (hits > 0) {
        m_counter->setText(QString::number(selected + 1) + QLatin1Char('/') + QString::number(hits));
        m_counter->setColor(theme::Color::TranscriptAccent);
    } else {
        m_counter->setText(u(tx::kNoHit));
        m_counter->setColor(theme::Color::SearchNoHit);
    }
    // The members are declared as QAbstractButton, which has no setAction. The cast holds because
    // the constructor makes both as TranscriptIconButton; keep the two in step.
    auto *previous = static_cast<TranscriptIconButton *>(m_previous);
    auto *next = static_cast<TranscriptIconButton *>(m_next);
    // The action is replaced on every call, so an arrow loses it as soon as a search finds
    // nothing.
    previous->setAction(hits > 0 ? ActionButton::Action([this]() { m_actions.previous(); }) : ActionButton::Action());
    next->setAction(hits > 0 ? ActionButton::Action([this]() { m_actions.next(); }) : ActionButton::Action());
}

QString TranscriptSearchBar::counterText() const
{
    // isVisibleTo asks whether the counter would show if the bar did, so the answer does not
    // depend on the bar itself being on screen.
    return m_counter->isVisibleTo(this) ? m_counter->text() : QString();
}

// If the field held text, the owner's textChanged action runs before this returns.
void TranscriptSearchBar::clear()
{
    m_field->clear();
}

void TranscriptSearchBar::focusField()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

bool TranscriptSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    // The border colour follows the field's focus, but it is this widget that draws it, so the bar
    // has to be repainted too. The event still goes on to the field.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            if (m_actions.close)
                m_actions.close();
            // Taken even when no action is set, so Escape does not travel on to a parent such as a
            // dialog.
            return true;
        }
        // Key_Return is the main key and Key_Enter the one on the number pad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_actions.next)
                m_actions.next();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TranscriptSearchBar::paintEvent(QPaintEvent *)
{
    // a FieldBg strip inside a Stroke line, SearchBarRadius corners; a Primary line while the field has the focus
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_field->hasFocus();
    p.setPen(QPen(theme::color(focused ? theme::Color::Primary : theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::FieldBg));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::SearchBarRadius, st::SearchBarRadius);
}
