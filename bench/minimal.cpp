// The limit Trelvane is measured against: one Qt WebEngine view and nothing else. It loads the
// address given, at once or, with --on-enter, when Enter is pressed, and shows the page's title
// as its window title.
#include <QApplication>
#include <QShortcut>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool onEnter = args.removeAll(QStringLiteral("--on-enter")) > 0;
    const QUrl url = args.isEmpty() ? QUrl() : QUrl(args.first());

    QWebEngineView view;
    view.resize(436, 342);
    QObject::connect(&view, &QWebEngineView::titleChanged, &view, &QWidget::setWindowTitle);
    if (onEnter) {
        auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), &view);
        enter->setContext(Qt::ApplicationShortcut);
        QObject::connect(enter, &QShortcut::activated, &view, [&view, url] { view.load(url); });
    } else if (!url.isEmpty()) {
        view.load(url);
    }
    view.show();
    return app.exec();
}
