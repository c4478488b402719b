#include "features/workspace/presentation/widgets/admin/AdminScrollArea.h"

#include "widgets/ThinScrollBar.h"

AdminScrollArea::AdminScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new ThinScrollBar(Qt::Vertical));
    viewport()->setAutoFillBackground(false);
}

void AdminScrollArea::setContent(QWidget *content)
{
    setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on
}
