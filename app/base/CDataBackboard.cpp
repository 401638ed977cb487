/*
 * Supplies the one process-wide instance, built on the first call.
 */
#include "host/CDataBackboard.h"

CDataBackboard* CDataBackboard::Instance() {
    static CDataBackboard instance;
    return &instance;
}
