/*
 * Paints a framed sub-card around one loading sentence. Its margins, colours and corner radius are
 * the ones ProductCard uses, so a change to either frame belongs in both to keep them alike.
 */
#include "features/workspace/presentation/widgets/settings/ProductLoadingCard.h"

#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "theme/SettingsStyle.h"
#include "widgets/ThemedLabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace ss = theme::settings;

ProductLoadingCard::ProductLoadingCard(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ss::SubCardPadding, ss::SubCardPadding, ss::SubCardPadding, ss::SubCardPadding);
    column->addWidget(new ThemedLabel(settings_texts::productLoading(), theme::text::SettingsBody, this));
}

// Reads the sentence from the same function as the label did, as the constructor keeps no pointer
// to that label.
QString ProductLoadingCard::text() const
{
    return settings_texts::productLoading();
}

void ProductLoadingCard::paintEvent(QPaintEvent *)
{
    // SubCardBg in a SubCardBorder line, SubCardRadius
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::Color::SubCardBorder), 1));
    p.setBrush(theme::color(theme::Color::SubCardBg));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ss::SubCardRadius, ss::SubCardRadius);
}
