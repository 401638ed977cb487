// The library's name, for version reports.
extern "C" const char* VelWordImportLibraryName() { return "VelWordImport"; }
