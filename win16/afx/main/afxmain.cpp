// The entry of a framework program that has no main of its own.
#include "afx/CWinApp.h"

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
