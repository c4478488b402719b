#include "widgets/ContentScrollArea.h"

#include "widgets/ThinScrollBar.h"

ContentScrollArea::ContentScrollArea(Bar bar, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (bar == Bar::Thin)
        setVerticalScrollBar(new ThinScrollBar(Qt::Vertical));
    viewport()->setAutoFillBackground(false);
}
