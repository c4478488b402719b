/*
 * Paints a logo and the product title in one row, the logo loaded from the running engine's assets
 * or given through setLogo. The size hint and the painting take their measures from the same title
 * rectangle, so the room asked for fits the text drawn.
 */
#include "widgets/BrandMark.h"

#include "core/AppConstants.h"
#include "theme/WidgetStyle.h"

#include "engine/Engine.h"

#include <QPainter>

#include <cmath>

namespace {

QString productTitle()
{
    return QStringLiteral("Velmora AI");
}

} // namespace

BrandMark::BrandMark(double logoSize, double titleSize, bool light, QWidget *parent)
    : QWidget(parent), m_logoSize(logoSize), m_titleSize(titleSize), m_light(light)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(productTitle());
    // With no engine running the logo stays null: only the title is drawn, still set off by the
    // logo's width.
    if (const engine::Engine *running = engine::Engine::current())
        setLogo(QImage(running->assetPath(logoAssetName())));
}

QString BrandMark::logoAssetName()
{
    return QString::fromLatin1(app_constants::kLogoAsset);
}

void BrandMark::setLogo(const QImage &logo)
{
    m_logo = logo;
    if (m_light && !logo.isNull()) {
        // keep the alpha, take the colour: the shape in white
        m_logo = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&m_logo);
        // SourceIn replaces the colour of each pixel and scales it by the alpha already there, so
        // transparent parts stay transparent.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(m_logo.rect(), theme::color(theme::style::BrandMark.logoOnDark));
    }
    update();
}

QFont BrandMark::titleFont() const
{
    QFont f = theme::style::BrandMark.title.font();
    // QFont refuses a pixel size of 0 or less, so a title size such as 0.3, which rounds to 0,
    // becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(m_titleSize))));
    return f;
}

QSize BrandMark::sizeHint() const
{
    const QRectF title = titleRect();
    // Only the right edge and the height are used, neither of which depends on the widget's
    // current height. Rounding up keeps a fraction of a pixel from being cut: a width of 120.2
    // asks for 121.
    return {int(std::ceil(title.right())), int(std::ceil(std::max(m_logoSize, title.height())))};
}

QRectF BrandMark::logoRect() const
{
    return {0, (height() - m_logoSize) / 2, m_logoSize, m_logoSize};
}

QRectF BrandMark::titleRect() const
{
    const QFontMetricsF fm(titleFont());
    const double lineHeight = fm.height();
    return {m_logoSize + theme::style::BrandMark.gap, (height() - lineHeight) / 2, fm.horizontalAdvance(productTitle()),
            lineHeight};
}

void BrandMark::paintEvent(QPaintEvent *)
{
    // [logo, contain-fitted in logoSize²] gap [title, weight 900]   vertically centred; both white when light
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!m_logo.isNull()) {
        const QRectF square = logoRect();
        QSizeF fitted = QSizeF(m_logo.size());
        // A 200 x 100 logo in a square of 32 becomes 32 x 16, centred with 8 free above and below.
        fitted.scale(square.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(square.center());
        p.drawImage(target, m_logo);
    }
    p.setFont(titleFont());
    p.setPen(theme::color(m_light ? theme::style::BrandMark.titleOnDark : theme::style::BrandMark.title.color));
    p.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, productTitle());
}
