/*
 * Paints one user as a line of the directory and lets the whole line act as a button. The
 * constructor reads the record once through valuesOf(); painting and the screen reader's texts
 * then use only the stored values, so a changed record needs a new row. Geometry comes from the
 * static columns() and lineHeight(), which can be asked without a row. After construction the
 * row's own data stays fixed except for the selection, which setSelected() changes, repaints and
 * reports.
 */
#include "features/workspace/presentation/widgets/admin/UserRow.h"

#include "core/DisplayText.h"
#include "features/workspace/presentation/widgets/admin/AdminFormat.h"
#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "theme/AdminStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"

#include <nlohmann/json.hpp>

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace sa = theme::admin;

namespace {

constexpr double kAlarmPercent = 90;
constexpr int kBadgeFailures = 2; // one failed payment is retried by itself; two call for a look

// One line of text elided into box from its top, in style (or in colour when given).
int drawLine(QPainter &p, const QRect &box, int top, const QString &text, const theme::TextStyle &style,
             std::optional<theme::Color> colour = std::nullopt)
{
    // Set before the text is measured, because the painter's font metrics follow its current font;
    // the other way round the text would be elided for the wrong width.
    p.setFont(style.font());
    p.setPen(theme::color(colour.value_or(style.color)));
    const QRect line(box.left(), top, box.width(), style.lineHeightPx());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(DisplayText::forCard(text), Qt::ElideRight, line.width()));
    // The bottom of this line, without a gap: the caller adds its own before the next one.
    return top + line.height();
}

} // namespace

UserRow::Values UserRow::valuesOf(const json::Json &record)
{
    Values v;
    const QString name = json::textAt(record, "display_name").trimmed();
    const QString email = json::textAt(record, "email");
    // With neither a name nor an e-mail the title is empty; the detail pane puts "-" there.
    v.title = name.isEmpty() ? email : name;
    if (!name.isEmpty())
        v.email = email;
    v.provider = json::textAt(record, "provider");
    v.plan = json::optionalTextAt(record, "membership_plan").value_or(admin_texts::trialPlan());
    v.status = json::optionalTextAt(record, "membership_status").value_or(admin_texts::noStatus());
    // Compared after the fallback, with case, so a missing status is not active.
    v.active = v.status == QLatin1String("active");
    v.joined = AdminFormat::date(json::at(record, "joined_at"));
    v.storage = AdminFormat::bytes(json::at(record, "used_bytes")) + QStringLiteral(" / ") +
        AdminFormat::bytes(json::at(record, "quota_bytes"));
    const double percent = json::number(json::at(record, "storage_used_pct")).value_or(0);
    // Kept within the track: 120 percent fills it exactly and a negative number leaves it empty.
    // The alarm below uses the unclamped percent and starts above the limit, so 90 is still green
    // and 90.1 is red.
    v.fill = std::clamp(percent / 100.0, 0.0, 1.0);
    v.overNinety = percent > kAlarmPercent;
    if (AdminFormat::count(json::at(record, "payment_failed_count")) >= kBadgeFailures)
        v.badges << MiniBadge::Look{admin_texts::badgeFailedPay(), theme::Color::AdminRed, theme::Color::AdminRedBg};
    if (json::flagAt(record, "has_refund_record"))
        v.badges << MiniBadge::Look{admin_texts::badgeRefund(), theme::Color::AdminAmber, theme::Color::AdminAmberBg};
    if (!json::at(record, "deletion_scheduled_at").is_null())
        v.badges << MiniBadge::Look{admin_texts::badgeDeletion(), theme::Color::AdminRed, theme::Color::AdminRedBg};
    return v;
}

// Shares the width left over by padding, gaps and the fixed badge column among four columns by
// their flex. Right edges are computed from the running sum of flexes, so rounding never adds up:
// four equal flexes over 10 pixels end at 2, 5, 7 and 10, giving widths 2, 3, 2 and 3, where
// rounding each column alone would lose 2 pixels.
std::array<QRect, UserRow::ColumnCount> UserRow::columns(int width, int height)
{
    // In the order of the Column enum from Account to Cloud, since the loop index picks both the
    // flex and the slot.
    const int flexes[] = {sa::AccountFlex, sa::MembershipFlex, sa::JoinedFlex, sa::CloudFlex};
    const int flexTotal = sa::AccountFlex + sa::MembershipFlex + sa::JoinedFlex + sa::CloudFlex;
    const int inner = std::max(0, width - 2 * sa::RowPaddingH);
    // Five columns have four gaps between them. In a line too narrow for them the flexible columns
    // shrink to nothing, while the badge column keeps its width.
    const int free = std::max(0, inner - sa::BadgeColumn - 4 * sa::ColumnGap);
    std::array<QRect, ColumnCount> out;
    int x = sa::RowPaddingH;
    int used = 0;
    for (int i = 0; i < 4; ++i) {
        used += flexes[i];
        // Widened before multiplying, so that the product of width and flex sum cannot overflow an
        // int.
        const int right = sa::RowPaddingH + int(qint64(free) * used / flexTotal) + i * sa::ColumnGap;
        out[size_t(i)] = QRect(x, 0, right - x, height);
        x = right + sa::ColumnGap;
    }
    out[Badges] = QRect(x, 0, sa::BadgeColumn, height);
    return out;
}

// Room for three lines of text and the two gaps between them, whether or not a record fills them,
// so rows have equal height.
int UserRow::lineHeight()
{
    namespace t = theme::text;
    return 2 * sa::RowPaddingV + t::AdminRowTitle.lineHeightPx() + t::AdminRowLine.lineHeightPx() +
        t::AdminRowSmall.lineHeightPx() + 2 * sa::RowLineGap;
}

UserRow::UserRow(const json::Json &record, bool selected, QWidget *parent)
    : QAbstractButton(parent), m_values(valuesOf(record)), m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving, for the hover shade
    setFocusPolicy(Qt::StrongFocus);
    // Name and description are set only here, which suffices because the values do not change
    // afterwards.
    setAccessibleName(m_values.title);
    QStringList about;
    if (m_values.email)
        about << *m_values.email;
    about << m_values.plan + QLatin1Char(' ') + m_values.status << m_values.joined;
    setAccessibleDescription(about.join(QStringLiteral(" · ")));
    setFixedHeight(lineHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An unchanged value returns early, so a screen reader is not told of a change that did not
// happen. The new value is stored before the report, so that a reader asking back through
// addAccessibleState() gets it.
void UserRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    QAccessible::State changed;
    // Marks which state changed, not its new value, and so is true on deselecting as well.
    changed.selected = true;
    accessibility::stateChanged(this, changed);
    update();
}

void UserRow::addAccessibleState(QAccessible::State &state) const
{
    state.selectable = true;
    state.selected = m_selected;
}

QSize UserRow::sizeHint() const
{
    // No width of its own: the expanding policy takes what the layout gives, and long texts are
    // elided.
    return {0, lineHeight()};
}

void UserRow::paintEvent(QPaintEvent *)
{
    // | account (title, e-mail, provider) | plan / status | joined | used / quota over the bar | badges |
    // AdminRowSelected behind a selected line, OutlineHover under the mouse; the columns as the heads'; the focus
    //   ring round the line for the keyboard
    namespace t = theme::text;
    QPainter p(this);
    // Selection goes before hover, so a selected line keeps its shade under the mouse.
    if (m_selected)
        p.fillRect(rect(), theme::color(theme::Color::AdminRowSelected));
    else if (underMouse() || focus_ring::shows(this))
        p.fillRect(rect(), theme::color(theme::Color::OutlineHover));
    const auto cols = columns(width(), height());
    const int top = sa::RowPaddingV;

    int y = drawLine(p, cols[Account], top, m_values.title, t::AdminRowTitle);
    // y moves on only when the e-mail is drawn, so without one the provider takes its place
    // directly under the title.
    if (m_values.email)
        y = drawLine(p, cols[Account], y + sa::RowLineGap, *m_values.email, t::AdminRowLine);
    if (!m_values.provider.isEmpty())
        drawLine(p, cols[Account], y + sa::RowLineGap, m_values.provider, t::AdminRowSmall);

    y = drawLine(p, cols[Membership], top, m_values.plan, t::AdminRowTitle);
    drawLine(p, cols[Membership], y + sa::RowLineGap, m_values.status, t::AdminRowLine,
             m_values.active ? theme::Color::AdminGreen : theme::Color::AdminGrey);

    drawLine(p, cols[Joined], top, m_values.joined, t::AdminRowLine, theme::Color::Heading);

    y = drawLine(p, cols[Cloud], top, m_values.storage, t::AdminRowLine, theme::Color::Heading);
    const QRectF track(cols[Cloud].left(), y + sa::BarTop, cols[Cloud].width(), sa::BarHeight);
    // Switched on for the rounded ends of the bar.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::AdminBarTrack));
    p.drawRoundedRect(track, sa::BarHeight / 2.0, sa::BarHeight / 2.0);
    // With nothing used only the track is drawn. Otherwise the filled part is a share of the
    // track's width: 0.25 of 200 pixels is 50.
    if (m_values.fill > 0) {
        p.setBrush(theme::color(m_values.overNinety ? theme::Color::AdminRed : theme::Color::AdminGreen));
        QRectF filled = track;
        filled.setWidth(track.width() * m_values.fill);
        p.drawRoundedRect(filled, sa::BarHeight / 2.0, sa::BarHeight / 2.0);
    }

    // The badges wrap inside their column, one under another when they do not fit beside each other.
    QPoint at(cols[Badges].left(), top);
    for (const MiniBadge::Look &badge : m_values.badges) {
        const QSize size = MiniBadge::sizeFor(badge.text);
        // The first test keeps a badge wider than the column at the start of its line, where
        // wrapping would only leave an empty line. The + 1 is there because QRect::right() is left
        // + width - 1. In a column from 100 with width 80 the limit is 180: after a badge of 50
        // and a gap of 4, one of 30 would end at 184 and wraps.
        if (at.x() > cols[Badges].left() && at.x() + size.width() > cols[Badges].right() + 1)
            at = QPoint(cols[Badges].left(), at.y() + size.height() + sa::BadgeGap);
        MiniBadge::paint(p, at, badge);
        at.rx() += size.width() + sa::BadgeGap;
    }
    // Painted last, so that neither the background nor the contents cover the ring.
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), 0);
}

// What the helper does not take goes to the base class, which gives Space its click.
void UserRow::keyPressEvent(QKeyEvent *event)
{
    if (!focus_ring::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}
