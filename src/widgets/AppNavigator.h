#pragma once

#include <QPointer>
#include <QWidget>

class QStackedLayout;

// The app's page stack: the release gate (and the login screen behind it) at the bottom, full pages pushed on
// top of it. A page below stays alive and keeps its state; closing the top page shows the one beneath again.
class AppNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit AppNavigator(QWidget *root, QWidget *parent = nullptr);

    /// The navigator a widget is shown in (through design canvases too), or nothing.
    [[nodiscard]] static AppNavigator *of(QWidget *widget);

    /// Shows page on top; the navigator owns it.
    void push(QWidget *page);
    /// Removes page wherever it stands and deletes it later; the page below becomes visible.
    void remove(QWidget *page);
    [[nodiscard]] int depth() const;
    [[nodiscard]] QWidget *top() const;
    [[nodiscard]] QList<QWidget *> pages() const;

Q_SIGNALS:
    void pagesChanged();

private:
    QStackedLayout *m_stack;
};
