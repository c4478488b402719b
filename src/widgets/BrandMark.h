#pragma once

#include <QImage>
#include <QWidget>

// The product logo with the product title beside it, as narrow as its content. The light variant sits on dark
// backgrounds (the workspace sidebar) and draws its title in white, and the logo's shape in white too: the logo
// file is near-black, which all but vanishes on the sidebar.
class BrandMark : public QWidget
{
    Q_OBJECT
public:
    /// Takes the logo from the running engine's assets; without an engine it stays empty until setLogo().
    BrandMark(double logoSize, double titleSize, bool light, QWidget *parent = nullptr);

    /// The asset the logo is read from, named as the engine names assets.
    [[nodiscard]] static QString logoAssetName();

    void setLogo(const QImage &logo);
    [[nodiscard]] bool isLight() const { return m_light; }
    [[nodiscard]] QRectF logoRect() const;
    [[nodiscard]] QRectF titleRect() const;
    /// The title's face: the theme's heaviest (weight 900, drawn in the extra bold face the app loads).
    [[nodiscard]] QFont titleFont() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_logoSize;
    double m_titleSize;
    bool m_light;
    QImage m_logo; // as painted: for the light variant, the shape in white
};
