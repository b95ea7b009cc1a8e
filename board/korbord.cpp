// korbord: the message board's application object; its one argument is a record handle in hex.
#include "board/CBordApp.h"

CBordApp theApp;
