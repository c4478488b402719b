#include "features/workspace/presentation/widgets/shell/AdminSectionDivider.h"

#include "features/workspace/presentation/widgets/shell/ShellTexts.h"
#include "theme/SidebarStyle.h"

#include <QPainter>

namespace sb = theme::sidebar;

AdminSectionDivider::AdminSectionDivider(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    setAccessibleName(shell_texts::adminCaption());
}

QSize AdminSectionDivider::sizeHint() const
{
    return {sb::Width - 2 * sb::PaddingH,
            sb::DividerTop + 1 + sb::DividerCaptionGap + theme::text::DividerCaption.lineHeightPx() + sb::DividerBottom};
}

void AdminSectionDivider::paintEvent(QPaintEvent *)
{
    // DividerTop | 1 px line (white, 8 %) | DividerCaptionGap | "ADMIN" spaced, white 45 % | DividerBottom
    QPainter p(this);
    QColor line = theme::color(theme::Color::OnDark);
    line.setAlphaF(float(sb::DividerLineOpacity));
    p.fillRect(QRect(0, sb::DividerTop, width(), 1), line);
    QFont font = theme::text::DividerCaption.font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, sb::DividerLetterSpacing);
    p.setFont(font);
    QColor caption = theme::color(theme::text::DividerCaption.color);
    caption.setAlphaF(float(sb::DividerCaptionOpacity));
    p.setPen(caption);
    const QRect box(sb::NavPaddingH, sb::DividerTop + 1 + sb::DividerCaptionGap, width() - sb::NavPaddingH,
                    theme::text::DividerCaption.lineHeightPx());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shell_texts::adminCaption());
}
