#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/domain/DesktopAiSuggestion.h"
#include "features/workspace/suggestions/OrbetteSuggestionResult.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

// The sheet of one suggestion (DesktopSuggestionSection's own): a light grey panel at the bottom of the window,
// at most 72 % of its height, that resolves the suggestion and shows the answer in the form that suits it. It
// covers the window: a click above the panel, a drag down on its top or its close button closes it.
class SuggestionSheet : public QWidget
{
    Q_OBJECT
public:
    using Resolve = std::function<QCoro::Task<OrbetteSuggestionResult>(QString, QString)>;

    SuggestionSheet(DesktopAiSuggestion suggestion, Resolve resolve, QWidget *parent = nullptr);
    ~SuggestionSheet() override;

    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isExpanded() const { return m_expanded; }
    [[nodiscard]] const std::optional<OrbetteSuggestionResult> &result() const { return m_result; }
    /// The panel that holds everything shown.
    [[nodiscard]] QWidget *panel() const { return m_panel; }
    /// Asks again with another term (the did-you-mean button).
    void retryWith(const QString &term);

    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    /// The body was built anew (an answer arrived, the list expanded).
    void bodyChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> resolveNow(QString query);
    QCoro::Task<> loadThumbnail(QString address, QPointer<QWidget> into);
    void rebuild();
    void placePanel();
    QWidget *message(const QString &text);
    QWidget *itemList(const OrbetteSuggestionResult &result);
    QWidget *itemCard(const OrbetteSuggestionItem &item);
    QWidget *routeBody(const OrbetteRouteInfo &route);
    QWidget *fxBody(const OrbetteFxInfo &fx);
    QWidget *weatherBody(const OrbetteWeatherInfo &weather);
    QWidget *didYouMeanBody(const QString &term);
    QWidget *sourceLine(const QString &source);
    QWidget *chip(int icon, const QString &label, const QString &link, bool tel);
    void open(const std::optional<QUrl> &url);

    DesktopAiSuggestion m_suggestion;
    Resolve m_resolve;
    std::optional<OrbetteSuggestionResult> m_result;
    bool m_loading = true;
    bool m_expanded = false;
    int m_attempt = 0;
    QWidget *m_panel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    std::optional<QPointF> m_dragFrom;
    QNetworkAccessManager m_network;
    async::TaskSet m_tasks;
};
