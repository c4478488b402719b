#pragma once

#include <QList>
#include <QWidget>

class ColHead;

// The light-grey head row of the directory's list: "계정", "멤버십", "가입", "클라우드" and an empty head over
// the badges, each placed over its column exactly as the rows place theirs.
class ColumnHeads : public QWidget
{
    Q_OBJECT
public:
    explicit ColumnHeads(QWidget *parent = nullptr);

    [[nodiscard]] const QList<ColHead *> &heads() const { return m_heads; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<ColHead *> m_heads;
};
