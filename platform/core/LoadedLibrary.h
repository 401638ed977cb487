#pragma once
// Libraries loaded when first needed, as Windows loads a delay-loaded DLL:
// code that only a few jobs use (the dialogs, and Qt below them) stays out of
// the start of every other one. A library is looked for beside this one (where
// the build tree and the installed layout put all of ours), then where the
// loader looks for a name, and stays loaded for the rest of the process.

#include "platform/core/Expected.h"

namespace lumora {

// The address of `symbol` in the library file `library` ("libName.so", or a
// path), loaded on the first call; the loader's own reason (dlerror) when the
// library, one it needs or the symbol cannot be found. A named pipe or a file
// cut short is refused before the loader sees it (it would wait or crash).
Expected<void*> FindLibrarySymbol(const char* library, const char* symbol);

// The same for a function of a known type.
template <typename Function>
Expected<Function*> FindLibraryFunction(const char* library, const char* symbol) {
    Expected<void*> address = FindLibrarySymbol(library, symbol);
    if (!address) return address.GetError();
    return reinterpret_cast<Function*>(*address);
}

}  // namespace lumora
