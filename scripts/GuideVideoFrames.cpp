// Draws the frames of one AI-connect guide clip and writes them to standard output as raw BGRA, for ffmpeg to
// encode (scripts/make-guide-videos builds and runs it). The clips are schematic screens of our own: a browser-like
// window, the chatbot's settings pages as plain boxes, and a pointer that walks through the five steps the settings
// card lists, so the video and the card always tell the same story.
//
//   GuideVideoFrames gpt|claude WIDTH HEIGHT FPS SECONDS

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Step
{
    QString nav;     // the page or control the step is about, highlighted in the side list
    QString caption; // what the step says
    QString control; // the control the pointer clicks
};

struct Clip
{
    QString webHost;
    QString product;
    QColor accent;
    std::vector<Step> steps;
};

const QString kAddress = QStringLiteral("https://mcp.velmora.example/mcp");

Clip clipFor(const QString &which)
{
    if (which == QLatin1String("claude")) {
        return {QStringLiteral("claude.ai"),
                QStringLiteral("Claude"),
                QColor(0xD9, 0x77, 0x57),
                {{QStringLiteral("Connectors"), QStringLiteral("설정 → Connectors(커넥터) 로 이동"),
                  QStringLiteral("Connectors")},
                 {QStringLiteral("Add custom connector"), QStringLiteral("Add(추가) → Add custom connector"),
                  QStringLiteral("Add")},
                 {QStringLiteral("Remote MCP server URL"), QStringLiteral("이름 벨모라AI, 주소 붙여넣기 → Add"),
                  QStringLiteral("Add")},
                 {QStringLiteral("Connect"), QStringLiteral("Connect(연결) 누르기"), QStringLiteral("Connect")},
                 {QStringLiteral("벨모라AI 로그인"), QStringLiteral("벨모라AI 계정으로 로그인하면 끝"),
                  QStringLiteral("로그인")}}};
    }
    return {
        QStringLiteral("chatgpt.com"),
        QStringLiteral("ChatGPT"),
        QColor(0x10, 0xA3, 0x7F),
        {{QStringLiteral("Security and login"), QStringLiteral("설정 → Security and login(보안·로그인)"),
          QStringLiteral("Security and login")},
         {QStringLiteral("Developer mode"), QStringLiteral("Developer mode(개발자 모드) 켜기"), QStringLiteral("ON")},
         {QStringLiteral("Plugins"), QStringLiteral("Plugins(플러그인) → 우측 상단 +"), QStringLiteral("+")},
         {QStringLiteral("Server URL"), QStringLiteral("이름 벨모라AI, 주소 붙여넣기 → Create"),
          QStringLiteral("Create")},
         {QStringLiteral("Sign in"), QStringLiteral("Sign in with 벨모라AI 로 로그인하면 끝"),
          QStringLiteral("Sign in")}}};
}

double easeInOut(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2;
}

QFont font(int px, int weight)
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void drawPointer(QPainter &p, QPointF at, double press)
{
    if (press > 0) { // a ring that spreads out where the click lands
        p.setPen(QPen(QColor(30, 30, 30, int(160 * (1 - press))), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(at, 10 + 30 * press, 10 + 30 * press);
    }
    QPainterPath arrow;
    arrow.moveTo(at);
    arrow.lineTo(at + QPointF(0, 34));
    arrow.lineTo(at + QPointF(9, 26));
    arrow.lineTo(at + QPointF(16, 40));
    arrow.lineTo(at + QPointF(22, 37));
    arrow.lineTo(at + QPointF(15, 24));
    arrow.lineTo(at + QPointF(26, 24));
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(QColor(20, 20, 20));
    p.drawPath(arrow);
}

// One frame at time t of a clip lasting total seconds, on a canvas of size w x h.
void drawFrame(QImage &frame, const Clip &clip, double t, double total)
{
    const double w = frame.width(), h = frame.height();
    const double u = w / 100.0; // layout unit: one hundredth of the width
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(frame.rect(), QColor(0xEE, 0xF1, 0xF4));

    const int stepCount = int(clip.steps.size());
    const double per = total / stepCount;
    const int step = std::min(stepCount - 1, int(t / per));
    const double inStep = (t - step * per) / per;

    // the window and its address bar
    const QRectF window(3 * u, 3 * u, w - 6 * u, h - 6 * u - 3 * u);
    p.setPen(QPen(QColor(0xDF, 0xE3, 0xE8), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(window, 1.2 * u, 1.2 * u);
    const QRectF bar(window.left(), window.top(), window.width(), 5 * u);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i == 0 ? QColor(0xEC, 0x6A, 0x5E) : i == 1 ? QColor(0xF4, 0xBF, 0x4F) : QColor(0x61, 0xC5, 0x54));
        p.drawEllipse(QPointF(bar.left() + 2.5 * u + i * 2 * u, bar.center().y()), 0.6 * u, 0.6 * u);
    }
    const QRectF address(bar.left() + 10 * u, bar.top() + 1.1 * u, bar.width() * 0.55, 2.8 * u);
    p.setBrush(QColor(0xF3, 0xF5, 0xF7));
    p.drawRoundedRect(address, 1.4 * u, 1.4 * u);
    p.setPen(QColor(0x4A, 0x50, 0x5A));
    p.setFont(font(int(1.5 * u), 600));
    p.drawText(address.adjusted(1.4 * u, 0, 0, 0), Qt::AlignVCenter,
               QStringLiteral("https://") + clip.webHost + QStringLiteral("/settings"));
    p.fillRect(QRectF(window.left(), bar.bottom(), window.width(), 2), QColor(0xDF, 0xE3, 0xE8));

    // the side list of the settings pages, the current step's one highlighted
    const QRectF side(window.left(), bar.bottom() + 2, 26 * u, window.bottom() - bar.bottom() - 2);
    p.fillRect(side.adjusted(0, 0, 0, -1.2 * u), QColor(0xF7, 0xF8, 0xFA));
    p.setFont(font(int(1.9 * u), 800));
    p.setPen(QColor(0x17, 0x1A, 0x20));
    p.drawText(QRectF(side.left() + 2 * u, side.top() + 1.5 * u, side.width(), 4 * u), Qt::AlignVCenter,
               clip.product + QStringLiteral(" 설정"));
    for (int i = 0; i < stepCount; ++i) {
        const QRectF item(side.left() + 1.2 * u, side.top() + 7 * u + i * 5.2 * u, side.width() - 2.4 * u, 4.2 * u);
        p.setPen(Qt::NoPen);
        p.setBrush(i == step ? QColor(0xE2, 0xE6, 0xEC) : Qt::transparent);
        p.drawRoundedRect(item, 0.8 * u, 0.8 * u);
        p.setPen(i <= step ? QColor(0x17, 0x1A, 0x20) : QColor(0x8A, 0x90, 0x9A));
        p.setFont(font(int(1.45 * u), i == step ? 800 : 600));
        p.drawText(item.adjusted(1.2 * u, 0, 0, 0), Qt::AlignVCenter, clip.steps[i].nav);
    }

    // the step's page: number, caption, and the control the pointer goes to
    const QRectF page(side.right() + 3 * u, side.top() + 3 * u, window.right() - side.right() - 6 * u,
                      side.height() - 6 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(clip.accent);
    p.drawEllipse(QRectF(page.left(), page.top(), 5 * u, 5 * u));
    p.setPen(Qt::white);
    p.setFont(font(int(2.4 * u), 800));
    p.drawText(QRectF(page.left(), page.top(), 5 * u, 5 * u), Qt::AlignCenter, QString::number(step + 1));
    p.setPen(QColor(0x17, 0x1A, 0x20));
    p.setFont(font(int(2.6 * u), 800));
    p.drawText(QRectF(page.left() + 7 * u, page.top(), page.width() - 7 * u, 5 * u), Qt::AlignVCenter,
               clip.steps[step].caption);

    // a form with the connector's name and the address, typed in during the address step
    const bool formStep = clip.steps[step].nav.contains(QLatin1String("URL"));
    const QRectF field1(page.left(), page.top() + 10 * u, page.width() * 0.8, 5 * u);
    const QRectF field2 = field1.translated(0, 7.5 * u);
    for (const QRectF &field : {field1, field2}) {
        p.setPen(QPen(QColor(0xDF, 0xE3, 0xE8), 2));
        p.setBrush(QColor(0xFB, 0xFC, 0xFD));
        p.drawRoundedRect(field, 0.8 * u, 0.8 * u);
    }
    const int typed = formStep ? int(std::clamp((inStep - 0.1) / 0.45, 0.0, 1.0) * kAddress.size())
                               : (step > 2 ? kAddress.size() : 0);
    p.setPen(QColor(0x4A, 0x50, 0x5A));
    p.setFont(font(int(1.7 * u), 600));
    p.drawText(field1.adjusted(1.4 * u, 0, 0, 0), Qt::AlignVCenter,
               formStep || step > 2 ? QStringLiteral("벨모라AI") : QStringLiteral("Name"));
    p.drawText(field2.adjusted(1.4 * u, 0, 0, 0), Qt::AlignVCenter,
               typed > 0 ? kAddress.left(typed) : QStringLiteral("URL"));

    const QRectF button(page.left(), field2.bottom() + 4 * u, 18 * u, 5 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x17, 0x1A, 0x20));
    p.drawRoundedRect(button, 0.8 * u, 0.8 * u);
    p.setPen(Qt::white);
    p.setFont(font(int(1.7 * u), 800));
    p.drawText(button, Qt::AlignCenter, clip.steps[step].control);

    // the pointer glides from the page's corner to the control, then clicks
    const QPointF from(page.right() - 4 * u, page.bottom() - 4 * u);
    const QPointF to = button.center() + QPointF(2 * u, 0.8 * u);
    const double move = easeInOut((inStep - 0.5) / 0.3);
    drawPointer(p, from + (to - from) * move, inStep > 0.82 ? std::min(1.0, (inStep - 0.82) / 0.15) : 0);

    // progress under the window
    const QRectF track(window.left(), window.bottom() + 1.4 * u, window.width(), 0.8 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE2, 0xE6, 0xEC));
    p.drawRoundedRect(track, 0.4 * u, 0.4 * u);
    p.setBrush(clip.accent);
    p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * t / total, track.height())), 0.4 * u, 0.4 * u);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s gpt|claude WIDTH HEIGHT FPS SECONDS\n", argv[0]);
        return 2;
    }
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"));
    const Clip clip = clipFor(QString::fromLatin1(argv[1]));
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), fps = std::atoi(argv[4]);
    const double seconds = std::atof(argv[5]);
    const int frames = int(std::lround(seconds * fps));
    QImage frame(width, height, QImage::Format_RGB32);
    for (int i = 0; i < frames; ++i) {
        drawFrame(frame, clip, double(i) / fps, seconds);
        std::fwrite(frame.constBits(), 1, size_t(frame.sizeInBytes()), stdout);
    }
    return 0;
}
