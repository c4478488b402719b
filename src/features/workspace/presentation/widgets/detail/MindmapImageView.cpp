#include "features/workspace/presentation/widgets/detail/MindmapImageView.h"

#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"
#include "theme/DetailStyle.h"
#include "widgets/CircleIconButton.h"
#include "widgets/ImageFullscreenDialog.h"
#include "widgets/ImageText.h"
#include "widgets/ZoomPanView.h"

#include <QPointer>

MindmapImageView::MindmapImageView(const QString &text, QWidget *parent) : QWidget(parent)
{
    m_viewer = new ZoomPanView(theme::style::MindmapImageZoom, this);
    m_viewer->setAccessibleName(ai_result_texts::mindmapPicture());
    QPointer<MindmapImageView> self = this;
    m_fullscreen = new CircleIconButton(Icons::Icon::Fullscreen, ai_result_texts::fullscreen(),
                                        theme::style::DarkRoundButton,
                                        [self]() {
                                            if (self)
                                                self->showFullscreen();
                                        },
                                        this);
    m_failure = new EmptyAiResult(EmptyAiResult::Card::ImageFailed, this);
    setText(text);
}

void MindmapImageView::setText(const QString &text)
{
    if ((m_decoded || m_waiting) && text == m_text)
        return;
    m_text = text;
    m_waiting = true;
    if (isVisible())
        decodeWaitingText();
}

bool MindmapImageView::showsPicture() const
{
    return !image().isNull();
}

const QImage &MindmapImageView::image() const
{
    // What the picture is tells its box's height and the tests what is shown: asked, it is decoded now.
    const_cast<MindmapImageView *>(this)->decodeWaitingText();
    return m_image;
}

void MindmapImageView::showEvent(QShowEvent *event)
{
    decodeWaitingText();
    QWidget::showEvent(event);
}

void MindmapImageView::decodeWaitingText()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_decoded = true;
    ++m_decodes;
    m_image = ImageText::decode(m_text);
    // Both changes before the next paint: the new picture, or the card, in place of the old one. A new picture
    // starts fitted, in the same paint that shows it: the old one keeps its zoom until it is replaced.
    m_viewer->setImage(m_image);
    m_viewer->reset();
    m_viewer->setVisible(!m_image.isNull());
    m_fullscreen->setVisible(!m_image.isNull());
    m_failure->setVisible(m_image.isNull());
}

void MindmapImageView::fitPicture()
{
    m_viewer->reset();
}

void MindmapImageView::resizeEvent(QResizeEvent *)
{
    m_viewer->setGeometry(rect());
    m_failure->setGeometry(rect());
    const int inset = theme::mindmap::ButtonInset;
    m_fullscreen->move(width() - inset - m_fullscreen->width(), inset);
    m_fullscreen->raise();
}

void MindmapImageView::showFullscreen()
{
    (void)ImageFullscreenDialog::open(this, m_image, ai_result_texts::mindmapPicture());
}
