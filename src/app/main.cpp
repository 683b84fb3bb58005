#include "app/Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    trelvane::Application::prepare();
    QApplication qtApplication(argc, argv);
    trelvane::Application application;
    return application.run();
}
