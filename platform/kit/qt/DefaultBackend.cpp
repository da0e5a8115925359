// Linked into a program that shows real windows: the kit's default backend is Qt's.
#include "QtBackend.h"

kit::Backend& kit::DefaultBackend() {
    return kit::qt::TheQtBackend();
}
