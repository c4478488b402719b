/*
 * Puts a fixed title above a scroll area holding the optional introduction and the given cards,
 * and paints a shadow along the spine edge. The cards are owned by the scrolled widget once added;
 * the list kept for content() holds plain pointers to them.
 */
#include "features/workspace/presentation/widgets/legal/LegalPage.h"

#include "theme/LegalStyle.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/ThemedLabel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lg = theme::legal;

LegalPage::LegalPage(const QString &title, const std::optional<QString> &introduction, const QList<QWidget *> &content,
                     Spine spine, QWidget *parent)
    : QWidget(parent),
      m_title(new ThemedLabel(title, theme::text::LegalPageTitle, this)),
      m_scroll(new ContentScrollArea(ContentScrollArea::Bar::Thin, this)),
      m_content(content),
      m_spine(spine)
{
    auto *column = new QVBoxLayout(this);
    // The bottom margin is 0 so that scrolled content runs to the page's edge; the inner column
    // carries that padding after its last item instead.
    column->setContentsMargins(lg::PagePadding, lg::PagePadding, lg::PagePadding, 0);
    column->setSpacing(lg::PageTitleGap);
    column->addWidget(m_title);
    column->addWidget(m_scroll, 1);

    auto *inner = new QWidget;
    auto *items = new QVBoxLayout(inner);
    items->setContentsMargins(0, 0, 0, lg::PagePadding);
    items->setSpacing(lg::PageItemGap);
    if (introduction) {
        auto *intro = new ThemedLabel(*introduction, theme::text::LegalIntro, inner);
        intro->setWordWrap(true);
        items->addWidget(intro);
    }
    for (QWidget *view : content)
        items->addWidget(view);
    // Takes up the spare height, so a short page keeps its cards at the top.
    items->addStretch(1);
    m_scroll->setContent(inner);   // the panel's own fill shows through
}

QString LegalPage::title() const
{
    return m_title->text();
}

void LegalPage::paintEvent(QPaintEvent *)
{
    // a ShadeWidth band of PageShade fading out from the spine edge
    QPainter p(this);
    const bool right = m_spine == Spine::Right;
    const QRectF band = right ? QRectF(width() - lg::ShadeWidth, 0, lg::ShadeWidth, height())
                              : QRectF(0, 0, lg::ShadeWidth, height());
    // The gradient starts at the spine: with a right spine, a page 400 wide and a band of 30, it
    // runs from x 400 back to 370.
    QLinearGradient shade(right ? band.topRight() : band.topLeft(), right ? band.topLeft() : band.topRight());
    shade.setColorAt(0, theme::color(theme::Color::PageShade));
    shade.setColorAt(1, theme::color(theme::Color::Transparent));
    p.fillRect(band, shade);
}
