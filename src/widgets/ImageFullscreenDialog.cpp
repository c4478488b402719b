/*
 * Shows one image over an owner's window through that window's overlay host. The open function
 * creates the dialog and hands it to the host with its margins and shade; the constructor builds
 * the viewer and the close button, and each resize lays them out again over the painted panel.
 */
#include "widgets/ImageFullscreenDialog.h"

#include "theme/WidgetStyle.h"
#include "widgets/CircleIconButton.h"
#include "widgets/OverlayHost.h"
#include "widgets/WidgetTexts.h"
#include "widgets/ZoomPanView.h"

#include <QPainter>
#include <QPointer>

namespace fs = theme::imageFullscreen;

ImageFullscreenDialog *ImageFullscreenDialog::open(QWidget *owner, const QImage &image, const QString &label)
{
    OverlayHost *host = OverlayHost::of(owner);
    // Checked before the dialog is made, so a refusal leaves nothing to delete.
    if (!host || image.isNull())
        return nullptr;
    auto *dialog = new ImageFullscreenDialog(image, label);
    OverlayHost::Options options;
    options.fill = QMargins(fs::Inset, fs::Inset, fs::Inset, fs::Inset);
    options.shade = theme::Color::ImageBackdrop;
    host->open(dialog, owner, options);
    return dialog;
}

ImageFullscreenDialog::ImageFullscreenDialog(const QImage &image, const QString &label)
{
    m_viewer = new ZoomPanView(theme::style::FullscreenImageZoom, this);
    m_viewer->setAccessibleName(label);
    m_viewer->setImage(image);
    // The guarded pointer turns null once the dialog is destroyed, so a late button action does
    // nothing.
    QPointer<ImageFullscreenDialog> self = this;
    m_close = new CircleIconButton(Icons::Icon::Close, widget_texts::close(), theme::style::LightRoundButton,
                                   [self]() {
                                       if (self)
                                           OverlayHost::dismiss(self);
                                   },
                                   this);
    OverlayHost::setDefaultFocus(this, m_viewer);
}

void ImageFullscreenDialog::resizeEvent(QResizeEvent *)
{
    m_viewer->setGeometry(rect());
    m_close->move(width() - fs::ButtonInset - m_close->width(), fs::ButtonInset);
    // The viewer covers the whole rect, so the button must stay above it to be seen and clicked.
    m_close->raise();
}

void ImageFullscreenDialog::paintEvent(QPaintEvent *)
{
    // the black panel with |Radius| corners; the viewer and the close button lie on it
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::ImagePanel));
    p.drawRoundedRect(QRectF(rect()), fs::Radius, fs::Radius);
}
