/*
 * Supplies one headless backend, constructed on the first call and shared afterwards.
 */
#include "HeadlessBackend.h"

kit::Backend& kit::DefaultBackend() {
    static HeadlessBackend backend;
    return backend;
}
