// The limit Trelvane is measured against: one Qt WebEngine view and nothing else. It loads the
// address given at once or, with --on-enter, the addresses given one after another, each when
// Enter is pressed; the page's title is its window title, as soon as it is known or, with
// --title-at-load-end, once the load has ended, where a browser that shows its busy state does.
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
    const bool atLoadEnd = args.removeAll(QStringLiteral("--title-at-load-end")) > 0;

    QWebEngineView view;
    view.resize(436, 342);
    if (atLoadEnd)
        QObject::connect(&view, &QWebEngineView::loadFinished, &view,
                         [&view] { view.setWindowTitle(view.title()); });
    else
        QObject::connect(&view, &QWebEngineView::titleChanged, &view, &QWidget::setWindowTitle);
    if (onEnter) {
        auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), &view);
        enter->setContext(Qt::ApplicationShortcut);
        QObject::connect(enter, &QShortcut::activated, &view, [&view, &args] {
            if (!args.isEmpty())
                view.load(QUrl(args.takeFirst()));
        });
    } else if (!args.isEmpty()) {
        view.load(QUrl(args.first()));
    }
    view.show();
    return app.exec();
}
