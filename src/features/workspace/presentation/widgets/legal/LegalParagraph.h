#pragma once

#include <QWidget>

class QLabel;

// One paragraph of the terms of use: a light bordered card, the title in bold over the body in grey.
class LegalParagraph : public QWidget
{
    Q_OBJECT
public:
    LegalParagraph(const QString &title, const QString &body, QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString body() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_body;
};
