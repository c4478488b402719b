/*
 * Shows one registered product, or a sentence saying there is none, inside a painted frame.
 * setProduct() switches between two child widgets, and m_hasProduct carries that choice to the
 * getters and to paintEvent(). The picture is no widget: paintEvent() draws it into the space that
 * the constructor's layout margins leave free, so both places must use the same constants.
 */
#include "features/workspace/presentation/widgets/settings/ProductCard.h"

#include "features/workspace/domain/DesktopRegisteredProduct.h"
#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "features/workspace/presentation/widgets/settings/StatusPill.h"
#include "theme/SettingsStyle.h"
#include "widgets/ThemedLabel.h"

#include "engine/Engine.h"
#include "core/DisplayText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ss = theme::settings;

ProductCard::ProductCard(QWidget *parent)
    : QWidget(parent),
      m_name(new ThemedLabel(QString(), theme::text::ProductName, this)),
      m_serial(new ThemedLabel(QString(), theme::text::SettingRowText, this)),
      m_empty(new ThemedLabel(settings_texts::noProduct(), theme::text::SettingsBody, this)),
      m_pill(new StatusPill(settings_texts::owned(), true, this)),
      m_details(new QWidget(this))
{
    // Without a running engine, or when the file cannot be read, m_picture stays a null image and
    // paintEvent() fills the box with a plain colour.
    if (const engine::Engine *running = engine::Engine::current())
        m_picture = QImage(running->assetPath(pictureAssetName()));
    // Adding the labels and the pill to this layout makes them children of m_details, so hiding
    // that one widget hides them all.
    auto *details = new QHBoxLayout(m_details);
    details->setContentsMargins(ss::ProductImageWidth + ss::ProductGap, 0, 0, 0);   // the picture is painted
    details->setSpacing(ss::ProductGap);
    auto *texts = new QVBoxLayout;
    texts->addStretch(1);
    texts->addWidget(m_name);
    texts->addWidget(m_serial);
    texts->addStretch(1);
    details->addLayout(texts, 1);
    details->addWidget(m_pill, 0, Qt::AlignVCenter);
    // The painted picture claims no room itself; this keeps the card tall enough for it.
    m_details->setMinimumHeight(ss::ProductImageHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ss::SubCardPadding, ss::SubCardPadding, ss::SubCardPadding, ss::SubCardPadding);
    column->addWidget(m_empty);
    column->addWidget(m_details);
    setProduct(std::nullopt);
}

QString ProductCard::pictureAssetName()
{
    return QStringLiteral("assets/orbette-render.jpg");
}

void ProductCard::setProduct(const std::optional<DesktopRegisteredProduct> &product)
{
    m_hasProduct = product.has_value();
    m_empty->setVisible(!m_hasProduct);
    m_details->setVisible(m_hasProduct);
    if (product) {
        // A name of only blanks counts as missing and gets the default name.
        const QString name = product->productName().trimmed();
        m_name->setText(name.isEmpty() ? settings_texts::defaultProductName() : DisplayText::forCard(name));
        m_serial->setText(settings_texts::serialLine(DisplayText::forCard(product->serialNumber())));
    }
    update();
}

void ProductCard::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

QString ProductCard::name() const
{
    // Clearing the product leaves the old text in the labels, so the flag decides, not the label.
    return m_hasProduct ? m_name->text() : QString();
}

QString ProductCard::serialLine() const
{
    return m_hasProduct ? m_serial->text() : QString();
}

QString ProductCard::emptyText() const
{
    return m_hasProduct ? QString() : m_empty->text();
}

void ProductCard::paintEvent(QPaintEvent *)
{
    // SubCardBg in a SubCardBorder line, SubCardRadius; with a product the picture covering a
    // ProductImageWidth x ProductImageHeight box with SubCardRadius corners at the left (MutedFill without it)
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setPen(QPen(theme::color(theme::Color::SubCardBorder), 1));
    p.setBrush(theme::color(theme::Color::SubCardBg));
    // A 1 px pen straddles its path, so the half pixel inset puts the line on whole pixels inside
    // the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ss::SubCardRadius, ss::SubCardRadius);
    if (!m_hasProduct)
        return;
    const QRectF box(ss::SubCardPadding, (height() - ss::ProductImageHeight) / 2.0, ss::ProductImageWidth,
                     ss::ProductImageHeight);
    QPainterPath clip;
    clip.addRoundedRect(box, ss::SubCardRadius, ss::SubCardRadius);
    p.setClipPath(clip);
    if (m_picture.isNull()) {
        p.fillPath(clip, theme::color(theme::Color::MutedFill));
        return;
    }
    QSizeF covered = QSizeF(m_picture.size());
    // Scales until both sides cover the box: a 400 x 200 picture in a 100 x 100 box becomes 200 x
    // 100 and, once centred, loses 50 at the left and right to the clip.
    covered.scale(box.size(), Qt::KeepAspectRatioByExpanding);
    QRectF target(QPointF(), covered);
    target.moveCenter(box.center());
    p.drawImage(target, m_picture);
}
