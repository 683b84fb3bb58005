#include "app/Application.h"

int main(int argc, char *argv[])
{
    return trelvane::Application::main(argc, argv);
}
