#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

class DesktopRegisteredProduct;
class QLabel;
class StatusPill;

// The recorder registered from the mobile app: its picture, name and serial number with the pill "소유 중", or
// the line that there is none. A light sub-card either way.
class ProductCard : public QWidget
{
    Q_OBJECT
public:
    explicit ProductCard(QWidget *parent = nullptr);

    void setProduct(const std::optional<DesktopRegisteredProduct> &product);
    /// The picture, for a test without a running engine.
    void setPicture(const QImage &picture);

    [[nodiscard]] static QString pictureAssetName();
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString serialLine() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] bool showsProduct() const { return m_hasProduct; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_name;
    QLabel *m_serial;
    QLabel *m_empty;
    StatusPill *m_pill;
    QWidget *m_details;
    QImage m_picture;
    bool m_hasProduct = false;
};
