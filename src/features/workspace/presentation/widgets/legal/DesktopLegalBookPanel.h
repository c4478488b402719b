#pragma once

#include <QWidget>

class LegalPage;
class QAbstractButton;
class ElidedLabel;

// The terms of use and the privacy policy as the two facing pages of an open book. The workspace shows it in a
// dialog and closes that dialog on closeChosen() (the close button of the top bar).
class DesktopLegalBookPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopLegalBookPanel(QWidget *parent = nullptr);

    [[nodiscard]] ElidedLabel *barTitle() const { return m_barTitle; }
    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }
    [[nodiscard]] QWidget *book() const { return m_book; }
    [[nodiscard]] LegalPage *termsPage() const { return m_terms; }
    [[nodiscard]] LegalPage *privacyPage() const { return m_privacy; }

signals:
    void closeChosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBook();

    QWidget *m_bar;
    ElidedLabel *m_barTitle;
    QAbstractButton *m_close;
    QWidget *m_book;
    LegalPage *m_terms;
    LegalPage *m_privacy;
};
