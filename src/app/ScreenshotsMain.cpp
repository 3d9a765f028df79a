// zepora-screenshots: the terminal's screenshot mode as a program of its own (scripts/screenshots).
#include "app/Screenshots.h"

int main(int argc, char** argv)
{
    return zepora::app::RunScreenshots(argc, argv);
}
