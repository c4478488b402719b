#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"

#include <QList>
#include <QWidget>

// The info row under the player strip: "녹음" with the recorded-at time, "·", "전송" with the uploaded-at time,
// "·", "크기" with the size; grey labels and dark values. An item never breaks; the items wrap to further lines
// when the pane is too narrow for one.
class RecordingInfo : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingInfo(QWidget *parent = nullptr);

    void setRecording(const DesktopCloudRecording &recording);
    /// The row as one line of text, as a screen reader reads it.
    [[nodiscard]] QString text() const;
    /// How many lines the items take at width.
    [[nodiscard]] int lineCount(int width) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Item
    {
        QString label;  // empty for a separator
        QString value;
    };
    struct Placed
    {
        int item;
        QPoint at;  // top left
    };
    [[nodiscard]] int itemWidth(const Item &item) const;
    [[nodiscard]] QList<Placed> place(int width, int *lines) const;

    QList<Item> m_items;
};
