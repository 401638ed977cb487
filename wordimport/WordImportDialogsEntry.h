#pragma once
// The entry of the Word import dialogs' library (VelWordImportDialogs), which
// CVelWordHelper loads when an interactive import first needs its windows:
// imports without windows never load it, nor Qt below it.

// Registers the library's windows with CVelWordHelper::SetImportDialogs.
extern "C" void VelWordImportDialogs_Register();

namespace lumora::wordimport {
inline constexpr const char* kRegisterDialogsEntry = "VelWordImportDialogs_Register";
}  // namespace lumora::wordimport
