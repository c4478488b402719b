#pragma once

// A panel on a design-canvas page in an active window, with the window's overlay host: a screen as the workspace
// shows it. The page is the 1450 x 890 design surface, scaled to the window; dialogs open over the window in
// window pixels. Presses go through the canvas's view (MouseClick.h), keys into the window (KeyboardWalk.h).
//
//     CanvasWindow window;                                      // the design size; smallestSize() for the least
//     auto *panel = window.place(new MyPanel(...), QRect(380, 90, 700, 720));   // design pixels; none: the page
//     QVERIFY(window.show());
//     LOOK_CHECK(window.window(), "the panel, loaded");          // LookCheck.h
//
// The window owns everything placed on it and goes with the fixture.

#include "theme/SidebarStyle.h"
#include "widgets/DesignCanvas.h"
#include "widgets/OverlayHost.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

class CanvasWindow
{
public:
    /// The window at a size of window pixels (the design size unless told), not shown yet.
    explicit CanvasWindow(QSize size = DesignCanvas::designSize())
        : m_window(std::make_unique<QWidget>()), m_page(new QWidget)
    {
        m_page->resize(DesignCanvas::designSize());
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_canvas = new DesignCanvas(m_page, m_window.get());
        layout->addWidget(m_canvas);
        m_overlay = new OverlayHost(m_window.get());
        m_window->resize(size);
    }

    /// The size the workspace's window opens at: the design surface one to one.
    [[nodiscard]] static QSize designSize() { return DesignCanvas::designSize(); }
    /// The smallest window the host lets the canvas have: the design surface at its least scale.
    [[nodiscard]] static QSize smallestSize() { return DesignCanvas::smallestSize(); }
    /// Where the workspace shows a section's panel: the page beside the sidebar, in design pixels.
    [[nodiscard]] static QRect sectionOnPage()
    {
        const QSize page = designSize();
        return {theme::sidebar::Width, 0, page.width() - theme::sidebar::Width, page.height()};
    }
    /// A data table of screens, each at the design size and in the smallest window: the columns "screen" (QString)
    /// and "window" (QSize), a row per screen and size.
    static void addScreenRows(const QStringList &screens)
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("window");
        for (const QString &screen : screens) {
            QTest::addRow("%s, at the design size", qPrintable(screen)) << screen << designSize();
            QTest::addRow("%s, in the smallest window", qPrintable(screen)) << screen << smallestSize();
        }
    }

    /// Puts panel on the page, the page's child, at a rectangle of design pixels; without one it fills the page
    /// and follows it. Gives the panel back.
    template<typename T> T *place(T *panel, std::optional<QRect> at = std::nullopt)
    {
        panel->setParent(m_page);
        if (at) {
            panel->setGeometry(*at);
        } else {
            if (!m_page->layout()) {
                auto *fill = new QVBoxLayout(m_page);
                fill->setContentsMargins(0, 0, 0, 0);
            }
            m_page->layout()->addWidget(panel);
        }
        panel->show();
        return panel;
    }

    /// Shows the window and makes it the active one; false when it did not become active.
    [[nodiscard]] bool show()
    {
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            return false;
        settle();
        return true;
    }

    /// Another window size, as a user drags the window's edge: the canvas scales, dialogs lay out anew.
    void resize(QSize size)
    {
        m_window->resize(size);
        settle();
    }

    /// Lets the layouts and the posted events of the last change run.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    [[nodiscard]] QWidget *window() const { return m_window.get(); }
    /// The design surface the panels stand on.
    [[nodiscard]] QWidget *page() const { return m_page; }
    [[nodiscard]] DesignCanvas *canvas() const { return m_canvas; }
    [[nodiscard]] OverlayHost *overlay() const { return m_overlay; }

private:
    std::unique_ptr<QWidget> m_window;
    QWidget *m_page;
    DesignCanvas *m_canvas = nullptr;
    OverlayHost *m_overlay = nullptr;
};
