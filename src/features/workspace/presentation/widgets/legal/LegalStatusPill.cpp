/*
 * Draws a short status text on a coloured capsule whose size is fixed once, when the widget is
 * made. The same text() feeds the width, the drawing and the accessible name, so the three agree
 * as long as it does not change afterwards.
 */
#include "features/workspace/presentation/widgets/legal/LegalStatusPill.h"

#include "features/workspace/presentation/widgets/legal/LegalTexts.h"
#include "theme/LegalStyle.h"

#include <QPainter>

namespace lg = theme::legal;

LegalStatusPill::LegalStatusPill(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAccessibleName(text());
}

QString LegalStatusPill::text() const
{
    return legal_texts::statusPill();
}

QSize LegalStatusPill::sizeHint() const
{
    // Measured with the same font that paintEvent sets; a different one could clip the text.
    const QFontMetrics metrics(theme::text::LegalPill.font());
    return {metrics.horizontalAdvance(text()) + 2 * lg::PillPaddingH, lg::PillHeight};
}

void LegalStatusPill::paintEvent(QPaintEvent *)
{
    // PillGreenBg capsule, PillRadius; the text in PillGreenText, centred
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::PillGreenBg));
    p.drawRoundedRect(QRectF(rect()), lg::PillRadius, lg::PillRadius);
    p.setFont(theme::text::LegalPill.font());
    p.setPen(theme::color(theme::text::LegalPill.color));
    p.drawText(rect(), Qt::AlignCenter, text());
}
