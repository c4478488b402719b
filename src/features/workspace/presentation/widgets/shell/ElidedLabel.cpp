#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "core/DisplayText.h"

#include <QEvent>

ElidedLabel::ElidedLabel(const QString &text, const theme::TextStyle &style, QWidget *parent)
    : ThemedLabel(QString(), style, parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    const QString full = DisplayText::forCard(text);
    if (full == m_full && m_elidedFor >= 0)
        return;
    m_full = full;
    m_fullWidth = fontMetrics().horizontalAdvance(m_full);
    m_elidedFor = -1;
    setToolTip(m_full);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, ThemedLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    return {m_fullWidth, ThemedLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    ThemedLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    ThemedLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_fullWidth = fontMetrics().horizontalAdvance(m_full);
        m_elidedFor = -1;
        elide();
    }
}

void ElidedLabel::elide()
{
    // Measuring and eliding shape the whole text: once per text and width, not at every layout pass.
    const int width = std::max(1, this->width());
    if (width == m_elidedFor)
        return;
    m_elidedFor = width;
    setText(m_fullWidth <= width ? m_full : fontMetrics().elidedText(m_full, Qt::ElideRight, width));
}
