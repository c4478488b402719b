/*
 * Shows one decoded picture in a viewer that covers a widget of fixed height, while the widget
 * itself paints only the panel behind.
 */
#include "features/workspace/presentation/widgets/notes/MindmapImageBlock.h"

#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "theme/NotesStyle.h"
#include "widgets/Card.h"
#include "widgets/ZoomPanView.h"

#include <QPainter>
#include <QVBoxLayout>

MindmapImageBlock::MindmapImageBlock(const QImage &image, QWidget *parent)
    : QWidget(parent), m_viewer(new ZoomPanView(theme::style::NoteImageBlockZoom, this))
{
    setFixedHeight(theme::notes::ImageAreaHeight);
    m_viewer->setImage(image);
    m_viewer->setAccessibleName(notes_texts::mindmap());
    auto *layout = new QVBoxLayout(this);
    // Without margins the viewer covers the whole block, so the panel shows only where the viewer
    // leaves its own pixels unpainted.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer);
}

void MindmapImageBlock::paintEvent(QPaintEvent *)
{
    // the MindmapGround panel behind the picture
    QPainter p(this);
    Card::paint(p, QRectF(rect()), theme::style::MindmapGround);
}
