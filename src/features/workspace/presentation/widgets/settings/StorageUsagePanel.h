#pragma once

#include <QWidget>

#include <optional>

class DesktopCloudStorageQuota;
class QLabel;

// The settings' storage line: "클라우드 저장공간" with used / total at the right, a bar under it. Without a quota
// it reads 0MB / 100MB with an empty bar.
class StorageUsagePanel : public QWidget
{
    Q_OBJECT
public:
    explicit StorageUsagePanel(QWidget *parent = nullptr);

    void setQuota(const std::optional<DesktopCloudStorageQuota> &quota);
    [[nodiscard]] QString usageText() const;
    [[nodiscard]] double fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_usage;
    double m_fill = 0;
};
