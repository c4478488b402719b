#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "core/DisplayText.h"

ElidedLabel::ElidedLabel(const QString &text, const theme::TextStyle &style, QWidget *parent)
    : ThemedLabel(QString(), style, parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = DisplayText::forCard(text);  // measured and elided at every resize
    setToolTip(m_full);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, ThemedLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_full), ThemedLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    ThemedLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(1, width())));
}
