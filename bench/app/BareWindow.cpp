// The floor of the start-up and polling figures: a bare Qt window in the same
// style and size as the tool. It prints, in microseconds of the system clock,
// when its first paint had drawn its label's text (as the tool's figure ends
// once the status text is drawn), and exits. With --tick it stays up and
// changes a small label ten times a second, as the tool's status bar does
// while it polls.

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget* widget, bool stay) : m_widget(widget), m_stay(stay)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            // Drawn here, within its paint, so that the time includes the text.
            m_widget->removeEventFilter(this);
            QCoreApplication::sendEvent(m_widget, event);
            const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::fprintf(stderr, "first paint at %lld us\n", static_cast<long long>(now.count()));
            if (!m_stay)
                QTimer::singleShot(0, qApp, &QApplication::quit);
            return true;
        }
        return false;
    }

private:
    QWidget* m_widget;
    bool m_stay;
};

} // namespace

int main(int argc, char* argv[])
{
    const bool tick = argc > 1 && std::strcmp(argv[1], "--tick") == 0;
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(450, 500);
    QLabel label(QStringLiteral("Veltrano Mini Setup"), &window);
    label.setGeometry(10, 470, 120, 20);
    FirstPaint watch(&label, tick);
    QTimer timer;
    int count = 0;
    QObject::connect(&timer, &QTimer::timeout, &label,
                     [&] { label.setText(QStringLiteral("Tx/Rx: %1/%1").arg(++count)); });
    if (tick)
        timer.start(100);
    window.show();
    return QApplication::exec();
}
