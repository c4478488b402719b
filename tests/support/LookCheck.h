#pragma once

// What a screen shows, read back as a user reads it. LOOK_CHECK(window, "state") fails the test with one line per
// fault found on the window as it is drawn now:
//
//   - a text cut where it is not cut on purpose: a label, a wrapped text or a field given less room than its text
//     needs. A text cut with an ellipsis on purpose keeps its whole text as its accessible name (ElidedLabel,
//     the kit's wrapped texts); one ending in "…" without it counts as cut;
//   - a text widget of no width or no height that has a text to show, or a label cut to none of its text;
//   - a text drawn at a contrast below 3:1 against what it stands on, measured on a grab of the window (the
//     darkest or lightest pixel of the widget against its commonest one), not read from any palette. The window
//     is drawn at three times its pixels for it, so that a thin stroke (a small text, or one the canvas scales
//     down) shows its own colour whole rather than blended into the ground by the edges' smoothing. A text of
//     signs alone (a "·" between values) is a separator, read for cuts only.
//
// It walks the window's text widgets (QLabel and so ThemedLabel and ElidedLabel, the kit's WrappedText and so
// ParagraphText, QLineEdit, QPlainTextEdit and QTextEdit) through design canvases, skipping what is hidden or
// scrolled out of sight. With a dialog open it reads the top dialog only: what lies under the barrier is dimmed on
// purpose. Disabled widgets are read for cuts, not for contrast. Texts a widget paints itself (chips, cards,
// buttons) are out of its reach: their tests read what they draw.
//
// Run it once the screen is still: fades and turns that run on a manual clock need the clock moved first.
// shoot(widget, name) saves what a window shows under screenshots/ of the build, to be looked at.

#include "widgets/OverlayHost.h"
#include "widgets/WrappedText.h"
#include "theme/DesktopTheme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace look_check {

/// The least contrast a text is drawn at: the large-text bound, which every text of this design meets.
inline constexpr double kMinContrast = 3.0;
/// How many times the window's pixels the contrast is measured on.
inline constexpr int kShotScale = 3;

/// Applies the theme with the app's own fonts from the build's assets, as the app starts; false when the fonts
/// are not there. A look read with the platform's fonts measures other widths than the user sees.
inline bool applyAppFonts()
{
    using namespace Qt::StringLiterals;
    const QString fonts = qEnvironmentVariable("VELMORA_BIN_DIR") + u"/data/app_assets/assets/fonts/"_s;
    if (!QFile::exists(fonts + u"NanumGothic-Regular.ttf"_s))
        return false;
    buildDesktopTheme().apply(*qApp, fonts + u"NanumGothic-Regular.ttf"_s, fonts + u"NanumGothic-Bold.ttf"_s);
    return true;
}

namespace detail {

// The rectangle of a widget that is on screen, in the top-level window's pixels: its own rectangle cut by every
// widget around it (a scroll area's viewport, a canvas's view) and carried through the canvas's scaling. Empty
// when nothing of it shows.
inline QRectF visibleInWindow(const QWidget *widget)
{
    QRectF r = widget->rect();
    const QWidget *at = widget;
    for (;;) {
        while (!at->isWindow()) {
            r.translate(at->pos());
            at = at->parentWidget();
            r &= QRectF(at->rect());
            if (r.isEmpty())
                return {};
        }
        QGraphicsProxyWidget *proxy = at->graphicsProxyWidget();
        QGraphicsScene *scene = proxy ? proxy->scene() : nullptr;
        if (!scene || scene->views().isEmpty())
            return r;
        QGraphicsView *view = scene->views().constFirst();
        r = view->viewportTransform().map(proxy->mapToScene(r)).boundingRect() & QRectF(view->viewport()->rect());
        at = view->viewport();
        if (r.isEmpty())
            return {};
    }
}

inline double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of what is drawn in a region of the shot: its farthest pixel against its commonest one.
inline double drawnContrast(const QImage &shot, const QRect &region)
{
    QHash<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    if (counts.isEmpty())
        return 21;
    QRgb ground = counts.cbegin().key();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), ground));
    return best;
}

// What a text widget has to show and whether its room holds it; the empty text for any other widget.
struct Reading
{
    QString text;
    bool cut = false;
    QString why;
};

// A text ending in an ellipsis that is cut on purpose names its whole text, which starts as the shown part (all
// its lines, read without the white space the breaking took or added).
inline bool keepsWholeText(const QString &shown, const QString &name)
{
    if (!shown.endsWith(QChar(0x2026)))
        return true;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QString kept = shown.chopped(1).remove(space);
    const QString whole = QString(name).remove(space);
    return name != shown && whole.size() > kept.size() && whole.startsWith(kept);
}

inline Reading read(const QWidget *w)
{
    Reading out;
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (!label->pixmap().isNull())
            return out;
        // A label cut to nothing but its ellipsis, or to nothing at all, still has its whole text to show.
        const QString shown = label->text();
        if (shown.isEmpty() || shown == QString(QChar(0x2026))) {
            if (!label->accessibleName().isEmpty())
                out = {label->accessibleName(), true, QStringLiteral("shows none of its text")};
            return out;
        }
        out.text = shown;
        const int m = label->margin();
        const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
        const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // As QLabel measures a plain text for its own size hint.
        const QRect needed = label->fontMetrics().boundingRect(0, 0, std::max(1, room.width()), 2000, flags, out.text);
        if (needed.width() > room.width())
            out = {out.text, true, QStringLiteral("needs %1 px of width, has %2").arg(needed.width()).arg(room.width())};
        else if (needed.height() > room.height())
            out = {out.text, true, QStringLiteral("needs %1 px of height, has %2").arg(needed.height()).arg(room.height())};
        else if (!keepsWholeText(out.text, label->accessibleName()))
            out = {out.text, true, QStringLiteral("ends in an ellipsis, its whole text nowhere")};
        return out;
    }
    if (const auto *wrapped = qobject_cast<const WrappedText *>(w)) {
        out.text = wrapped->text();
        if (out.text.isEmpty())
            return out;
        const int needed = wrapped->heightForWidth(wrapped->width());
        const QStringList lines = wrapped->linesAt(wrapped->width());
        if (needed > wrapped->height())
            out = {out.text, true, QStringLiteral("needs %1 px of height, has %2").arg(needed).arg(wrapped->height())};
        else if (!lines.isEmpty() && !keepsWholeText(lines.join(QString()), wrapped->accessibleName()))
            out = {out.text, true, QStringLiteral("ends in an ellipsis, its whole text nowhere")};
        return out;
    }
    if (const auto *field = qobject_cast<const QLineEdit *>(w)) {
        out.text = field->text().isEmpty() ? field->placeholderText() : field->text();
        if (!out.text.isEmpty() && field->height() < field->fontMetrics().height())
            out = {out.text, true, QStringLiteral("a field lower than its line")};
        return out;
    }
    const QAbstractScrollArea *area = qobject_cast<const QPlainTextEdit *>(w);
    if (!area)
        area = qobject_cast<const QTextEdit *>(w);
    if (area) {
        const auto *plain = qobject_cast<const QPlainTextEdit *>(w);
        out.text = plain ? plain->toPlainText() : static_cast<const QTextEdit *>(w)->toPlainText();
        if (out.text.isEmpty())
            out.text = plain ? plain->placeholderText() : static_cast<const QTextEdit *>(w)->placeholderText();
        if (!out.text.isEmpty() && area->viewport()->height() < area->fontMetrics().height())
            out = {out.text, true, QStringLiteral("a field lower than its line")};
        return out;
    }
    return out;
}

inline void collect(QWidget *w, QList<QWidget *> &out)
{
    if (!w->isVisible())
        return;
    out << w;
    for (QObject *child : w->children())
        if (auto *c = qobject_cast<QWidget *>(child); c && !c->isWindow())
            collect(c, out);
    // A design canvas shows its page through the scene: the page's widgets are on screen too.
    if (auto *view = qobject_cast<QGraphicsView *>(w); view && view->scene())
        for (QGraphicsItem *item : view->scene()->items())
            if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(item); proxy && proxy->widget() && proxy->isVisible())
                collect(proxy->widget(), out);
}

// Signs alone, no letter and no digit: a separator drawn faint on purpose.
inline bool isSeparator(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

inline QString describe(const QWidget *w, const QString &text, const QRectF &onScreen)
{
    QString shown = text.simplified();
    if (shown.size() > 60)
        shown = shown.left(59) + QChar(0x2026);
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), shown)
        .arg(qRound(onScreen.x()))
        .arg(qRound(onScreen.y()))
        .arg(qRound(onScreen.width()))
        .arg(qRound(onScreen.height()));
}

} // namespace detail

/// The widget as it looks once laid out and its fades and turns have ended (on the real clock), saved as
/// screenshots/<name>.png beside the test.
inline QImage shoot(QWidget *widget, const QString &name)
{
    using namespace Qt::StringLiterals;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QTest::qWait(220);
    const QImage shot = widget->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + u"/screenshots"_s;
    QDir().mkpath(folder);
    shot.save(folder + u'/' + name + u".png"_s);
    return shot;
}

/// The faults of what the window shows now, one line each; empty when every text reads whole and clearly.
[[nodiscard]] inline QStringList faults(QWidget *window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QWidget *root = window;
    if (OverlayHost *overlay = OverlayHost::of(window); overlay && overlay->topDialog())
        root = overlay->topDialog();
    QList<QWidget *> widgets;
    detail::collect(root, widgets);
    QImage shot(window->size() * kShotScale, QImage::Format_RGB32);
    shot.setDevicePixelRatio(kShotScale);
    shot.fill(Qt::white);
    window->render(&shot);
    const double ratio = kShotScale;
    QStringList found;
    for (QWidget *w : std::as_const(widgets)) {
        const detail::Reading reading = detail::read(w);
        if (reading.text.isEmpty())
            continue;
        const QRectF onScreen = detail::visibleInWindow(w);
        if (w->width() <= 0 || w->height() <= 0) {
            found << QStringLiteral("no room: ") + detail::describe(w, reading.text, onScreen);
            continue;
        }
        if (onScreen.isEmpty())
            continue;  // scrolled out of sight
        if (reading.cut)
            found << QStringLiteral("cut (%1): ").arg(reading.why) + detail::describe(w, reading.text, onScreen);
        if (!w->isEnabled() || detail::isSeparator(reading.text))
            continue;
        const QRect region = QRectF(onScreen.topLeft() * ratio, onScreen.size() * ratio).toAlignedRect() & shot.rect();
        const double drawn = detail::drawnContrast(shot, region);
        if (drawn < kMinContrast)
            found << QStringLiteral("contrast %1:1: ").arg(drawn, 0, 'f', 2) + detail::describe(w, reading.text, onScreen);
    }
    return found;
}

} // namespace look_check

/// Fails the test with the look's faults, naming the state the window is in.
#define LOOK_CHECK(window, state)                                                                                   \
    do {                                                                                                           \
        const QStringList lookFaults_ = look_check::faults(window);                                                \
        QVERIFY2(lookFaults_.isEmpty(),                                                                            \
                 qPrintable(QStringLiteral("%1:\n  ").arg(QString::fromUtf8(state)) + lookFaults_.join(u"\n  "))); \
    } while (false)
