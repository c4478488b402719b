/*
 * Shows a card of to-dos with a counter, where each row can be ticked. The block owns the set of
 * ticked indices, and the nested rows widget draws from it and keeps the current row, the fade and
 * the broken lines. Mouse, keyboard and screen reader all end in toggle(), which changes the set
 * first, then tells the rows to animate and renews the counter. The list of actions is fixed at
 * construction, so an index means the same row throughout.
 */
#include "features/workspace/presentation/widgets/notes/ActionsBlock.h"

#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "features/workspace/presentation/widgets/notes/TextLines.h"
#include "theme/NotesStyle.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Accessibility.h"
#include "widgets/Card.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/LineIcon.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace sn = theme::notes;


// The rows, drawn by one widget whose lines are broken once per width: a note of hundreds of to-dos lays out at once.
// Each row is a tick box, its task and, when given, the who and due line; the whole row takes the click. With the
// focus, Up and Down move between rows and Space or Enter ticks the current one. A screen reader reads the current
// row as the focused check box, with its place and its who and due line, and hears the next one as the arrows move.
class ActionsBlock::Rows : public QWidget, public AccessibleControl
{
public:
    Rows(ActionsBlock *block, const QList<DesktopAiNoteAction> &actions) : QWidget(block), m_block(block)
    {
        for (const DesktopAiNoteAction &action : actions)
            m_items.append({action.task(), ActionsBlock::metaLine(action)});
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Makes the layout ask heightForWidth, since the height depends on how the tasks wrap.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Needs the items filled in above, as it reads the current one.
        readCurrent();
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(sn::ActionTickMs);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        QObject::connect(m_fade, &QVariantAnimation::valueChanged, this, [this]() { update(); });
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return laid(width).height; }
    [[nodiscard]] QSize sizeHint() const override { return {sn::SourceChipWidth * 2, heightForWidth(sn::SourceChipWidth * 2)}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, 0}; }

    // Spans the full width, so a click beside the text counts too. An index out of range gives an
    // empty rectangle.
    [[nodiscard]] QRect rowRect(int index) const
    {
        const Laid &l = laid(width());
        if (index < 0 || index >= l.rows.size())
            return {};
        return QRect(0, l.rows.at(index).top, width(), l.rows.at(index).height);
    }
    // Call it after the ticked set has changed, because painting takes the direction of the fade
    // from the set. Just one row fades at a time: ticking row 2 while row 0 still fades makes row
    // 0 jump to its final look.
    void ticked(int index)
    {
        m_animated = index;
        m_fade->stop();
        m_fade->start();
        update();
        // The widget appears to a screen reader as a single check box, the current row, so a
        // change in another row is not announced.
        if (index == m_current) {
            QAccessible::State changed;
            changed.checked = true;
            accessibility::stateChanged(this, changed);
        }
    }

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    void addAccessibleState(QAccessible::State &state) const override
    {
        state.checkable = !m_items.isEmpty();
        state.checked = m_block->m_ticked.contains(m_current);
    }
    [[nodiscard]] bool isAccessiblyPressable() const override { return !m_items.isEmpty(); }
    void accessiblePress() override { m_block->toggle(m_current); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // per row: a Tick box | ActionTickGap | the task (NoteActionTask, Hint and struck through when ticked)
        //   over its who and due line (NoteActionMeta); ActionRowGap between rows; the ring round the current row
        const Laid &l = laid(width());
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int taskLine = theme::text::NoteActionTask.lineHeightPx();
        const int metaLine = theme::text::NoteActionMeta.lineHeightPx();
        const int left = sn::Tick + sn::ActionTickGap;
        const QRect visible = event->rect();
        for (int i = 0; i < l.rows.size(); ++i) {
            const Laid::Row &row = l.rows.at(i);
            // Rows are stored from top to bottom, so the first one below the exposed area ends the
            // loop.
            if (row.top > visible.bottom())
                break;
            // The slack of one row gap keeps a row just above the exposed area, whose focus ring
            // is placed 2 pixels outside it.
            if (row.top + row.height < visible.top() - sn::ActionRowGap)
                continue;
            const bool on = m_block->m_ticked.contains(i);
            // The animation runs from 0 to 1 either way. At 0.3 a row just ticked is filled 0.3
            // and one just cleared 0.7; rows at rest are 1 or 0.
            const double fill = (i == m_animated && m_fade->state() == QAbstractAnimation::Running)
                                    ? (on ? m_fade->currentValue().toDouble() : 1 - m_fade->currentValue().toDouble())
                                    : (on ? 1.0 : 0.0);
            // Centres the box on the first line of the task, not on the whole row: with a line of
            // 20 and a box of 16 it sits 2 pixels below the row's top.
            paintBox(p, QRectF(0, row.top + (taskLine - sn::Tick) / 2.0, sn::Tick, sn::Tick), fill);
            QFont task = theme::text::NoteActionTask.font();
            task.setStrikeOut(on);
            p.setFont(task);
            p.setPen(theme::color(on ? theme::Color::Hint : theme::text::NoteActionTask.color));
            int top = row.top;
            for (const QString &line : row.task) {
                p.drawText(QRect(left, top, width() - left, taskLine), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
                top += taskLine;
            }
            p.setFont(theme::text::NoteActionMeta.font());
            p.setPen(theme::color(theme::text::NoteActionMeta.color));
            for (const QString &line : row.meta) {
                top += sn::LineGap;
                p.drawText(QRect(left, top, width() - left, metaLine), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
                top += metaLine - sn::LineGap;
            }
            if (focus_ring::shows(this) && i == m_current)
                focus_ring::paint(p, QRectF(rowRect(i)).adjusted(-2, -2, 2, 2), sn::TickRadius);
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Taken, so the release comes here too (on the design canvas a release goes only to whoever took the
        // press); QWidget's own handler would ignore it again.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The place of the release decides the row, and a release in a gap between rows ticks
        // nothing. The row becomes current before the toggle, so that ticked() reports the new
        // state to a screen reader.
        for (int i = 0; i < m_items.size(); ++i)
            if (rowRect(i).contains(event->position().toPoint())) {
                setCurrent(i);
                m_block->toggle(i);
                return;
            }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // With no rows the upper bound of the clamp below would be -1, under its lower bound of 0,
        // which std::clamp does not allow.
        if (m_items.isEmpty()) {
            QWidget::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
            // Stops at the ends without wrapping round: with three rows, Down on index 2 clamps 3
            // back to 2 and setCurrent does nothing.
            setCurrent(std::clamp(m_current + (event->key() == Qt::Key_Down ? 1 : -1), 0, int(m_items.size()) - 1));
            return;
        }
        if (focus_ring::isActivation(event)) {
            m_block->toggle(m_current);
            return;
        }
        // QWidget ignores keys it does not use, so they travel on to the parent.
        QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    void setCurrent(int index)
    {
        if (index == m_current)
            return;
        m_current = index;
        update();
        readCurrent();
    }
    // The name and description follow the current row; Qt tells a screen reader of both changes.
    void readCurrent()
    {
        if (m_items.isEmpty()) {
            setAccessibleName(notes_texts::actions());
            return;
        }
        const Item &item = m_items.at(m_current);
        setAccessibleName(item.task);
        // Places are counted from 1, so index 0 of five rows is given as 1 and 5.
        setAccessibleDescription(notes_texts::actionPlace(m_current + 1, int(m_items.size()), item.meta));
    }

    struct Item
    {
        QString task;
        QString meta;
    };
    // The result of breaking all rows for one width. Tops are in the widget's own pixels, and the
    // total height leaves out the gap after the last row.
    struct Laid
    {
        struct Row
        {
            int top;
            int height;
            QStringList task;
            QStringList meta;
        };
        int width = -1;
        int height = 0;
        QList<Row> rows;
    };

    // The empty box is always drawn, and the ticked look is laid over it with fill as its opacity,
    // so 0 shows the plain box and 1 the full tick.
    static void paintBox(QPainter &p, const QRectF &box, double fill)
    {
        // SurfaceBg inside a Stroke line, fading into a Primary box with an OnPrimary check; TickRadius corners
        const QRectF b = box.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        p.drawRoundedRect(b, sn::TickRadius, sn::TickRadius);
        if (fill <= 0)
            return;
        // Without the save and restore, the opacity would carry over to the text and to the rows
        // drawn next.
        p.save();
        p.setOpacity(fill);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::Primary));
        p.drawRoundedRect(b, sn::TickRadius, sn::TickRadius);
        QRectF mark(0, 0, sn::ActionCheck, sn::ActionCheck);
        mark.moveCenter(b.center());
        Icons::paint(p, Icons::Icon::Check, mark, theme::color(theme::Color::OnPrimary));
        p.restore();
    }

    // The returned reference points into the cache and holds only until a call with a width not
    // yet cached. paintEvent may keep it while calling rowRect because both use the current width.
    const Laid &laid(int width) const
    {
        // The layout asks at a few widths (with and without the scroll bar); each is broken once.
        for (const Laid &l : m_laid)
            if (l.width == width)
                return l;
        // Keeps at most three widths and drops the oldest.
        if (m_laid.size() >= 3)
            m_laid.removeFirst();
        Laid l{width, 0, {}};
        const QFont task = theme::text::NoteActionTask.font();
        const QFont meta = theme::text::NoteActionMeta.font();
        // At least 1 pixel, even when the widget is narrower than the box and its gap.
        const int room = std::max(1, width - sn::Tick - sn::ActionTickGap);
        int top = 0;
        for (const Item &item : m_items) {
            Laid::Row row{top, 0, TextLines::wrapped(item.task, task, room), {}};
            if (!item.meta.isEmpty())
                row.meta = TextLines::wrapped(item.meta, meta, room);
            // A row is never lower than its tick box. Two task lines of 20 and one meta line of 16
            // make 56.
            row.height = std::max(sn::Tick, int(row.task.size()) * theme::text::NoteActionTask.lineHeightPx()
                                                + int(row.meta.size()) * theme::text::NoteActionMeta.lineHeightPx());
            top += row.height + sn::ActionRowGap;
            l.rows.append(row);
        }
        // Takes off the gap added after the last row: rows of 20 and 40 with a gap of 10 start at
        // 0 and 30, top ends at 80 and the height is 70. Without rows this would be negative,
        // hence the 0.
        l.height = m_items.isEmpty() ? 0 : top - sn::ActionRowGap;
        m_laid.append(l);
        return m_laid.constLast();
    }

    ActionsBlock *m_block;
    QList<Item> m_items;
    // Mutable because const methods such as heightForWidth fill it. It needs no clearing, as the
    // items do not change after construction.
    mutable QList<Laid> m_laid;
    // Stays 0 even when there are no rows, so users of it check for an empty list or rely on the
    // range check in toggle().
    int m_current = 0;
    // -1 matches no row until the first tick.
    int m_animated = -1;
    QVariantAnimation *m_fade = nullptr;
};

// Joins only the parts that are present: "lead" and "Friday" give "@lead · Friday", a due date
// alone has no separator, and with neither the text is empty and the row gets no second line.
QString ActionsBlock::metaLine(const DesktopAiNoteAction &action)
{
    QStringList parts;
    if (!action.who().isEmpty())
        parts << QStringLiteral("@") + action.who();
    if (!action.due().isEmpty())
        parts << action.due();
    return parts.join(QStringLiteral(" · "));
}

ActionsBlock::ActionsBlock(const QList<DesktopAiNoteAction> &actions, QWidget *parent)
    : QWidget(parent), m_count(actions.size()), m_counter(new ThemedLabel(QString(), theme::text::NoteCounter, this))
{
    auto *card = new Card(theme::style::NoteBlockCard, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(sn::DocBlockPadding, sn::DocBlockPadding, sn::DocBlockPadding, sn::DocBlockPadding);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(sn::ActionHeaderGap);
    header->addWidget(new LineIcon(Icons::Icon::Check, sn::ActionIcon, theme::Color::Heading, card));
    header->addWidget(new ThemedLabel(notes_texts::actions(), theme::text::NoteBlockTitle, card));
    header->addStretch(1);
    // The counter was created before the card existed, with the block as its parent, so it is
    // moved into the card here.
    m_counter->setParent(card);
    header->addWidget(m_counter);
    column->addLayout(header);
    column->addSpacing(sn::BlockTitleGap);
    m_rows = new Rows(this, actions);
    // Moves the rows into the card as well. They reach the block through the pointer they were
    // given, not through their parent.
    m_rows->setParent(card);
    column->addWidget(m_rows);
    m_counter->setText(counter());
}

QString ActionsBlock::counter() const
{
    return QStringLiteral("%1/%2").arg(m_ticked.size()).arg(m_count);
}

QWidget *ActionsBlock::rows() const
{
    return m_rows;
}

QRect ActionsBlock::rowRect(int index) const
{
    return m_rows->rowRect(index);
}

// Changes the set before calling ticked(), which depends on that order. The range check also
// covers a press on an empty list, where index 0 is not below a count of 0.
void ActionsBlock::toggle(int index)
{
    if (index < 0 || index >= m_count)
        return;
    // remove() returns false when the index was not in the set, so the insert runs just for an
    // unticked row and the pair flips the state.
    if (!m_ticked.remove(index))
        m_ticked.insert(index);
    m_rows->ticked(index);
    m_counter->setText(counter());
}
